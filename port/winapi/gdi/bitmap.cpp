// Bitmaps and block transfers.
//
// Every bitmap keeps 32-bit pixels; a monochrome bitmap holds only black and white
// ones, and transfers between monochrome and colour follow GDI's conversion: a colour
// source becomes white where it equals the source DC's background colour, and a
// monochrome source takes the destination's text colour for black and its background
// colour for white.
#include "gdi/raster.h"

#include <algorithm>
#include <cstring>
#include <optional>
#include <vector>

namespace winapi::gdi {
namespace {

HBITMAP NewBitmap(int width, int height, int bitsPerPixel) {
    auto data = std::make_unique<BitmapData>();
    data->surface = Surface::Create(width, height);
    if (!data->surface) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    data->bitsPerPixel = bitsPerPixel;
    // New bitmaps are black, as Windows hands out zeroed memory; monochrome ones too.
    return static_cast<HBITMAP>(Allocate(Kind::Bitmap, std::move(data)));
}

bool RopNeedsSource(DWORD rop) {
    const DWORD code = (rop >> 16) & 0xFF;
    // A ROP3 uses the source when its result differs between source bits 0 and 1.
    return ((code >> 2) & 0x33) != (code & 0x33);
}

std::uint32_t ApplyRop(DWORD rop, std::uint32_t src, std::uint32_t dst, std::uint32_t pat) {
    switch (rop) {
    case SRCCOPY: return src;
    case SRCPAINT: return src | dst;
    case SRCAND: return src & dst;
    case SRCINVERT: return src ^ dst;
    case SRCERASE: return src & ~dst;
    case NOTSRCCOPY: return ~src;
    case NOTSRCERASE: return ~(src | dst);
    case MERGECOPY: return src & pat;
    case MERGEPAINT: return ~src | dst;
    case PATCOPY: return pat;
    case PATPAINT: return pat | ~src | dst;
    case PATINVERT: return pat ^ dst;
    case DSTINVERT: return ~dst;
    case BLACKNESS: return 0;
    case WHITENESS: return 0x00FFFFFFu;
    default: return dst;
    }
}

bool RopSupported(DWORD rop) {
    switch (rop) {
    case SRCCOPY:
    case SRCPAINT:
    case SRCAND:
    case SRCINVERT:
    case SRCERASE:
    case NOTSRCCOPY:
    case NOTSRCERASE:
    case MERGECOPY:
    case MERGEPAINT:
    case PATCOPY:
    case PATPAINT:
    case PATINVERT:
    case DSTINVERT:
    case BLACKNESS:
    case WHITENESS: return true;
    default: return false;
    }
}

// A block transfer's rectangles in surface pixels: the source clipped to its surface, the
// destination moved with it, `dx`/`dy` apart.
struct BlitBlock {
    RECT src;
    RECT dst;
    int dx;
    int dy;
};

// The block at (x1, y1) of the source, `cx` by `cy`, that lands at (x, y) of the
// destination, clipped to the source surface; nothing when none of it is on the surface.
std::optional<BlitBlock> ClipToSource(const DcData& dst, const DcData& src, POINT at, POINT from, int cx, int cy) {
    const POINT d = ToSurface(dst, at.x, at.y);
    const POINT s0 = ToSurface(src, from.x, from.y);
    RECT srcRect{s0.x, s0.y, ClampCoord(static_cast<long long>(s0.x) + cx),
                 ClampCoord(static_cast<long long>(s0.y) + cy)};
    const RECT srcBounds{0, 0, src.surface->Width(), src.surface->Height()};
    srcRect.left = std::max(srcRect.left, srcBounds.left);
    srcRect.top = std::max(srcRect.top, srcBounds.top);
    srcRect.right = std::min(srcRect.right, srcBounds.right);
    srcRect.bottom = std::min(srcRect.bottom, srcBounds.bottom);
    if (srcRect.left >= srcRect.right || srcRect.top >= srcRect.bottom) {
        return std::nullopt;
    }
    const int dx = d.x - s0.x, dy = d.y - s0.y;
    return BlitBlock{srcRect, RECT{srcRect.left + dx, srcRect.top + dy, srcRect.right + dx, srcRect.bottom + dy}, dx,
                     dy};
}

// Fills the destination where the source lies outside its band of drawn rows and is one
// colour there, and narrows the block to the band. Returns false when nothing is left to
// copy (the source is one colour throughout, or the block misses the band).
bool FillUniformOutside(DcData& dst, const DcData& src, BlitBlock& block) {
    std::uint32_t uniform = 0;
    int bandTop = 0, bandBottom = 0;
    if (!src.surface->UniformOutside(&bandTop, &bandBottom, &uniform)) {
        return true;
    }
    uniform &= 0x00FFFFFFu;
    RECT& dstRect = block.dst;
    if (bandTop >= bandBottom) {
        FillBox(dst, dstRect, uniform);
        return false;
    }
    FillBox(dst, RECT{dstRect.left, dstRect.top, dstRect.right, std::min<LONG>(dstRect.bottom, bandTop + block.dy)},
            uniform);
    FillBox(dst, RECT{dstRect.left, std::max<LONG>(dstRect.top, bandBottom + block.dy), dstRect.right, dstRect.bottom},
            uniform);
    block.src.top = std::max<LONG>(block.src.top, bandTop);
    block.src.bottom = std::min<LONG>(block.src.bottom, bandBottom);
    if (block.src.top >= block.src.bottom) {
        return false;
    }
    dstRect.top = block.src.top + block.dy;
    dstRect.bottom = block.src.bottom + block.dy;
    return true;
}

// A source pixel as the destination takes it, by GDI's rules between monochrome and
// colour bitmaps (see the top of this file).
class MonoConversion {
public:
    MonoConversion(const DcData& dst, const DcData& src)
        : m_srcMono(IsMonochrome(src)),
          m_dstMono(IsMonochrome(dst)),
          m_srcBk(ToPixel(src, src.state.bkColour)),
          m_dstText(ToPixel(dst, dst.state.textColour)),
          m_dstBk(ToPixel(dst, dst.state.bkColour)) {}

