// Icons and cursors: made from resource images (DIB with AND mask, or PNG) or from a
// pair of bitmaps, held as premultiplied ARGB, and described back with GetIconInfo.
//
// A DIB pixel whose AND bit is set and whose colour is not black would invert the
// screen on Windows; such pixels are drawn transparent here, which nothing of this
// program depends on.
#include "gdi/dpi.h"
#include "gdi/icon_image.h"
#include "gdi/raster.h"
#include "res/png_reader.h"

#include <pixman.h>

#include <cstring>

namespace winapi::gdi {

std::uint32_t Premultiply(std::uint32_t argb) noexcept {
    const std::uint32_t a = argb >> 24;
    if (a == 255) {
        return argb;
    }
    if (a == 0) {
        return 0;
    }
    const auto mul = [a](std::uint32_t c) { return (c * a + 127) / 255; };
    return (a << 24) | (mul((argb >> 16) & 0xFF) << 16) | (mul((argb >> 8) & 0xFF) << 8) | mul(argb & 0xFF);
}

std::uint32_t Unpremultiply(std::uint32_t p) noexcept {
    const std::uint32_t a = p >> 24;
    if (a == 255 || a == 0) {
        return p;
    }
    const auto div = [a](std::uint32_t c) { return std::min<std::uint32_t>(255, (c * 255 + a / 2) / a); };
    return (a << 24) | (div((p >> 16) & 0xFF) << 16) | (div((p >> 8) & 0xFF) << 8) | div(p & 0xFF);
}

std::vector<std::uint32_t> ScalePremultiplied(const std::vector<std::uint32_t>& src, int sw, int sh, int dw, int dh) {
    std::vector<std::uint32_t> dst(static_cast<std::size_t>(dw) * static_cast<std::size_t>(dh), 0);
    pixman_image_t* in =
        pixman_image_create_bits(PIXMAN_a8r8g8b8, sw, sh, const_cast<std::uint32_t*>(src.data()), sw * 4);
    pixman_image_t* out = pixman_image_create_bits(PIXMAN_a8r8g8b8, dw, dh, dst.data(), dw * 4);
    if (in && out) {
        pixman_transform_t t;
        pixman_transform_init_scale(&t, pixman_double_to_fixed(static_cast<double>(sw) / dw),
                                    pixman_double_to_fixed(static_cast<double>(sh) / dh));
        pixman_image_set_transform(in, &t);
        pixman_image_set_filter(in, PIXMAN_FILTER_GOOD, nullptr, 0);
        pixman_image_set_repeat(in, PIXMAN_REPEAT_PAD);
        pixman_image_composite32(PIXMAN_OP_SRC, in, nullptr, out, 0, 0, 0, 0, 0, 0, dw, dh);
    }
    if (in) {
        pixman_image_unref(in);
    }
    if (out) {
        pixman_image_unref(out);
    }
    return dst;
}

HICON MakeIcon(int width, int height, std::vector<std::uint32_t> premultiplied, bool isIcon, POINT hotspot) {
    auto data = std::make_unique<IconData>();
    data->width = width;
    data->height = height;
    data->isIcon = isIcon;
    data->hotspot = hotspot;
    data->premultiplied = std::move(premultiplied);
    return static_cast<HICON>(Allocate(Kind::Icon, std::move(data)));
}

namespace {

template <typename T>
T Read(const BYTE* p) {
    T v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

// Where the parts of a DIB icon image lie after its header: the palette, the colour
// (XOR) rows and the AND mask, each row padded to 32 bits and stored bottom-up.
struct DibLayout {
    int width = 0;
    int height = 0;  // of the image: half the header's, which counts the mask too
    int bpp = 0;
    std::size_t colours = 0;
    std::size_t paletteAt = 0;
    std::size_t xorAt = 0;
    std::size_t xorStride = 0;
    std::size_t andAt = 0;
    std::size_t andStride = 0;
    bool haveMask = false;
};

// Reads and checks the header; false for anything the decoder does not take or whose
// parts do not fit in `size` bytes.
bool ReadDibLayout(const BYTE* data, std::size_t size, DibLayout* out) {
    if (size < sizeof(BITMAPINFOHEADER)) {
        return false;
    }
    BITMAPINFOHEADER h;
    std::memcpy(&h, data, sizeof h);
    if (h.biSize < sizeof(BITMAPINFOHEADER) || h.biSize > size) {
        return false;
    }
    if (h.biWidth <= 0 || h.biWidth > 1024 || h.biHeight <= 0 || h.biHeight > 2048) {
        return false;
    }
    if (h.biCompression != BI_RGB && !(h.biCompression == BI_BITFIELDS && h.biBitCount == 32)) {
        return false;
    }
    const int bpp = h.biBitCount;
    if (bpp != 1 && bpp != 4 && bpp != 8 && bpp != 24 && bpp != 32) {
        return false;
    }
    const int w = h.biWidth, ht = h.biHeight / 2;
    if (ht <= 0) {
        return false;
    }
    std::size_t colours = h.biClrUsed ? h.biClrUsed : (bpp <= 8 ? (1u << bpp) : 0);
    if (bpp <= 8 && colours > (1u << bpp)) {
        return false;
    }
    DibLayout l;
    l.width = w;
    l.height = ht;
    l.bpp = bpp;
    l.colours = colours;
    l.paletteAt = h.biSize + (h.biCompression == BI_BITFIELDS ? 12 : 0);
    l.xorStride = ((static_cast<std::size_t>(w) * bpp + 31) / 32) * 4;
    l.andStride = ((static_cast<std::size_t>(w) + 31) / 32) * 4;
    l.xorAt = l.paletteAt + colours * 4;
    l.andAt = l.xorAt + l.xorStride * ht;
    if (l.andAt > size) {
        return false;
    }
    // A 32-bit image may come without its AND mask; every other kind needs it.
    l.haveMask = l.andAt + l.andStride * ht <= size;
    if (!l.haveMask && bpp != 32) {
        return false;
    }
    *out = l;
    return true;
}

// The colour rows as ARGB, top row first; `anyAlpha` says whether a 32-bit image has
// an alpha channel of its own. False for a palette index past the palette.
bool DecodeColours(const BYTE* data, const DibLayout& l, DecodedImage* out, bool* anyAlpha) {
    const int w = l.width, ht = l.height, bpp = l.bpp;
    out->width = w;
    out->height = ht;
    out->argb.assign(static_cast<std::size_t>(w) * ht, 0);
    *anyAlpha = false;
    for (int y = 0; y < ht; ++y) {
        const BYTE* row = data + l.xorAt + l.xorStride * (ht - 1 - y);
        for (int x = 0; x < w; ++x) {
            std::uint32_t argb = 0;
            if (bpp == 32) {
                argb = Read<std::uint32_t>(row + 4 * x);
                *anyAlpha = *anyAlpha || (argb >> 24) != 0;
            } else if (bpp == 24) {
                argb = 0xFF000000u | (row[3 * x + 2] << 16) | (row[3 * x + 1] << 8) | row[3 * x];
            } else {
                const int perByte = 8 / bpp;
                const int shift = (perByte - 1 - x % perByte) * bpp;
                const std::size_t index = (row[x / perByte] >> shift) & ((1u << bpp) - 1);
                if (index >= l.colours) {
                    return false;
                }
                const BYTE* q = data + l.paletteAt + index * 4;
                argb = 0xFF000000u | (q[2] << 16) | (q[1] << 8) | q[0];
            }
            out->argb[static_cast<std::size_t>(y) * w + x] = argb;
        }
    }
    return true;
}

// An image without alpha of its own is opaque but where its AND mask is set.
void ApplyMask(const BYTE* data, const DibLayout& l, DecodedImage* out) {
    const int w = l.width, ht = l.height;
    for (int y = 0; y < ht; ++y) {
        const BYTE* mask = l.haveMask ? data + l.andAt + l.andStride * (ht - 1 - y) : nullptr;
        for (int x = 0; x < w; ++x) {
            std::uint32_t& p = out->argb[static_cast<std::size_t>(y) * w + x];
            const bool transparent = mask && (mask[x / 8] & (0x80 >> (x % 8)));
            p = transparent ? 0u : (p | 0xFF000000u);
        }
    }
}

// A DIB icon image: header, palette, XOR bitmap, AND mask, rows bottom-up.
bool DecodeDib(const BYTE* data, std::size_t size, DecodedImage* out) {
    DibLayout layout;
    bool anyAlpha = false;
    if (!ReadDibLayout(data, size, &layout) || !DecodeColours(data, layout, out, &anyAlpha)) {
        return false;
    }
    if (layout.bpp != 32 || !anyAlpha) {
        ApplyMask(data, layout, out);
    }
    return true;
}

}  // namespace
}  // namespace winapi::gdi

using namespace winapi;
using namespace winapi::gdi;

HICON WINAPI CreateIconFromResourceEx(BYTE* presbits, DWORD dwResSize, BOOL fIcon, DWORD dwVer, int cxDesired,
                                      int cyDesired, UINT Flags) {
    (void)dwVer;
    if (!presbits || dwResSize == 0 || cxDesired < 0 || cyDesired < 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    const BYTE* data = presbits;
    std::size_t size = dwResSize;
    POINT hotspot{0, 0};
    if (!fIcon) {
        // A cursor image starts with its hot spot.
        if (size < 4) {
            SetLastError(ERROR_INVALID_DATA);
            return nullptr;
        }
        hotspot = POINT{Read<WORD>(data), Read<WORD>(data + 2)};
        data += 4;
        size -= 4;
    }
    DecodedImage image;
    const bool decoded = IsPng(data, size) ? DecodePng(data, size, &image) : DecodeDib(data, size, &image);
    if (!decoded) {
        SetLastError(ERROR_INVALID_DATA);
        return nullptr;
    }
    std::vector<std::uint32_t> pm(image.argb.size());
    for (std::size_t i = 0; i < pm.size(); ++i) {
        pm[i] = Premultiply(image.argb[i]);
    }
    int w = cxDesired, h = cyDesired;
    if (w == 0) {
        w = (Flags & LR_DEFAULTSIZE) ? DefaultIconSize() : image.width;
    }
    if (h == 0) {
        h = (Flags & LR_DEFAULTSIZE) ? DefaultIconSize() : image.height;
    }
    if (w > 1024 || h > 1024) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    if (w != image.width || h != image.height) {
        pm = ScalePremultiplied(pm, image.width, image.height, w, h);
        hotspot = POINT{hotspot.x * w / image.width, hotspot.y * h / image.height};
    }
    return MakeIcon(w, h, std::move(pm), fIcon != FALSE, hotspot);
}

HICON WINAPI CreateIconFromResource(BYTE* presbits, DWORD dwResSize, BOOL fIcon, DWORD dwVer) {
    return CreateIconFromResourceEx(presbits, dwResSize, fIcon, dwVer, 0, 0, LR_DEFAULTSIZE);
}

HICON WINAPI CreateIconIndirect(PICONINFO piconinfo) {
    if (!piconinfo) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    BitmapData* mask = Get<BitmapData>(piconinfo->hbmMask, Kind::Bitmap);
    BitmapData* colour = piconinfo->hbmColor ? Get<BitmapData>(piconinfo->hbmColor, Kind::Bitmap) : nullptr;
    if (!mask || !mask->surface || (piconinfo->hbmColor && (!colour || !colour->surface))) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    // Without a colour bitmap the mask is twice as high: AND mask above, XOR below.
    const int w = colour ? colour->surface->Width() : mask->surface->Width();
    const int h = colour ? colour->surface->Height() : mask->surface->Height() / 2;
    if (w <= 0 || h <= 0 || mask->surface->Width() < w || mask->surface->Height() < h) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    std::vector<std::uint32_t> pm(static_cast<std::size_t>(w) * h);
    bool anyAlpha = false;
    if (colour && colour->bitsPerPixel == 32) {
        for (int y = 0; y < h && !anyAlpha; ++y) {
            for (int x = 0; x < w; ++x) {
                if (Row(*colour->surface, y)[x] >> 24) {
                    anyAlpha = true;
                    break;
                }
            }
        }
    }
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const bool transparent = (Row(*mask->surface, y)[x] & 0x00FFFFFF) != 0;
            std::uint32_t argb;
            if (colour) {
                argb = Row(*colour->surface, y)[x];
                if (!anyAlpha) {
                    argb = transparent ? 0u : (argb | 0xFF000000u);
                }
            } else {
                argb = transparent ? 0u : (0xFF000000u | (Row(*mask->surface, y + h)[x] & 0x00FFFFFF));
            }
            pm[static_cast<std::size_t>(y) * w + x] = Premultiply(argb);
        }
    }
    return MakeIcon(w, h, std::move(pm), piconinfo->fIcon != FALSE,
                    POINT{static_cast<LONG>(piconinfo->xHotspot), static_cast<LONG>(piconinfo->yHotspot)});
}

