// Modal dialogs: DialogBoxIndirectParamW, DialogBoxParamW and EndDialog.
//
// The modal loop disables the owner, runs the dialog's messages through
// IsDialogMessageW until EndDialog is called, enables the owner again and destroys
// the dialog. A dialog whose template is not WS_VISIBLE is shown the first time the
// queue runs empty, as Windows does, so that WM_INITDIALOG's work is drawn at once.
#include "user/dialog/create.h"
#include "user/dialog/info.h"

#ifndef MSGF_DIALOGBOX
#define MSGF_DIALOGBOX 0
#endif

namespace winapi {
namespace {

// The owner of a modal dialog is always a top-level window.
HWND TopLevelOwner(HWND owner) {
    if (owner == nullptr || !IsWindow(owner)) {
        return nullptr;
    }
    HWND root = GetAncestor(owner, GA_ROOT);
    return root != nullptr ? root : owner;
}

INT_PTR RunModal(HWND dialog, HWND owner) {
    bool shown = IsWindowVisible(dialog) != FALSE;
    const bool idleMessages = (GetWindowLongW(dialog, GWL_STYLE) & DS_NOIDLEMSG) == 0;
    for (;;) {
        DialogInfo* info = FindDialogInfo(dialog);
        if (info == nullptr || info->ended) {
            break;
        }
        MSG msg{};
        if (!PeekMessageW(&msg, nullptr, 0, 0, PM_NOREMOVE)) {
            if (!shown) {
                ShowWindow(dialog, SW_SHOWNORMAL);
                UpdateWindow(dialog);
                shown = true;
                continue;
            }
            if (idleMessages && owner != nullptr) {
                SendMessageW(owner, WM_ENTERIDLE, MSGF_DIALOGBOX, reinterpret_cast<LPARAM>(dialog));
            }
            if (FindDialogInfo(dialog) == nullptr || FindDialogInfo(dialog)->ended) {
                break;
            }
        }
        const BOOL got = GetMessageW(&msg, nullptr, 0, 0);
        if (got == 0) {
            // WM_QUIT ends the dialog too; it is put back for the application's loop.
            PostQuitMessage(static_cast<int>(msg.wParam));
            break;
        }
        if (got == -1) {
            break;
        }
        if (!IsWindow(dialog) || !IsDialogMessageW(dialog, &msg)) {
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        }
    }
    DialogInfo* info = FindDialogInfo(dialog);
    return info != nullptr && info->ended ? info->result : 0;
}

INT_PTR DialogBoxFromTemplate(HINSTANCE instance, const void* data, std::size_t size, HWND owner, DLGPROC proc,
                              LPARAM param) {
    owner = TopLevelOwner(owner);
    // The owner is disabled while the dialog is set up, so that nothing the dialog
    // procedure does during WM_INITDIALOG can reach it.
    const bool disableOwner = owner != nullptr && IsWindowEnabled(owner);
    if (disableOwner) {
        EnableWindow(owner, FALSE);
    }
    HWND dialog = CreateDialogFromTemplate(instance, data, size, owner, proc, param, true);
    if (dialog == nullptr) {
        if (disableOwner && IsWindow(owner)) {
            EnableWindow(owner, TRUE);
        }
        return -1;
    }
    if (DialogInfo* info = FindDialogInfo(dialog)) {
        info->disabledOwner = disableOwner ? owner : nullptr;
    }
    const INT_PTR result = RunModal(dialog, owner);
    // EndDialog already enabled the owner; when the loop ended otherwise, do it here,
    // before the dialog goes away, so that the owner can take the activation.
    DialogInfo* info = FindDialogInfo(dialog);
    if (info != nullptr && info->disabledOwner != nullptr) {
        if (IsWindow(info->disabledOwner)) {
            EnableWindow(info->disabledOwner, TRUE);
        }
        info->disabledOwner = nullptr;
    } else if (info == nullptr && disableOwner && IsWindow(owner) && !IsWindowEnabled(owner)) {
        EnableWindow(owner, TRUE);
    }
    if (IsWindow(dialog)) {
        DestroyWindow(dialog);
    }
    return result;
}

}  // namespace
}  // namespace winapi

using namespace winapi;

INT_PTR WINAPI DialogBoxIndirectParamW(HINSTANCE hInstance, LPCDLGTEMPLATEW hDialogTemplate, HWND hWndParent,
                                       DLGPROC lpDialogFunc, LPARAM dwInitParam) {
    if (hDialogTemplate == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return -1;
    }
    return DialogBoxFromTemplate(hInstance, hDialogTemplate, TemplateBound(hDialogTemplate), hWndParent, lpDialogFunc,
                                 dwInitParam);
}

INT_PTR WINAPI DialogBoxParamW(HINSTANCE hInstance, LPCWSTR lpTemplateName, HWND hWndParent, DLGPROC lpDialogFunc,
                               LPARAM dwInitParam) {
    const void* data = nullptr;
    std::size_t size = 0;
    if (!FindTemplateResource(hInstance, lpTemplateName, data, size)) {
        return -1;
    }
    return DialogBoxFromTemplate(hInstance, data, size, hWndParent, lpDialogFunc, dwInitParam);
}

BOOL WINAPI EndDialog(HWND hDlg, INT_PTR nResult) {
    DialogInfo* info = FindDialogInfo(hDlg);
    if (info == nullptr) {
        SetLastError(IsWindow(hDlg) ? ERROR_INVALID_PARAMETER : ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    info->ended = true;
    info->result = nResult;
    // The owner comes back before the dialog disappears, so that it is the one
    // activated when the dialog is hidden.
    if (info->disabledOwner != nullptr) {
        HWND owner = info->disabledOwner;
        info->disabledOwner = nullptr;
        if (IsWindow(owner)) {
            EnableWindow(owner, TRUE);
        }
    }
    if (IsWindowVisible(hDlg)) {
        ShowWindow(hDlg, SW_HIDE);
    }
    // Wakes a modal loop that is waiting in GetMessageW.
    PostMessageW(hDlg, WM_NULL, 0, 0);
    return TRUE;
}
