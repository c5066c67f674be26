// What the standard controls share of painting.
#pragma once

#include <windows.h>

namespace winapi::controls {

// How a control paints all of itself on a DC (client coordinates).
using PaintFunction = void (*)(HWND hwnd, HDC dc);

// WM_PAINT of a control that paints every pixel of itself with `paint`: within
// BeginPaint/EndPaint, so that the update region is validated even when BeginPaint
// gives no DC.
inline LRESULT PaintUpdate(HWND hwnd, PaintFunction paint) {
    PAINTSTRUCT ps{};
    HDC dc = BeginPaint(hwnd, &ps);
    if (dc != nullptr) {
        paint(hwnd, dc);
    }
    EndPaint(hwnd, &ps);
    return 0;
}

}  // namespace winapi::controls