    std::uint32_t operator()(std::uint32_t p) const {
        p &= 0x00FFFFFFu;
        if (m_srcMono && !m_dstMono) {
            return p ? m_dstBk : m_dstText;
        }
        if (!m_srcMono && m_dstMono) {
            return p == m_srcBk ? 0x00FFFFFFu : 0u;
        }
        return p;
    }

private:
    bool m_srcMono;
    bool m_dstMono;
    std::uint32_t m_srcBk;
    std::uint32_t m_dstText;
    std::uint32_t m_dstBk;
};

// Copies the block through the destination's clip, combining each pixel by `rop` (a
// `plainCopy` copies rows as they are). An overlapping copy within one surface reads
// from a snapshot of the source.
void CopyBlock(DcData& dst, const DcData& src, const BlitBlock& block, DWORD rop, bool plainCopy) {
    const MonoConversion convert(dst, src);
    COLORREF patColour = 0;
    std::uint32_t pat = 0;
    if (SelectedBrushColour(dst, &patColour)) {
        pat = ToPixel(dst, patColour);
    }
    const RECT& srcRect = block.src;
    const bool sameSurface = src.surface == dst.surface;
    std::vector<std::uint32_t> snapshot;
    const int sw = srcRect.right - srcRect.left;
    if (sameSurface) {
        snapshot.resize(static_cast<std::size_t>(sw) * static_cast<std::size_t>(srcRect.bottom - srcRect.top));
        for (int yy = srcRect.top; yy < srcRect.bottom; ++yy) {
            std::memcpy(&snapshot[static_cast<std::size_t>(yy - srcRect.top) * sw],
                        Row(*src.surface, yy) + srcRect.left, static_cast<std::size_t>(sw) * 4);
        }
    }
    Surface& ds = *dst.surface;
    ForEachClippedBox(dst, block.dst, [&](const RECT& r) {
        const int sx = r.left - block.dx;
        const auto width = static_cast<std::size_t>(r.right - r.left);
        for (int yy = r.top; yy < r.bottom; ++yy) {
            const int sy = yy - block.dy;
            const std::uint32_t* in =
                sameSurface ? &snapshot[static_cast<std::size_t>(sy - srcRect.top) * static_cast<std::size_t>(sw) +
                                        static_cast<std::size_t>(sx - srcRect.left)]
                            : Row(*src.surface, sy) + sx;
            std::uint32_t* out = Row(ds, yy) + r.left;
            if (plainCopy) {
                std::memcpy(out, in, width * 4);
                continue;
            }
            for (std::size_t i = 0; i < width; ++i) {
                out[i] = ApplyRop(rop, convert(in[i]), out[i], pat) & 0x00FFFFFFu;
            }
        }
    });
}

}  // namespace
}  // namespace winapi::gdi

