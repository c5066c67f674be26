// What the dialog manager remembers about each dialog window beyond the three
// documented extra-byte slots (DWLP_MSGRESULT, DWLP_DLGPROC, DWLP_USER): its font,
// its base units, the default push button, the focus to restore and the end state.
//
// The records live in a table keyed by window handle rather than in the window's
// extra bytes, so that no raw pointer is kept in memory an application can overwrite
// with SetWindowLongPtrW. A record exists from the first message DefDlgProcW sees
// (or from CreateDialog*, whichever comes first) until WM_NCDESTROY.
#pragma once

#include <windows.h>

namespace winapi {

struct DialogInfo {
    HFONT font = nullptr;          // what WM_GETFONT answers
    HFONT ownedFont = nullptr;     // the font made from the template, deleted with the dialog
    SIZE baseUnits{0, 0};          // horizontal and vertical dialog base units, in pixels
    WORD defId = 0;                // the default push button's ID; 0 when there is none
    HWND savedFocus = nullptr;     // the control to give the focus back to on activation
    bool ended = false;            // EndDialog was called
    INT_PTR result = 0;            // the value EndDialog was given
    bool modal = false;            // run by DialogBox*: the loop destroys it after EndDialog
    HWND disabledOwner = nullptr;  // the owner the modal loop disabled, to enable again
};

// The record of a dialog window, or nullptr if `hwnd` is not (or no longer) one.
[[nodiscard]] DialogInfo* FindDialogInfo(HWND hwnd);
// The record of `hwnd`, made on first use.
DialogInfo& DialogInfoFor(HWND hwnd);
// Drops the record (WM_NCDESTROY).
void ForgetDialogInfo(HWND hwnd);

// Calls the dialog procedure stored in DWLP_DLGPROC, if any; FALSE when there is none.
INT_PTR CallDialogProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

// WM_GETDLGCODE of a control, with no message attached.
[[nodiscard]] LRESULT DialogCodeOf(HWND control);

// Gives `control` the focus, selecting the text of an edit-like one, and remembers it
// as the control to restore; the default push button stays as it is (creation,
// activation).
void FocusControl(HWND dialog, HWND control);

// Moves the focus to `control` the way the dialog manager does (tabbing, WM_NEXTDLGCTL,
// mnemonics): an edit-like control gets its text selected, and the default push
// button follows the focus.
void SetDialogFocus(HWND dialog, HWND control);

// Makes the look of the push buttons match where the focus is going: a focused push
// button shows itself as the default one; when a control that is not a push button
// has the focus, the dialog's default push button (DM_GETDEFID) shows it instead.
void UpdateDefaultButton(HWND dialog, HWND newFocus);

// The dialog a control sits in, when it is a direct child of a dialog window; null
// otherwise.
[[nodiscard]] HWND DialogOfControl(HWND control);

// Registers "#32770", "Button" and "Static" once; later calls do nothing. The class
// registry calls it on its first use, so they exist before any window or dialog (with
// or without a driver); every dialog creation makes sure of it as well.
void RegisterDialogClasses();

}  // namespace winapi
