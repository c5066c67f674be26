// PNG images in memory to 32-bit pixels through libpng.
#include "res/png_reader.h"

#include <png.h>

#include <cstring>

namespace winapi {

// Compares the first 8 bytes with the PNG signature. Null or shorter input is refused before
// memcmp can read it.
bool IsPng(const std::uint8_t* data, std::size_t size) noexcept {
    static const std::uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
    return data && size >= 8 && std::memcmp(data, kSignature, 8) == 0;
}

bool DecodePng(const std::uint8_t* data, std::size_t size, DecodedImage* out) {
    if (!IsPng(data, size) || !out) {
        return false;
    }
    // This is libpng's simplified API. The begin call reads only the header and fills in width and
    // height; the finish call decodes into the buffer in the chosen format.
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, data, size)) {
        return false;
    }
    constexpr png_uint_32 kMaxSide = 4096;
    // Capping each side at 4096 bounds the buffer at 16M pixels (64 MiB) and keeps width * 4
    // within png_int_32.
    if (image.width == 0 || image.height == 0 || image.width > kMaxSide || image.height > kMaxSide) {
        png_image_free(&image);
        return false;
    }
    // BGRA bytes are 0xAARRGGBB words on a little-endian machine.
    image.format = PNG_FORMAT_BGRA;
    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(image.width) * image.height);
    // A row stride of width * 4 packs the rows with no gap between them. On any failure, *out is
    // left as it was.
    if (!png_image_finish_read(&image, nullptr, pixels.data(), static_cast<png_int_32>(image.width * 4), nullptr)) {
        png_image_free(&image);
        return false;
    }
    out->width = static_cast<int>(image.width);
    out->height = static_cast<int>(image.height);
    out->argb = std::move(pixels);
    return true;
}

}  // namespace winapi
