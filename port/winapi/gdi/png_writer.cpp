// Surfaces to PNG files through libpng.
#include "gdi/png_writer.h"

#include "gdi/object.h"

#include <png.h>

#include <cstdio>
#include <memory>
#include <vector>

namespace winapi {

// Checks the arguments, opens the file, sets up libpng and then writes one row at a time. Each row
// of 0x00RRGGBB words is packed into 3 bytes per pixel. For example, width 2 with rowPixels 4
// reads words 0 and 1, then words 4 and 5.
PngWriteResult WritePng(const std::uint32_t* pixels, int width, int height, std::size_t rowPixels, const char* path) {
    if (!path || !*path) {
        return {false, "no file name"};
    }
    // rowPixels is the distance between rows in words, so it cannot be less than width; width 640
    // with rowPixels 600 is refused.
    if (!pixels || width <= 0 || height <= 0 || rowPixels < static_cast<std::size_t>(width)) {
        return {false, "bad image size"};
    }
    // fclose runs on every return below, including the returns after a libpng error.
    std::unique_ptr<FILE, int (*)(FILE*)> file(std::fopen(path, "wb"), &std::fclose);
    if (!file) {
        return {false, "cannot open the file"};
    }
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    // The info struct is created only when the write struct exists, so the single destroy call
    // below covers either allocation failing.
    png_infop info = png != nullptr ? png_create_info_struct(png) : nullptr;
    if (png == nullptr || info == nullptr) {
        png_destroy_write_struct(&png, &info);
        return {false, "out of memory"};
    }
    // Holds 3 bytes per pixel and is reused for every row; width 100 gives 300 bytes.
    std::vector<png_byte> row(static_cast<std::size_t>(width) * 3);
    // libpng reports errors by longjmp; nothing here needs unwinding at that point
    // except the structures, destroyed below (the row and the file outlive the jump).
    if (setjmp(png_jmpbuf(png))) {
        // Reached through libpng's longjmp on any error after setjmp.
        png_destroy_write_struct(&png, &info);
        return {false, "write failed"};
    }
    png_init_io(png, file.get());
    // Snapshots are many and large (a whole virtual screen): fast compression matters
    // more than small files.
    png_set_compression_level(png, 1);
    // No filter means libpng does not choose a row filter for each row, which goes with
    // compression level 1.
    png_set_filter(png, 0, PNG_FILTER_NONE);
    // Uses 8 bits per channel and RGB colour, so the top byte of each source word is never
    // written.
    png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8, PNG_COLOR_TYPE_RGB,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int y = 0; y < height; ++y) {
        const std::uint32_t* in = pixels + static_cast<std::size_t>(y) * rowPixels;
        for (int x = 0; x < width; ++x) {
            // 0x00123456 becomes the bytes 0x12, 0x34 and 0x56.
            row[static_cast<std::size_t>(x) * 3] = static_cast<png_byte>(in[x] >> 16);
            row[static_cast<std::size_t>(x) * 3 + 1] = static_cast<png_byte>(in[x] >> 8);
            row[static_cast<std::size_t>(x) * 3 + 2] = static_cast<png_byte>(in[x]);
        }
        png_write_row(png, row.data());
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    // Stdio may still be holding buffered data, so a failing flush is where a late write error
    // shows up.
    if (std::fflush(file.get()) != 0) {
        return {false, "write failed"};
    }
    return {true, {}};
}

// Defaults to the whole surface. A given rectangle must lie fully inside the surface and be
// non-empty.
PngWriteResult WritePng(const Surface& surface, const char* path, const RECT* rect) {
    RECT r{0, 0, surface.Width(), surface.Height()};
    if (rect) {
        if (rect->left < 0 || rect->top < 0 || rect->right > surface.Width() || rect->bottom > surface.Height() ||
            rect->right <= rect->left || rect->bottom <= rect->top) {
            return {false, "rectangle outside the surface or empty"};
        }
        r = *rect;
    }
    // Converts the stride from bytes to pixels; a stride of 2560 gives 640.
    const std::size_t rowPixels = static_cast<std::size_t>(surface.StrideBytes()) / sizeof(std::uint32_t);
    // Points at the rectangle's top-left pixel; left 10 and top 2 with 640 pixels per row gives
    // offset 1290.
    const std::uint32_t* first = surface.Pixels() + static_cast<std::size_t>(r.top) * rowPixels + r.left;
    return WritePng(first, r.right - r.left, r.bottom - r.top, rowPixels, path);
}

PngWriteResult WritePng(HGDIOBJ bitmapOrDc, const char* path, const RECT* rect) {
    // The handle is tried as a DC first, then as a bitmap.
    if (auto* dc = gdi::GetDc(static_cast<HDC>(bitmapOrDc))) {
        if (!dc->surface) {
            return {false, "the DC has no surface"};
        }
        return WritePng(*dc->surface, path, rect);
    }
    if (auto* b = gdi::Get<gdi::BitmapData>(bitmapOrDc, gdi::Kind::Bitmap)) {
        if (!b->surface) {
            return {false, "the bitmap has no pixels"};
        }
        return WritePng(*b->surface, path, rect);
    }
    return {false, "not a bitmap or DC handle"};
}

}  // namespace winapi
