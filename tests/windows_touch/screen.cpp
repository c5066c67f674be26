/*
 * Copies a rectangle of the screen into a vector of 0x00RRGGBB pixels by blitting the screen's
 * device context into a 32-bit DIB section. The scenes look pixels up with At, save a shot as a
 * bottom-up 24-bit BMP, and compare colours by the contrast ratio of their sRGB relative
 * luminance.
 */
#include "screen.h"

#include "top_down_dib.h"

#include <cmath>
#include <cstdio>

namespace standin {

std::uint32_t ScreenShot::At(LONG x, LONG y) const {
    if (x < area.left || x >= area.right || y < area.top || y >= area.bottom) {
        return 0xFFFFFFFF;
    }
    // Pixels are stored row by row from the area's top-left corner: in an area starting at (100,
    // 50) and 200 wide, (102, 51) is index 1 * 200 + 2 = 202.
    return pixels[static_cast<std::size_t>(y - area.top) * static_cast<std::size_t>(area.right - area.left) +
                  static_cast<std::size_t>(x - area.left)];
}

ScreenShot Capture(const RECT& area) {
    ScreenShot shot;
    shot.area = area;
    const int width = area.right - area.left;
    const int height = area.bottom - area.top;
    // An empty or inverted area yields a shot with no pixels, for which At answers 0xFFFFFFFF
    // everywhere.
    if (width <= 0 || height <= 0) {
        return shot;
    }
    const HDC screen = GetDC(nullptr);
    const HDC memory = CreateCompatibleDC(screen);
    const BITMAPINFO info = testdib::TopDown32(width, height);
    void* bits = nullptr;
    const HBITMAP bitmap = CreateDIBSection(memory, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    if (bitmap != nullptr && bits != nullptr) {
        const HGDIOBJ old = SelectObject(memory, bitmap);
        BitBlt(memory, 0, 0, width, height, screen, area.left, area.top, SRCCOPY);
        // Makes sure the blit has finished writing into the DIB's bits before they are read.
        GdiFlush();
        const auto* p = static_cast<const std::uint32_t*>(bits);
        shot.pixels.assign(p, p + static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
        for (std::uint32_t& px : shot.pixels) {
            // The blit leaves the top byte unspecified; clearing it keeps every pixel different
            // from the 0xFFFFFFFF that At uses for outside the area.
            px &= 0x00FFFFFF;
        }
        SelectObject(memory, old);
    } else {
        // When the DIB cannot be made, every pixel is 0xFFFFFFFF, which no real colour can equal.
        shot.pixels.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), 0xFFFFFFFF);
    }
    if (bitmap != nullptr) {
        DeleteObject(bitmap);
    }
    DeleteDC(memory);
    ReleaseDC(nullptr, screen);
    return shot;
}

ScreenShot CaptureScreen() {
    const RECT all{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
    return Capture(all);
}

bool WriteBmp(const ScreenShot& shot, const std::wstring& path) {
    const int width = shot.area.right - shot.area.left;
    const int height = shot.area.bottom - shot.area.top;
    if (width <= 0 || height <= 0) {
        return false;
    }
    // BMP rows are padded to whole 4-byte words: width 5 gives 15 bytes, rounded up to 16.
    const int stride = (width * 3 + 3) & ~3;
    BITMAPFILEHEADER file{};
    BITMAPINFOHEADER header{};
    header.biSize = sizeof(header);
    header.biWidth = width;
    // A positive height marks the file as bottom-up, so the loop below writes the shot's last row
    // first.
    header.biHeight = height;
    header.biPlanes = 1;
    header.biBitCount = 24;
    header.biCompression = BI_RGB;
    file.bfType = 0x4D42;
    file.bfOffBits = sizeof(file) + sizeof(header);
    file.bfSize = file.bfOffBits + static_cast<DWORD>(stride * height);
    FILE* out = _wfopen(path.c_str(), L"wb");
    if (out == nullptr) {
        return false;
    }
    std::fwrite(&file, sizeof(file), 1, out);
    std::fwrite(&header, sizeof(header), 1, out);
    std::vector<unsigned char> row(static_cast<std::size_t>(stride), 0);
    for (int y = height - 1; y >= 0; --y) {
        for (int x = 0; x < width; ++x) {
            const std::uint32_t px = shot.pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                                                 static_cast<std::size_t>(x)];
            // A 24-bit BMP stores each pixel as blue, green, red.
            row[static_cast<std::size_t>(x) * 3] = static_cast<unsigned char>(px & 0xFF);
            row[static_cast<std::size_t>(x) * 3 + 1] = static_cast<unsigned char>((px >> 8) & 0xFF);
            row[static_cast<std::size_t>(x) * 3 + 2] = static_cast<unsigned char>((px >> 16) & 0xFF);
        }
        std::fwrite(row.data(), 1, row.size(), out);
    }
    // The result is fclose's, which also reports a failed flush of the buffered rows.
    return std::fclose(out) == 0;
}

namespace {

double Linear(std::uint32_t channel) {
    const double c = static_cast<double>(channel & 0xFF) / 255.0;
    // sRGB linearisation: channel 0x80 is 0.502, above 0.04045, so (0.502 + 0.055) / 1.055 raised
    // to 2.4 gives about 0.216.
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

double Luminance(std::uint32_t rgb) {
    // The shifts bring red and green down to the low byte, which Linear masks off.
    return 0.2126 * Linear(rgb >> 16) + 0.7152 * Linear(rgb >> 8) + 0.0722 * Linear(rgb);
}

}  // namespace

double ContrastRatio(std::uint32_t a, std::uint32_t b) {
    const double la = Luminance(a);
    const double lb = Luminance(b);
    // The lighter colour goes on top: white (1.0) against black (0.0) gives 1.05 / 0.05 = 21.
    return la > lb ? (la + 0.05) / (lb + 0.05) : (lb + 0.05) / (la + 0.05);
}

}  // namespace standin
