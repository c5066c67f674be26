// What is on the screen, read back through the screen's device context, the way a
// screenshot tool reads it: the scenes judge the program's dots and its About box by it.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

namespace standin {

// A rectangle of the screen, pixels 0x00RRGGBB, rows top-down.
struct ScreenShot {
    RECT area{};
    std::vector<std::uint32_t> pixels;
    // The pixel at a screen position; 0xFFFFFFFF outside the area.
    [[nodiscard]] std::uint32_t At(LONG x, LONG y) const;
};

ScreenShot Capture(const RECT& area);
ScreenShot CaptureScreen();
// Writes the shot as a 24-bit BMP; false when the file cannot be written.
bool WriteBmp(const ScreenShot& shot, const std::wstring& path);

// The contrast ratio of two colours (0x00RRGGBB) by their relative luminance, as the
// accessibility guidelines define both: 1 for equal colours, 21 for black on white.
double ContrastRatio(std::uint32_t a, std::uint32_t b);

}  // namespace standin