BOOL WINAPI DestroyIcon(HICON hIcon) {
    if (!Get<IconData>(hIcon, Kind::Icon)) {
        SetLastError(ERROR_INVALID_ICON_HANDLE);
        return FALSE;
    }
    Free(hIcon);
    return TRUE;
}

BOOL WINAPI GetIconInfo(HICON hIcon, PICONINFO piconinfo) {
    IconData* icon = Get<IconData>(hIcon, Kind::Icon);
    if (!icon || !piconinfo) {
        SetLastError(icon ? ERROR_INVALID_PARAMETER : ERROR_INVALID_ICON_HANDLE);
        return FALSE;
    }
    // The caller owns the two new bitmaps: colour with alpha in the top byte, and a
    // monochrome mask that is white where the icon is transparent.
    HBITMAP colour = CreateBitmap(icon->width, icon->height, 1, 32, nullptr);
    HBITMAP mask = CreateBitmap(icon->width, icon->height, 1, 1, nullptr);
    BitmapData* c = Get<BitmapData>(colour, Kind::Bitmap);
    BitmapData* m = Get<BitmapData>(mask, Kind::Bitmap);
    if (!c || !m) {
        DeleteObject(colour);
        DeleteObject(mask);
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return FALSE;
    }
    for (int y = 0; y < icon->height; ++y) {
        for (int x = 0; x < icon->width; ++x) {
            const std::uint32_t p = icon->premultiplied[static_cast<std::size_t>(y) * icon->width + x];
            Row(*c->surface, y)[x] = Unpremultiply(p);
            Row(*m->surface, y)[x] = (p >> 24) == 0 ? 0x00FFFFFFu : 0u;
        }
    }
    piconinfo->fIcon = icon->isIcon ? TRUE : FALSE;
    piconinfo->xHotspot = static_cast<DWORD>(icon->isIcon ? icon->width / 2 : icon->hotspot.x);
    piconinfo->yHotspot = static_cast<DWORD>(icon->isIcon ? icon->height / 2 : icon->hotspot.y);
    piconinfo->hbmColor = colour;
    piconinfo->hbmMask = mask;
    return TRUE;
}
