// The "Button" control: state kept in the window's extra bytes, and its painting.
#pragma once

#include <windows.h>

namespace winapi::button {

// Extra-byte slots of a button window.
inline constexpr int kStateSlot = 0;
inline constexpr int kFontSlot = static_cast<int>(sizeof(LONG_PTR));
inline constexpr int kExtraBytes = 2 * static_cast<int>(sizeof(LONG_PTR));

// State bits beyond the public BST_* ones.
inline constexpr LONG_PTR kMouseTracking = 0x100;  // the mouse pressed it and holds the capture
inline constexpr LONG_PTR kSpacePressed = 0x200;   // the Space key pressed it

LRESULT CALLBACK WindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

// Paints the whole button on `dc` (client coordinates) in its current state.
void Paint(HWND hwnd, HDC dc);

[[nodiscard]] inline LONG_PTR State(HWND hwnd) { return GetWindowLongPtrW(hwnd, kStateSlot); }
inline void SetState(HWND hwnd, LONG_PTR state) { SetWindowLongPtrW(hwnd, kStateSlot, state); }
[[nodiscard]] inline HFONT Font(HWND hwnd) { return reinterpret_cast<HFONT>(GetWindowLongPtrW(hwnd, kFontSlot)); }

}  // namespace winapi::button
