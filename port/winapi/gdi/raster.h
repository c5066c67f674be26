// Pixel-level helpers shared by the drawing calls: coordinate mapping and clipped
// spans in surface coordinates.
#pragma once

#include "gdi/object.h"

#include <utility>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace winapi::gdi {

// GDI coordinates are 27-bit quantities; sums are clamped so that no input can
// overflow the arithmetic that follows.
[[nodiscard]] inline LONG ClampCoord(long long v) noexcept {
    constexpr long long kLimit = 1LL << 28;
    return static_cast<LONG>(v < -kLimit ? -kLimit : v > kLimit ? kLimit : v);
}

// Logical coordinates to surface pixels (the only mapping mode is MM_TEXT).
[[nodiscard]] inline POINT ToSurface(const DcData& dc, LONG x, LONG y) noexcept {
    return POINT{ClampCoord(static_cast<long long>(x) + dc.state.viewportOrg.x + dc.origin.x),
                 ClampCoord(static_cast<long long>(y) + dc.state.viewportOrg.y + dc.origin.y)};
}
[[nodiscard]] inline RECT ToSurface(const DcData& dc, const RECT& rc) noexcept {
    const POINT a = ToSurface(dc, rc.left, rc.top);
    const POINT b = ToSurface(dc, rc.right, rc.bottom);
    return RECT{a.x, a.y, b.x, b.y};
}
// Logical to device coordinates (the clip region lives in device coordinates).
[[nodiscard]] inline RECT ToDevice(const DcData& dc, const RECT& rc) noexcept {
    const POINT o = dc.state.viewportOrg;
    return RECT{ClampCoord(static_cast<long long>(rc.left) + o.x), ClampCoord(static_cast<long long>(rc.top) + o.y),
                ClampCoord(static_cast<long long>(rc.right) + o.x),
                ClampCoord(static_cast<long long>(rc.bottom) + o.y)};
}

[[nodiscard]] inline RECT Normalised(int left, int top, int right, int bottom) noexcept {
    if (right < left) {
        std::swap(left, right);
    }
    if (bottom < top) {
        std::swap(top, bottom);
    }
    return RECT{left, top, right, bottom};
}

// The block of a pattern fill at (x, y) with extents that may be negative: a negative
// width runs to the left of x and still covers x's column (the block is
// [x + w + 1, x + 1)), and a negative height likewise upwards. FillRect's rectangle
// given right to left or bottom to top is the same block.
[[nodiscard]] inline RECT SignedBlock(long long x, long long y, long long w, long long h) noexcept {
    const long long left = w < 0 ? x + w + 1 : x, right = w < 0 ? x + 1 : x + w;
    const long long top = h < 0 ? y + h + 1 : y, bottom = h < 0 ? y + 1 : y + h;
    return RECT{ClampCoord(left), ClampCoord(top), ClampCoord(right), ClampCoord(bottom)};
}

// Calls fn(y, x0, x1) for each clipped piece of surface row y, x in [x0, x1).
template <typename Fn>
void ForEachClippedSpan(DcData& dc, int y, int x0, int x1, Fn&& fn) {
    const Rgn& clip = CompositeClip(dc);
    const RECT& box = dc.compositeBox;
    if (y < box.top || y >= box.bottom || x1 <= box.left || x0 >= box.right) {
        return;
    }
    if (dc.compositeIsBox) {
        const int a = x0 < box.left ? box.left : x0;
        const int b = x1 > box.right ? box.right : x1;
        if (a < b) {
            fn(y, a, b);
        }
        return;
    }
    int n = 0;
    const pixman_box32_t* boxes = clip.Boxes(&n);
    for (int i = 0; i < n; ++i) {
        const pixman_box32_t& r = boxes[i];
        if (r.y1 > y) {
            break;  // boxes are sorted in bands from top to bottom
        }
        if (y >= r.y2) {
            continue;
        }
        const int a = x0 < r.x1 ? r.x1 : x0;
        const int b = x1 > r.x2 ? r.x2 : x1;
        if (a < b) {
            fn(y, a, b);
        }
    }
}

