// Hooks through which other parts of core take over pieces of the default window
// procedure without a link-time dependency in either direction.
#pragma once

#include <windows.h>

namespace winapi {

// Opens the system menu of top-level window `top` at `screen` (screen pixels);
// byKeyboard: opened with Alt+Space. Installed by the menu code.
using SystemMenuHook = void (*)(HWND top, POINT screen, bool byKeyboard);
void SetSystemMenuHook(SystemMenuHook hook);

}  // namespace winapi
