// Decoding PNG images held in memory (icon images may be PNG).
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace winapi {

struct DecodedImage {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> argb;  // 0xAARRGGBB, straight (not premultiplied) alpha
};

[[nodiscard]] bool IsPng(const std::uint8_t* data, std::size_t size) noexcept;
// False for anything that is not a complete, sane PNG; images above 4096 pixels on a
// side are refused.
[[nodiscard]] bool DecodePng(const std::uint8_t* data, std::size_t size, DecodedImage* out);

}  // namespace winapi