// Calls fn(box) for each clipped piece of a surface rectangle.
template <typename Fn>
void ForEachClippedBox(DcData& dc, const RECT& rc, Fn&& fn) {
    if (rc.right <= rc.left || rc.bottom <= rc.top) {
        return;
    }
    const Rgn& clip = CompositeClip(dc);
    if (dc.compositeIsBox) {
        const RECT& box = dc.compositeBox;
        RECT r{rc.left > box.left ? rc.left : box.left, rc.top > box.top ? rc.top : box.top,
               rc.right < box.right ? rc.right : box.right, rc.bottom < box.bottom ? rc.bottom : box.bottom};
        if (r.left < r.right && r.top < r.bottom) {
            fn(r);
        }
        return;
    }
    int n = 0;
    const pixman_box32_t* boxes = clip.Boxes(&n);
    for (int i = 0; i < n; ++i) {
        const pixman_box32_t& b = boxes[i];
        RECT r{rc.left > b.x1 ? rc.left : b.x1, rc.top > b.y1 ? rc.top : b.y1, rc.right < b.x2 ? rc.right : b.x2,
               rc.bottom < b.y2 ? rc.bottom : b.y2};
        if (r.left < r.right && r.top < r.bottom) {
            fn(r);
        }
    }
}

[[nodiscard]] inline std::uint32_t* Row(Surface& s, int y) noexcept { return s.RowPixels(y); }

// Solid fills in surface coordinates, within the clip.
void FillSpan(DcData& dc, int y, int x0, int x1, std::uint32_t pixel);
void FillBox(DcData& dc, const RECT& surfaceRect, std::uint32_t pixel);
// Inverts the pixels of a surface rectangle, within the clip.
void InvertBox(DcData& dc, const RECT& surfaceRect);

// Fills n pixels with one value. Dot rows are short, so the common lengths are a few
// overlapping 16-byte stores of a register instead of a loop or a library call. Only
// stores: a copy from a prepared dot would load right after each store, and on these
// processors a load whose address matches a pending store's in its low 12 bits waits
// for that store, which misses the cache.
MIREL_GDI_INLINE void FillRun(std::uint32_t* dst, int n, std::uint32_t pixel) {
#if defined(__SSE2__)
    if (n >= 4 && n <= 16) {
        const __m128i v = _mm_set1_epi32(static_cast<int>(pixel));
        auto* const first = reinterpret_cast<__m128i*>(dst);
        auto* const last = reinterpret_cast<__m128i*>(dst + n - 4);
        _mm_storeu_si128(first, v);
        _mm_storeu_si128(last, v);
        if (n > 8) {
            _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + 4), v);
            _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + n - 8), v);
        }
        return;
    }
#endif
    for (int i = 0; i < n; ++i) {
        dst[i] = pixel;
    }
}

// The pixel of the selected pen, brush, or of `brush`; false for a null one.
MIREL_GDI_INLINE bool PenPixel(DcData& dc, std::uint32_t* pixel) {
    COLORREF c;
    if (!PenColour(dc, &c)) {
        return false;
    }
    *pixel = ToPixel(dc, c);
    return true;
}

MIREL_GDI_INLINE bool SelectedBrushPixel(DcData& dc, std::uint32_t* pixel) {
    COLORREF c;
    if (!SelectedBrushColour(dc, &c)) {
        return false;
    }
    *pixel = ToPixel(dc, c);
    return true;
}

MIREL_GDI_INLINE bool BrushPixel(DcData& dc, HBRUSH brush, std::uint32_t* pixel) {
    COLORREF c;
    if (!BrushColour(dc, brush, &c)) {
        return false;
    }
    *pixel = ToPixel(dc, c);
    return true;
}

MIREL_GDI_INLINE DcData* DrawableDc(HDC hdc) {
    DcData* dc = GetDc(hdc);
    if (!dc) {
        SetLastError(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    return dc;
}

}  // namespace winapi::gdi
