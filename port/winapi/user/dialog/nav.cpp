// Moving through a dialog's controls: tab order (GetNextDlgTabItem), groups
// (GetNextDlgGroupItem), setting the focus the dialog manager's way, and the default
// push button that follows the focus.
//
// The order of the controls is their z-order, which for a dialog is template order.
#include "user/dialog/info.h"

#include <vector>

namespace winapi {
namespace {

std::vector<HWND> ChildrenOf(HWND dialog) {
    std::vector<HWND> out;
    for (HWND c = GetWindow(dialog, GW_CHILD); c != nullptr; c = GetWindow(c, GW_HWNDNEXT)) {
        out.push_back(c);
    }
    return out;
}

DWORD StyleOf(HWND w) { return static_cast<DWORD>(GetWindowLongW(w, GWL_STYLE)); }

bool Usable(HWND w) {
    const DWORD style = StyleOf(w);
    return (style & WS_VISIBLE) != 0 && (style & WS_DISABLED) == 0;
}

int IndexOf(const std::vector<HWND>& list, HWND w) {
    for (std::size_t i = 0; i < list.size(); ++i) {
        if (list[i] == w) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

bool IsPushButtonCode(LRESULT code) { return (code & (DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON)) != 0; }

void SetButtonType(HWND button, DWORD type) {
    const DWORD style = StyleOf(button);
    SendMessageW(button, BM_SETSTYLE, (style & ~static_cast<DWORD>(BS_TYPEMASK)) | type, TRUE);
}

}  // namespace

void FocusControl(HWND dialog, HWND control) {
    if (control == nullptr) {
        return;
    }
    if ((DialogCodeOf(control) & DLGC_HASSETSEL) != 0) {
        SendMessageW(control, 0x00B1 /* EM_SETSEL */, 0, -1);
    }
    if (DialogInfo* info = FindDialogInfo(dialog)) {
        info->savedFocus = control;
    }
    SetFocus(control);
}

void SetDialogFocus(HWND dialog, HWND control) {
    if (control == nullptr) {
        return;
    }
    FocusControl(dialog, control);
    UpdateDefaultButton(dialog, control);
}

void UpdateDefaultButton(HWND dialog, HWND newFocus) {
    DialogInfo* info = FindDialogInfo(dialog);
    if (info == nullptr) {
        return;
    }
    HWND target = nullptr;
    if (newFocus != nullptr && IsChild(dialog, newFocus) && IsPushButtonCode(DialogCodeOf(newFocus))) {
        target = newFocus;
    } else if (info->defId != 0) {
        HWND def = GetDlgItem(dialog, info->defId);
        if (def != nullptr && IsPushButtonCode(DialogCodeOf(def))) {
            target = def;
        }
    }
    for (HWND c : ChildrenOf(dialog)) {
        if (c != target && (DialogCodeOf(c) & DLGC_DEFPUSHBUTTON) != 0) {
            SetButtonType(c, BS_PUSHBUTTON);
        }
    }
    if (target != nullptr && (DialogCodeOf(target) & DLGC_UNDEFPUSHBUTTON) != 0) {
        SetButtonType(target, BS_DEFPUSHBUTTON);
    }
}

}  // namespace winapi

using namespace winapi;

HWND WINAPI GetNextDlgTabItem(HWND hDlg, HWND hCtl, BOOL bPrevious) {
    if (!IsWindow(hDlg)) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return nullptr;
    }
    const std::vector<HWND> list = ChildrenOf(hDlg);
    const int n = static_cast<int>(list.size());
    if (n == 0) {
        return nullptr;
    }
    int start = IndexOf(list, hCtl);
    if (start < 0) {
        // Without a starting control the search starts from the far end, so that the
        // first step lands on the first (or, backwards, the last) control.
        start = bPrevious ? 0 : n - 1;
        hCtl = nullptr;
    }
    const int step = bPrevious ? n - 1 : 1;
    for (int k = 1; k <= n; ++k) {
        HWND c = list[static_cast<std::size_t>((start + step * k) % n)];
        if ((StyleOf(c) & WS_TABSTOP) != 0 && Usable(c)) {
            return c;
        }
    }
    return hCtl;
}

HWND WINAPI GetNextDlgGroupItem(HWND hDlg, HWND hCtl, BOOL bPrevious) {
    if (!IsWindow(hDlg)) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return nullptr;
    }
    const std::vector<HWND> list = ChildrenOf(hDlg);
    const int n = static_cast<int>(list.size());
    if (n == 0) {
        return nullptr;
    }
    const int at = IndexOf(list, hCtl);
    if (at < 0) {
        // No starting control: the first (or last) control that can take the focus.
        for (int k = 0; k < n; ++k) {
            HWND c = list[static_cast<std::size_t>(bPrevious ? n - 1 - k : k)];
            if (Usable(c)) {
                return c;
            }
        }
        return nullptr;
    }
    // The group runs from the nearest control with WS_GROUP at or before `at` up to,
    // not including, the next control with WS_GROUP.
    int first = at;
    while (first > 0 && (StyleOf(list[static_cast<std::size_t>(first)]) & WS_GROUP) == 0) {
        --first;
    }
    int last = at;
    while (last + 1 < n && (StyleOf(list[static_cast<std::size_t>(last + 1)]) & WS_GROUP) == 0) {
        ++last;
    }
    const int size = last - first + 1;
    const int offset = at - first;
    for (int k = 1; k <= size; ++k) {
        const int i = bPrevious ? (offset - k + size * 2) % size : (offset + k) % size;
        HWND c = list[static_cast<std::size_t>(first + i)];
        if (Usable(c)) {
            return c;
        }
    }
    return hCtl;
}
