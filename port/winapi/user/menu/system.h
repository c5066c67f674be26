// The window (system) menu: hooks for the rest of core.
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

}  // namespace winapi
