// DefDlgProcW: the window procedure of the dialog class. Every message goes to the
// dialog procedure first; what it declines (returns FALSE for) gets the default
// dialog handling below, and everything else the default window handling.
#include "user/dialog/info.h"
#include "user/message_kinds.h"

namespace winapi {
namespace {

// Messages whose answer is the dialog procedure's return value itself rather than
// the value it left in DWLP_MSGRESULT.
bool AnswersDirectly(UINT message) {
    if (IsCtlColorMessage(message)) {
        return true;
    }
    switch (message) {
    case 0x0039:  // WM_COMPAREITEM
    case 0x002E:  // WM_VKEYTOITEM
    case 0x002F:  // WM_CHARTOITEM
    case WM_QUERYDRAGICON:
    case WM_INITDIALOG: return true;
    default: return false;
    }
}

void SaveFocus(HWND dialog, DialogInfo& info) {
    HWND focus = GetFocus();
    if (focus != nullptr && IsChild(dialog, focus)) {
        info.savedFocus = focus;
    }
}

void RestoreFocus(HWND dialog, DialogInfo& info) {
    HWND target = info.savedFocus;
    if (target == nullptr || !IsWindow(target) || !IsChild(dialog, target) || !IsWindowEnabled(target) ||
        !IsWindowVisible(target)) {
        target = GetNextDlgTabItem(dialog, nullptr, FALSE);
    }
    if (target != nullptr) {
        FocusControl(dialog, target);
    }
}

LRESULT OnEraseBackground(HWND dialog, HDC dc) {
    auto brush = reinterpret_cast<HBRUSH>(
        SendMessageW(dialog, WM_CTLCOLORDLG, reinterpret_cast<WPARAM>(dc), reinterpret_cast<LPARAM>(dialog)));
    if (brush == nullptr) {
        brush = GetSysColorBrush(COLOR_BTNFACE);
    }
    RECT client{};
    GetClientRect(dialog, &client);
    FillRect(dc, &client, brush);
    return TRUE;
}

LRESULT OnClose(HWND dialog) {
    // Closing means Cancel; a disabled Cancel button refuses it with a beep.
    HWND cancel = GetDlgItem(dialog, IDCANCEL);
    if (cancel != nullptr && !IsWindowEnabled(cancel)) {
        MessageBeep(0);
        return 0;
    }
    PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), reinterpret_cast<LPARAM>(cancel));
    return 0;
}

LRESULT OnNextControl(HWND dialog, WPARAM wParam, LPARAM lParam) {
    HWND target = nullptr;
    if (LOWORD(lParam) != 0) {
        target = reinterpret_cast<HWND>(wParam);
        if (target == nullptr || !IsChild(dialog, target)) {
            return 0;
        }
    } else {
        HWND focus = GetFocus();
        if (focus != nullptr && !IsChild(dialog, focus)) {
            focus = nullptr;
        }
        target = GetNextDlgTabItem(dialog, focus, wParam != 0);
    }
    if (target != nullptr) {
        SetDialogFocus(dialog, target);
    }
    return 0;
}

LRESULT OnSetDefId(HWND dialog, DialogInfo& info, WPARAM id) {
    info.defId = static_cast<WORD>(id);
    HWND focus = GetFocus();
    if (focus == nullptr || !IsChild(dialog, focus) ||
        (DialogCodeOf(focus) & (DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON)) == 0) {
        // Only while no push button has the focus does the new default show at once.
        UpdateDefaultButton(dialog, focus);
    }
    return TRUE;
}

LRESULT DefaultDialogHandling(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    DialogInfo& info = DialogInfoFor(dialog);
    switch (message) {
    case WM_ERASEBKGND: return OnEraseBackground(dialog, reinterpret_cast<HDC>(wParam));
    case WM_CTLCOLORDLG:
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLORBTN: {
        // A dialog and its static texts and buttons sit on the 3D face colour.
        HDC dc = reinterpret_cast<HDC>(wParam);
        SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
        SetBkColor(dc, GetSysColor(COLOR_BTNFACE));
        return reinterpret_cast<LRESULT>(GetSysColorBrush(COLOR_BTNFACE));
    }
    case WM_CLOSE: return OnClose(dialog);
    case WM_SHOWWINDOW:
        if (wParam == FALSE) {
            SaveFocus(dialog, info);
        }
        return DefWindowProcW(dialog, message, wParam, lParam);
    case WM_ACTIVATE:
        if (LOWORD(wParam) == WA_INACTIVE) {
            SaveFocus(dialog, info);
        } else {
            RestoreFocus(dialog, info);
        }
        return 0;
    case WM_SETFOCUS: RestoreFocus(dialog, info); return 0;
    case WM_NEXTDLGCTL: return OnNextControl(dialog, wParam, lParam);
    case DM_GETDEFID: return info.defId != 0 ? MAKELRESULT(info.defId, DC_HASDEFID) : 0;
    case DM_SETDEFID: return OnSetDefId(dialog, info, wParam);
    case DM_REPOSITION: return 0;
    case WM_SETFONT: info.font = reinterpret_cast<HFONT>(wParam); return 0;
    case WM_GETFONT: return reinterpret_cast<LRESULT>(info.font);
    case WM_NCDESTROY: {
        HFONT owned = info.ownedFont;
        ForgetDialogInfo(dialog);
        if (owned != nullptr) {
            DeleteObject(owned);
        }
        return DefWindowProcW(dialog, message, wParam, lParam);
    }
    default: return DefWindowProcW(dialog, message, wParam, lParam);
    }
}

}  // namespace
}  // namespace winapi

using namespace winapi;

LRESULT WINAPI DefDlgProcW(HWND hDlg, UINT Msg, WPARAM wParam, LPARAM lParam) {
    if (!IsWindow(hDlg)) {
        return 0;
    }
    DialogInfoFor(hDlg);
    // The result slot starts clean, so a procedure that handles a message without
    // setting it answers 0.
    SetWindowLongPtrW(hDlg, DWLP_MSGRESULT, 0);
    const INT_PTR handled = CallDialogProc(hDlg, Msg, wParam, lParam);
    if (handled != 0 && Msg == WM_NCDESTROY) {
        // The dialog's own resources go whatever the procedure did with the message.
        DialogInfo* info = FindDialogInfo(hDlg);
        HFONT owned = info != nullptr ? info->ownedFont : nullptr;
        ForgetDialogInfo(hDlg);
        if (owned != nullptr) {
            DeleteObject(owned);
        }
    }
    if (handled != 0) {
        if (AnswersDirectly(Msg)) {
            return handled;
        }
        return IsWindow(hDlg) ? GetWindowLongPtrW(hDlg, DWLP_MSGRESULT) : 0;
    }
    if (!IsWindow(hDlg)) {
        return 0;
    }
    if (Msg == WM_NCDESTROY || FindDialogInfo(hDlg) != nullptr) {
        return DefaultDialogHandling(hDlg, Msg, wParam, lParam);
    }
    return DefWindowProcW(hDlg, Msg, wParam, lParam);
}
