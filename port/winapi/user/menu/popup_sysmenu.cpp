// The system menu opened from the default window procedure (Alt+Space, a right
// click in the client area): the window's menu is tracked and the chosen item is
// posted back as WM_SYSCOMMAND, which DefWindowProcW then carries out.
#include "user/menu/popup_menu.h"
#include "user/menu/system.h"

namespace winapi {

void OpenSystemMenu(HWND top, POINT screen, bool byKeyboard) {
    HMENU menu = GetSystemMenu(top, FALSE);
    if (!menu) {
        return;
    }
    const PopupOutcome o = RunPopupMenu(menu, TPM_LEFTBUTTON | TPM_RIGHTBUTTON, screen, top, true, byKeyboard);
    if (!o.chosen || !IsWindow(top)) {
        return;
    }
    // Posted, as Windows does, so the command runs after the menu has gone.
    PostMessageW(top, WM_SYSCOMMAND, o.id, o.byMouse ? MAKELPARAM(o.at.x, o.at.y) : 0);
}

}  // namespace winapi
