// IsDialogMessageW: the dialog manager's keyboard interface.
//   Tab / Shift+Tab      next / previous WS_TABSTOP control (wrapping)
//   arrow keys           next / previous control of the group
//   Enter                the focused default push button, else DM_GETDEFID's, else IDOK
//   Escape               IDCANCEL
//   Alt+letter, letter   the control whose text marks that letter with '&'
// A control that asks for a key through WM_GETDLGCODE gets it instead. Space is left
// to the focused button. Every message for the dialog is handled here, those that are
// not keyboard navigation by translating and dispatching them.
#include "user/dialog/info.h"

#include <string>
#include <vector>

namespace winapi {
namespace {

bool ShiftDown() { return (GetKeyState(VK_SHIFT) & 0x8000) != 0; }

char16_t FoldCase(char16_t c) {
    if (c >= u'a' && c <= u'z') {
        return static_cast<char16_t>(c - u'a' + u'A');
    }
    // Full-width Latin letters fold the same way.
    if (c >= 0xFF41 && c <= 0xFF5A) {
        return static_cast<char16_t>(c - 0xFF41 + 0xFF21);
    }
    return c;
}

std::u16string TextOf(HWND w) {
    const int length = GetWindowTextLengthW(w);
    if (length <= 0) {
        return {};
    }
    std::u16string text(static_cast<std::size_t>(length) + 1, u'\0');
    const int got = GetWindowTextW(w, reinterpret_cast<LPWSTR>(text.data()), length + 1);
    text.resize(got > 0 ? static_cast<std::size_t>(got) : 0);
    return text;
}

// The letter after a single '&' ("&&" is a literal ampersand), or 0.
char16_t MnemonicOf(const std::u16string& text) {
    for (std::size_t i = 0; i + 1 < text.size(); ++i) {
        if (text[i] != u'&') {
            continue;
        }
        if (text[i + 1] == u'&') {
            ++i;
            continue;
        }
        return FoldCase(text[i + 1]);
    }
    return 0;
}

bool Usable(HWND w) { return IsWindowVisible(w) && IsWindowEnabled(w); }

std::vector<HWND> ChildrenOf(HWND dialog) {
    std::vector<HWND> out;
    for (HWND c = GetWindow(dialog, GW_CHILD); c != nullptr; c = GetWindow(c, GW_HWNDNEXT)) {
        out.push_back(c);
    }
    return out;
}

// Finds the control for `letter`, starting after the focused one so that repeated
// presses cycle through controls sharing a letter, and acts on it.
bool ActivateMnemonic(HWND dialog, char16_t letter) {
    letter = FoldCase(letter);
    const std::vector<HWND> list = ChildrenOf(dialog);
    const std::size_t n = list.size();
    std::size_t start = 0;
    HWND focus = GetFocus();
    for (std::size_t i = 0; i < n; ++i) {
        if (list[i] == focus) {
            start = i + 1;
        }
    }
    for (std::size_t k = 0; k < n; ++k) {
        HWND c = list[(start + k) % n];
        if (!Usable(c)) {
            continue;
        }
        const LRESULT code = DialogCodeOf(c);
        const DWORD style = static_cast<DWORD>(GetWindowLongW(c, GWL_STYLE));
        if ((code & DLGC_STATIC) != 0 && (style & SS_NOPREFIX) != 0) {
            continue;
        }
        if (MnemonicOf(TextOf(c)) != letter) {
            continue;
        }
        HWND target = c;
        LRESULT targetCode = code;
        if ((code & DLGC_STATIC) != 0) {
            // A label hands its letter to the control that follows it.
            target = GetNextDlgTabItem(dialog, c, FALSE);
            if (target == nullptr || target == c) {
                return false;
            }
            targetCode = DialogCodeOf(target);
        }
        if ((targetCode & (DLGC_BUTTON | DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON)) != 0) {
            SendMessageW(target, BM_CLICK, 0, 0);
        } else {
            SetDialogFocus(dialog, target);
        }
        return true;
    }
    return false;
}

void SendCommand(HWND dialog, WORD id, HWND from) {
    SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(from));
}

void OnEnter(HWND dialog, HWND focus, LRESULT focusCode) {
    if (focus != nullptr && IsChild(dialog, focus) && (focusCode & DLGC_DEFPUSHBUTTON) != 0) {
        SendCommand(dialog, static_cast<WORD>(GetDlgCtrlID(focus)), focus);
        return;
    }
    const LRESULT def = SendMessageW(dialog, DM_GETDEFID, 0, 0);
    if (HIWORD(def) == DC_HASDEFID) {
        const WORD id = LOWORD(def);
        HWND button = GetDlgItem(dialog, id);
        if (button == nullptr || IsWindowEnabled(button)) {
            SendCommand(dialog, id, button);
        }
        return;
    }
    HWND ok = GetDlgItem(dialog, IDOK);
    if (ok == nullptr || IsWindowEnabled(ok)) {
        SendCommand(dialog, IDOK, ok);
    }
}

void OnEscape(HWND dialog) {
    HWND cancel = GetDlgItem(dialog, IDCANCEL);
    if (cancel == nullptr || IsWindowEnabled(cancel)) {
        SendCommand(dialog, IDCANCEL, cancel);
    }
}

// Returns true when the key was the dialog's to handle.
bool OnKeyDown(HWND dialog, const MSG& msg, LRESULT code) {
    switch (msg.wParam) {
    case VK_TAB:
        if ((code & DLGC_WANTTAB) != 0) {
            return false;
        }
        SendMessageW(dialog, WM_NEXTDLGCTL, ShiftDown() ? 1 : 0, 0);
        return true;
    case VK_LEFT:
    case VK_UP:
    case VK_RIGHT:
    case VK_DOWN: {
        if ((code & DLGC_WANTARROWS) != 0) {
            return false;
        }
        HWND focus = GetFocus();
        if (focus == nullptr || !IsChild(dialog, focus)) {
            return true;
        }
        const BOOL back = msg.wParam == VK_LEFT || msg.wParam == VK_UP;
        HWND next = GetNextDlgGroupItem(dialog, focus, back);
        if (next != nullptr && next != focus) {
            SendMessageW(dialog, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(next), TRUE);
        }
        return true;
    }
    case VK_RETURN: OnEnter(dialog, GetFocus(), code); return true;
    case VK_ESCAPE:
    case VK_CANCEL: OnEscape(dialog); return true;
    default: return false;
    }
}

}  // namespace
}  // namespace winapi

