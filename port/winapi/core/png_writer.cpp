#include "core/png_writer.h"

#include "core/gdi_object.h"

#include <png.h>

#include <vector>

namespace winapi {

PngWriteResult WritePng(const Surface& surface, const char* path, const RECT* rect) {
    if (!path || !*path) return {false, "no file name"};
    RECT r{0, 0, surface.Width(), surface.Height()};
    if (rect) {
        if (rect->left < 0 || rect->top < 0 || rect->right > surface.Width() || rect->bottom > surface.Height() ||
            rect->right <= rect->left || rect->bottom <= rect->top) {
            return {false, "rectangle outside the surface or empty"};
        }
        r = *rect;
    }
    const int w = r.right - r.left, h = r.bottom - r.top;
    std::vector<png_byte> rgb(static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 3);
    for (int y = 0; y < h; ++y) {
        const std::uint32_t* row = surface.Pixels() + static_cast<std::size_t>(r.top + y) * surface.Width() + r.left;
        png_byte* out = &rgb[static_cast<std::size_t>(y) * w * 3];
        for (int x = 0; x < w; ++x) {
            out[3 * x] = static_cast<png_byte>(row[x] >> 16);
            out[3 * x + 1] = static_cast<png_byte>(row[x] >> 8);
            out[3 * x + 2] = static_cast<png_byte>(row[x]);
        }
    }
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(w);
    image.height = static_cast<png_uint_32>(h);
    image.format = PNG_FORMAT_RGB;
    if (!png_image_write_to_file(&image, path, 0, rgb.data(), w * 3, nullptr)) {
        std::string why = image.message;
        png_image_free(&image);
        return {false, why.empty() ? "cannot write PNG" : why};
    }
    return {true, {}};
}

PngWriteResult WritePng(HGDIOBJ bitmapOrDc, const char* path, const RECT* rect) {
    if (auto* dc = gdi::GetDc(static_cast<HDC>(bitmapOrDc))) {
        if (!dc->surface) return {false, "the DC has no surface"};
        return WritePng(*dc->surface, path, rect);
    }
    if (auto* b = gdi::Get<gdi::BitmapData>(bitmapOrDc, gdi::Kind::Bitmap)) {
        if (!b->surface) return {false, "the bitmap has no pixels"};
        return WritePng(*b->surface, path, rect);
    }
    return {false, "not a bitmap or DC handle"};
}

}  // namespace winapi
