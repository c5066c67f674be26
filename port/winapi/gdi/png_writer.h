// Writing a surface, or a rectangle of it, to a PNG file (for snapshots and for tests
// that keep the picture of a failure).
#pragma once

#include <windows.h>

#include "gdi/surface.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace winapi {

struct [[nodiscard]] PngWriteResult {
    bool ok = false;
    std::string error;  // why it failed, empty on success
    explicit operator bool() const noexcept { return ok; }
};

// Writes width × height pixels of 0x00RRGGBB, rows rowPixels apart, as an 8-bit RGB PNG.
[[nodiscard]] PngWriteResult WritePng(const std::uint32_t* pixels, int width, int height, std::size_t rowPixels,
                                      const char* path);

// Writes the pixels of `rect` (surface coordinates, null for the whole surface) as an
// 8-bit RGB PNG. A rectangle reaching outside the surface is an error.
[[nodiscard]] PngWriteResult WritePng(const Surface& surface, const char* path, const RECT* rect = nullptr);

// The same for the pixels of a bitmap or of the bitmap selected into a memory DC.
[[nodiscard]] PngWriteResult WritePng(HGDIOBJ bitmapOrDc, const char* path, const RECT* rect = nullptr);

}  // namespace winapi
