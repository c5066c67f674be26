// The header of the bitmap the tests draw into and read back: 32-bit pixels, no palette,
// rows from the top (a negative height), so that a DIB section's bits are the picture
// row by row as it stands on the screen. Written against the Win32 API only, for both
// builds.
#pragma once

#include <windows.h>

namespace testdib {

[[nodiscard]] inline BITMAPINFO TopDown32(int width, int height) {
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    return info;
}

}  // namespace testdib
