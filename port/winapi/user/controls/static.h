// The "Static" control: text (SS_LEFT, SS_CENTER, SS_RIGHT, SS_SIMPLE,
// SS_LEFTNOWORDWRAP) and icon (SS_ICON) statics.
#pragma once

#include <windows.h>

namespace winapi::statics {

inline constexpr int kFontSlot = 0;
inline constexpr int kIconSlot = static_cast<int>(sizeof(LONG_PTR));
inline constexpr int kExtraBytes = 2 * static_cast<int>(sizeof(LONG_PTR));

LRESULT CALLBACK WindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

}  // namespace winapi::statics
