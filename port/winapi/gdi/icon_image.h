// Helpers shared by icon creation and drawing.
#pragma once

#include <windows.h>

#include <cstdint>
#include <vector>

namespace winapi::gdi {

[[nodiscard]] std::uint32_t Premultiply(std::uint32_t argb) noexcept;
// DrawIconEx calls this for DI_IMAGE and then sets alpha to 0xFF, so only the colour bits it
// returns matter there.
[[nodiscard]] std::uint32_t Unpremultiply(std::uint32_t premultiplied) noexcept;
[[nodiscard]] std::vector<std::uint32_t> ScalePremultiplied(const std::vector<std::uint32_t>& src, int sw, int sh,
                                                            int dw, int dh);
// DrawIconEx hands these pixels to pixman as a8r8g8b8 rows of width*4 bytes, so the vector must
// hold width*height premultiplied pixels.
[[nodiscard]] HICON MakeIcon(int width, int height, std::vector<std::uint32_t> premultiplied, bool isIcon,
                             POINT hotspot);

}  // namespace winapi::gdi
