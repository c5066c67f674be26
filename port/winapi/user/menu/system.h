// The window (system) menu: what the rest of user asks of it.
#pragma once

#include <windows.h>

namespace winapi {

// The window is being destroyed: its own copy of the window menu goes with it.
// Called by DestroyWindow.
void ForgetWindowForMenu(HWND hwnd);

// Greys or enables the standard items (restore, move, size, minimise, maximise) of
// the window's menu to match the window's styles and state right now. Windows does
// this just before the menu is shown, ahead of WM_INITMENU; so do we.
void RefreshSystemMenu(HWND hwnd, HMENU menu);

// Opens the system menu of top-level window `top` at `screen` (screen pixels) and
// tracks it; a chosen item is posted to `top` as WM_SYSCOMMAND. byKeyboard: opened
// with Alt+Space, so the first item is highlighted at once. Called by DefWindowProcW
// for SC_KEYMENU, SC_MOUSEMENU and WM_CONTEXTMENU.
void OpenSystemMenu(HWND top, POINT screen, bool byKeyboard);

}  // namespace winapi