using namespace winapi;

BOOL WINAPI IsDialogMessageW(HWND hDlg, LPMSG lpMsg) {
    if (lpMsg == nullptr || hDlg == nullptr || !IsWindow(hDlg)) {
        return FALSE;
    }
    const MSG msg = *lpMsg;
    if (msg.hwnd != hDlg && !IsChild(hDlg, msg.hwnd)) {
        return FALSE;
    }
    const bool key = msg.message == WM_KEYDOWN || msg.message == WM_CHAR || msg.message == WM_SYSCHAR;
    if (key) {
        const LRESULT code = SendMessageW(msg.hwnd, WM_GETDLGCODE, msg.wParam, reinterpret_cast<LPARAM>(lpMsg));
        if ((code & DLGC_WANTMESSAGE) == 0) {
            switch (msg.message) {
            case WM_KEYDOWN:
                if (OnKeyDown(hDlg, msg, code)) {
                    return TRUE;
                }
                break;
            case WM_CHAR:
                // Keys the dialog consumed as WM_KEYDOWN have no character to deliver.
                if ((msg.wParam == u'\t' && (code & DLGC_WANTTAB) == 0) || msg.wParam == u'\r' || msg.wParam == 0x1B) {
                    if ((code & DLGC_WANTCHARS) == 0) {
                        return TRUE;
                    }
                }
                if ((code & DLGC_WANTCHARS) == 0 && msg.wParam > u' ' &&
                    ActivateMnemonic(hDlg, static_cast<char16_t>(msg.wParam))) {
                    return TRUE;
                }
                break;
            case WM_SYSCHAR:
                if (ActivateMnemonic(hDlg, static_cast<char16_t>(msg.wParam))) {
                    return TRUE;
                }
                break;
            default: break;
            }
        }
    }
    TranslateMessage(lpMsg);
    DispatchMessageW(lpMsg);
    return TRUE;
}