using namespace winapi;
using namespace winapi::gdi;

HBITMAP WINAPI CreateCompatibleBitmap(HDC hdc, int cx, int cy) {
    DcData* dc = GetDc(hdc);
    if (!dc) {
        SetLastError(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    if (cx < 0 || cy < 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    // A zero size gives a 1x1 monochrome bitmap, as on Windows.
    if (cx == 0 || cy == 0) {
        return NewBitmap(1, 1, 1);
    }
    // A memory DC's bitmap sets the format: with its default 1x1 monochrome bitmap the
    // result is monochrome, a classic surprise that Windows shares.
    return NewBitmap(cx, cy, IsMonochrome(*dc) ? 1 : 32);
}

HBITMAP WINAPI CreateBitmap(int nWidth, int nHeight, UINT nPlanes, UINT nBitCount, CONST VOID* lpBits) {
    if (nWidth < 0 || nHeight < 0 || nPlanes != 1 || (nBitCount != 1 && nBitCount != 32)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    if (nWidth == 0 || nHeight == 0) {
        return NewBitmap(1, 1, 1);
    }
    HBITMAP h = NewBitmap(nWidth, nHeight, static_cast<int>(nBitCount));
    BitmapData* b = Get<BitmapData>(h, Kind::Bitmap);
    if (!b || !lpBits) {
        return h;
    }
    const auto* bytes = static_cast<const BYTE*>(lpBits);
    for (int y = 0; y < nHeight; ++y) {
        std::uint32_t* row = Row(*b->surface, y);
        if (nBitCount == 1) {
            // Rows of a device-dependent monochrome bitmap are padded to 16 bits.
            const BYTE* src = bytes + static_cast<std::size_t>(y) * static_cast<std::size_t>((nWidth + 15) / 16 * 2);
            for (int x = 0; x < nWidth; ++x) {
                row[x] = (src[x / 8] & (0x80 >> (x % 8))) ? 0x00FFFFFFu : 0u;
            }
        } else {
            std::memcpy(row, bytes + static_cast<std::size_t>(y) * static_cast<std::size_t>(nWidth) * 4,
                        static_cast<std::size_t>(nWidth) * 4);
        }
    }
    return h;
}

HBITMAP WINAPI CreateDIBSection(HDC hdc, CONST BITMAPINFO* pbmi, UINT usage, VOID** ppvBits, HANDLE hSection,
                                DWORD offset) {
    (void)hdc;
    (void)offset;
    if (ppvBits) {
        *ppvBits = nullptr;
    }
    if (!pbmi || usage != DIB_RGB_COLORS || hSection) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    const BITMAPINFOHEADER& h = pbmi->bmiHeader;
    // The pixels are handed out as they lie in the surface: 32-bit rows from the top.
    // Bottom-up and palette formats would need a second copy of the picture, which
    // nothing here needs.
    if (h.biSize < sizeof(BITMAPINFOHEADER) || h.biWidth <= 0 || h.biHeight >= 0 || h.biBitCount != 32 ||
        (h.biCompression != BI_RGB && h.biCompression != BI_BITFIELDS)) {
        SetLastError(ERROR_NOT_SUPPORTED);
        return nullptr;
    }
    if (h.biHeight == INT32_MIN) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    HBITMAP bitmap = NewBitmap(h.biWidth, -h.biHeight, 32);
    BitmapData* b = Get<BitmapData>(bitmap, Kind::Bitmap);
    if (b) {
        b->surface->MarkShared();
    }
    if (b && ppvBits) {
        *ppvBits = b->surface->Pixels();
    }
    return bitmap;
}

BOOL WINAPI PatBlt(HDC hdc, int x, int y, int w, int h, DWORD rop) {
    DcData* dc = GetDc(hdc);
    if (!dc) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    if (!RopSupported(rop) || RopNeedsSource(rop)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    if (!dc->surface) {
        return TRUE;
    }
    RECT rc = ToSurface(*dc, SignedBlock(x, y, w, h));
    COLORREF patColour = 0;
    std::uint32_t pat = 0;
    if (SelectedBrushColour(*dc, &patColour)) {
        pat = ToPixel(*dc, patColour);
    }
    if (rop == PATCOPY || rop == BLACKNESS || rop == WHITENESS) {
        FillBox(*dc, rc, ApplyRop(rop, 0, 0, pat));
        return TRUE;
    }
    Surface& s = *dc->surface;
    ForEachClippedBox(*dc, rc, [&](const RECT& r) {
        for (int yy = r.top; yy < r.bottom; ++yy) {
            std::uint32_t* row = Row(s, yy);
            for (int xx = r.left; xx < r.right; ++xx) {
                row[xx] = ApplyRop(rop, 0, row[xx], pat) & 0x00FFFFFFu;
            }
        }
    });
    return TRUE;
}

BOOL WINAPI BitBlt(HDC hdc, int x, int y, int cx, int cy, HDC hdcSrc, int x1, int y1, DWORD rop) {
    if (!RopNeedsSource(rop)) {
        return PatBlt(hdc, x, y, cx, cy, rop);
    }
    DcData* dst = GetDc(hdc);
    DcData* src = GetDc(hdcSrc);
    if (!dst || !src) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    if (!RopSupported(rop)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    if (cx <= 0 || cy <= 0 || !dst->surface || !src->surface) {
        return TRUE;
    }
    std::optional<BlitBlock> block = ClipToSource(*dst, *src, POINT{x, y}, POINT{x1, y1}, cx, cy);
    if (!block) {
        return TRUE;
    }
    const bool plainCopy = rop == SRCCOPY && IsMonochrome(*src) == IsMonochrome(*dst);
    // Where the source is still the one colour it was cleared to (a frame's background
    // around its few lines of text), the copy is a fill of the destination.
    if (plainCopy && src->surface != dst->surface && !FillUniformOutside(*dst, *src, *block)) {
        return TRUE;
    }
    CopyBlock(*dst, *src, *block, rop, plainCopy);
    return TRUE;
}

BOOL WINAPI StretchBlt(HDC hdcDest, int xDest, int yDest, int wDest, int hDest, HDC hdcSrc, int xSrc, int ySrc,
                       int wSrc, int hSrc, DWORD rop) {
    if (wDest == wSrc && hDest == hSrc) {
        return BitBlt(hdcDest, xDest, yDest, wDest, hDest, hdcSrc, xSrc, ySrc, rop);
    }
    DcData* dst = GetDc(hdcDest);
    DcData* src = GetDc(hdcSrc);
    if (!dst || !src) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    if (rop != SRCCOPY) {
        SetLastError(ERROR_NOT_SUPPORTED);
        return FALSE;
    }
    if (wDest <= 0 || hDest <= 0 || wSrc <= 0 || hSrc <= 0 || !dst->surface || !src->surface) {
        return TRUE;
    }
    // Nearest-neighbour scaling, enough for the few scaled copies a dialog makes.
    const POINT d = ToSurface(*dst, xDest, yDest);
    const POINT s0 = ToSurface(*src, xSrc, ySrc);
    const RECT dstRect{d.x, d.y, ClampCoord(static_cast<long long>(d.x) + wDest),
                       ClampCoord(static_cast<long long>(d.y) + hDest)};
    const int sw = src->surface->Width(), sh = src->surface->Height();
    Surface& ds = *dst->surface;
    ForEachClippedBox(*dst, dstRect, [&](const RECT& r) {
        for (int yy = r.top; yy < r.bottom; ++yy) {
            const long long sy = s0.y + static_cast<long long>(yy - d.y) * hSrc / hDest;
            if (sy < 0 || sy >= sh) {
                continue;
            }
            const std::uint32_t* in = Row(*src->surface, static_cast<int>(sy));
            std::uint32_t* out = Row(ds, yy);
            for (int xx = r.left; xx < r.right; ++xx) {
                const long long sx = s0.x + static_cast<long long>(xx - d.x) * wSrc / wDest;
                if (sx >= 0 && sx < sw) {
                    out[xx] = in[sx] & 0x00FFFFFFu;
                }
            }
        }
    });
    return TRUE;
}
