// Filled shapes and lines: FillRect, Rectangle, Ellipse, lines and single pixels.
//
// GDI's rules: a shape's bounding box excludes its right and bottom edges, the 1-pixel
// pen is drawn inside the box, and the brush fills what the pen leaves. Without a pen
// the figure is one pixel smaller to the right and bottom.
#include "core/gdi_raster.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <unordered_map>

namespace winapi::gdi {

void FillSpan(DcData& dc, int y, int x0, int x1, std::uint32_t pixel) {
    Surface& s = *dc.surface;
    ForEachClippedSpan(dc, y, x0, x1, [&](int row, int a, int b) { std::fill(Row(s, row) + a, Row(s, row) + b, pixel); });
}

void FillBox(DcData& dc, const RECT& rc, std::uint32_t pixel) {
    if (!dc.surface) return;
    Surface& s = *dc.surface;
    ForEachClippedBox(dc, rc, [&](const RECT& r) {
        for (int y = r.top; y < r.bottom; ++y) std::fill(Row(s, y) + r.left, Row(s, y) + r.right, pixel);
    });
}

void InvertBox(DcData& dc, const RECT& rc) {
    if (!dc.surface) return;
    Surface& s = *dc.surface;
    ForEachClippedBox(dc, rc, [&](const RECT& r) {
        for (int y = r.top; y < r.bottom; ++y) {
            std::uint32_t* p = Row(s, y);
            for (int x = r.left; x < r.right; ++x) p[x] = ~p[x] & 0x00FFFFFFu;
        }
    });
}

namespace {

// One row of an ellipse: the figure covers [x0, x1); its inside, where the brush goes,
// is [in0, in1) (empty where the pen covers the whole row).
struct EllipseRow {
    int x0 = 0, x1 = 0, in0 = 0, in1 = 0;
};

// The span of the filled figure in row j of a w x h box: pixels whose centres lie in
// the ellipse that touches the box's outer edges.
void FigureRow(int w, int h, int j, int* x0, int* x1) {
    const double cx = (w - 1) / 2.0, cy = (h - 1) / 2.0;
    const double rx = w / 2.0, ry = h / 2.0;
    const double dy = (j - cy) / ry;
    const double t = 1.0 - dy * dy;
    if (t < 0) {
        *x0 = *x1 = 0;
        return;
    }
    const double half = rx * std::sqrt(t) + 1e-9;
    *x0 = static_cast<int>(std::ceil(cx - half));
    *x1 = static_cast<int>(std::floor(cx + half)) + 1;
    if (*x0 < 0) *x0 = 0;
    if (*x1 > w) *x1 = w;
    if (*x1 < *x0) *x1 = *x0;
}

// The pen covers every pixel of the figure that has a 4-neighbour outside it, which
// gives a closed 1-pixel outline.
EllipseRow MakeRow(int w, int h, int j) {
    EllipseRow r;
    FigureRow(w, h, j, &r.x0, &r.x1);
    if (r.x0 >= r.x1) return r;
    int u0 = 0, u1 = 0, d0 = 0, d1 = 0;
    if (j > 0) FigureRow(w, h, j - 1, &u0, &u1);
    if (j + 1 < h) FigureRow(w, h, j + 1, &d0, &d1);
    r.in0 = std::max({r.x0 + 1, u0, d0});
    r.in1 = std::min({r.x1 - 1, u1, d1});
    if (j == 0 || j + 1 == h || r.in1 <= r.in0) r.in0 = r.in1 = r.x1;
    return r;
}

struct EllipseMask {
    int w = 0, h = 0;
    std::vector<EllipseRow> rows;
};

// Dots are drawn by the thousand at one size, so masks are cached by box size.
const EllipseMask* CachedMask(int w, int h) {
    constexpr int kMaxCachedSide = 512;
    constexpr std::size_t kMaxEntries = 256;
    if (w > kMaxCachedSide || h > kMaxCachedSide) return nullptr;
    static std::unordered_map<std::uint32_t, EllipseMask> cache;
    static const EllipseMask* last = nullptr;
    if (last && last->w == w && last->h == h) return last;
    const std::uint32_t key = (static_cast<std::uint32_t>(w) << 16) | static_cast<std::uint32_t>(h);
    auto it = cache.find(key);
    if (it == cache.end()) {
        if (cache.size() >= kMaxEntries) {
            cache.clear();
            last = nullptr;
        }
        EllipseMask m;
        m.w = w;
        m.h = h;
        m.rows.reserve(static_cast<std::size_t>(h));
        for (int j = 0; j < h; ++j) m.rows.push_back(MakeRow(w, h, j));
        it = cache.emplace(key, std::move(m)).first;
    }
    last = &it->second;
    return last;
}

// A dot drawn in given colours, ready to be copied row by row. Trails repeat a few
// colours at one size, so a handful of these serve a whole frame.
struct DotTemplate {
    const EllipseMask* mask = nullptr;
    int w = 0, h = 0;  // the mask's, in case a freed mask's address is reused
    std::uint32_t pen = 0, brush = 0;
    bool hasPen = false, hasBrush = false;
    std::vector<std::uint32_t> pixels;  // w * h; only each row's figure span is meaningful
};

constexpr int kMaxTemplateSide = 64;

// Copies n pixels. Dot rows are short, so the common lengths are done with two
// overlapping fixed-size copies, which the compiler turns into a few vector moves
// instead of a library call.
inline void CopyPixels(std::uint32_t* dst, const std::uint32_t* src, int n) {
    if (n >= 4 && n <= 8) {
        std::memcpy(dst, src, 16);
        std::memcpy(dst + n - 4, src + n - 4, 16);
    } else if (n > 8 && n <= 16) {
        std::memcpy(dst, src, 32);
        std::memcpy(dst + n - 8, src + n - 8, 32);
    } else if (n < 4) {
        for (int i = 0; i < n; ++i) dst[i] = src[i];
    } else {
        std::memcpy(dst, src, static_cast<std::size_t>(n) * 4);
    }
}

const DotTemplate& TemplateFor(const EllipseMask& mask, bool hasPen, std::uint32_t pen, bool hasBrush,
                               std::uint32_t brush) {
    // Looked up by a linear search: a frame's trail cycles through a few colours, and
    // a search over 16 entries is cheaper than rebuilding a dot.
    static std::array<DotTemplate, 16> cache;
    static std::size_t next = 0;
    for (DotTemplate& t : cache) {
        if (t.mask == &mask && t.brush == brush && t.pen == pen && t.hasPen == hasPen && t.hasBrush == hasBrush &&
            t.w == mask.w && t.h == mask.h) {
            return t;
        }
    }
    DotTemplate& t = cache[next];
    next = (next + 1) % cache.size();
    t.mask = &mask;
    t.w = mask.w;
    t.h = mask.h;
    t.hasPen = hasPen;
    t.hasBrush = hasBrush;
    t.pen = pen;
    t.brush = brush;
    t.pixels.assign(static_cast<std::size_t>(mask.w) * static_cast<std::size_t>(mask.h), 0);
    for (int j = 0; j < mask.h; ++j) {
        const EllipseRow& r = mask.rows[static_cast<std::size_t>(j)];
        std::uint32_t* row = &t.pixels[static_cast<std::size_t>(j) * mask.w];
        for (int x = r.x0; x < r.x1; ++x) {
            const bool inside = hasPen ? (x >= r.in0 && x < r.in1) : true;
            row[x] = inside ? brush : pen;
        }
    }
    return t;
}

bool PenPixel(DcData& dc, std::uint32_t* pixel) {
    COLORREF c;
    if (!PenColour(dc, &c)) return false;
    *pixel = ToPixel(dc, c);
    return true;
}

bool BrushPixel(DcData& dc, HBRUSH brush, std::uint32_t* pixel) {
    COLORREF c;
    if (!BrushColour(dc, brush, &c)) return false;
    *pixel = ToPixel(dc, c);
    return true;
}

DcData* DrawableDc(HDC hdc) {
    DcData* dc = GetDc(hdc);
    if (!dc) {
        SetLastError(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    return dc;
}

// Bresenham from a to b, excluding b, as LineTo draws.
void DrawLine(DcData& dc, POINT a, POINT b, std::uint32_t pixel) {
    long dx = std::labs(static_cast<long>(b.x) - a.x), dy = -std::labs(static_cast<long>(b.y) - a.y);
    const int sx = a.x < b.x ? 1 : -1, sy = a.y < b.y ? 1 : -1;
    long err = dx + dy;
    int x = a.x, y = a.y;
    const RECT& box = (CompositeClip(dc), dc.compositeBox);
    while (x != b.x || y != b.y) {
        if (y >= box.top && y < box.bottom && x >= box.left && x < box.right) FillSpan(dc, y, x, x + 1, pixel);
        const long e2 = 2 * err;
        if (e2 >= dy) {
            err += dy;
            x += sx;
        }
        if (e2 <= dx) {
            err += dx;
            y += sy;
        }
    }
}

}  // namespace
}  // namespace winapi::gdi

using namespace winapi;
using namespace winapi::gdi;

int WINAPI FillRect(HDC hDC, CONST RECT* lprc, HBRUSH hbr) {
    DcData* dc = DrawableDc(hDC);
    if (!dc || !lprc) return 0;
    std::uint32_t pixel;
    if (!BrushPixel(*dc, hbr, &pixel)) {
        SetLastError(ERROR_INVALID_HANDLE);
        return 0;
    }
    FillBox(*dc, ToSurface(*dc, *lprc), pixel);
    return 1;
}

BOOL WINAPI Rectangle(HDC hdc, int left, int top, int right, int bottom) {
    DcData* dc = DrawableDc(hdc);
    if (!dc) return FALSE;
    RECT rc = ToSurface(*dc, Normalised(left, top, right, bottom));
    std::uint32_t pen, brush;
    const bool hasPen = PenPixel(*dc, &pen);
    const bool hasBrush = BrushPixel(*dc, static_cast<HBRUSH>(dc->state.brush), &brush);
    if (!hasPen) {
        if (hasBrush) FillBox(*dc, RECT{rc.left, rc.top, rc.right - 1, rc.bottom - 1}, brush);
        return TRUE;
    }
    if (rc.right - rc.left < 1 || rc.bottom - rc.top < 1) return TRUE;
    if (hasBrush) FillBox(*dc, RECT{rc.left + 1, rc.top + 1, rc.right - 1, rc.bottom - 1}, brush);
    FillBox(*dc, RECT{rc.left, rc.top, rc.right, rc.top + 1}, pen);
    FillBox(*dc, RECT{rc.left, rc.bottom - 1, rc.right, rc.bottom}, pen);
    FillBox(*dc, RECT{rc.left, rc.top + 1, rc.left + 1, rc.bottom - 1}, pen);
    FillBox(*dc, RECT{rc.right - 1, rc.top + 1, rc.right, rc.bottom - 1}, pen);
    return TRUE;
}

BOOL WINAPI Ellipse(HDC hdc, int left, int top, int right, int bottom) {
    DcData* dc = DrawableDc(hdc);
    if (!dc) return FALSE;
    if (!dc->surface) return TRUE;
    RECT rc = ToSurface(*dc, Normalised(left, top, right, bottom));
    std::uint32_t pen = 0, brush = 0;
    const bool hasPen = PenPixel(*dc, &pen);
    const bool hasBrush = BrushPixel(*dc, static_cast<HBRUSH>(dc->state.brush), &brush);
    if (!hasPen) {
        --rc.right;
        --rc.bottom;
    }
    const long long wl = static_cast<long long>(rc.right) - rc.left;
    const long long hl = static_cast<long long>(rc.bottom) - rc.top;
    if (wl <= 0 || hl <= 0 || (!hasPen && !hasBrush)) return TRUE;
    // Boxes beyond 2^27 are outside what GDI accepts anyway.
    if (wl > (1 << 27) || hl > (1 << 27)) return TRUE;
    const int w = static_cast<int>(wl), h = static_cast<int>(hl);

    CompositeClip(*dc);
    const RECT& box = dc->compositeBox;
    const int j0 = std::max(0, box.top - rc.top);
    const int j1 = std::min(h, box.bottom - rc.top);
    if (j0 >= j1 || rc.right <= box.left || rc.left >= box.right) return TRUE;

    const EllipseMask* mask = CachedMask(w, h);
    // An inside without brush (a null brush) must be left alone, so only filled dots
    // can be copied from a template.
    if (dc->compositeIsBox && mask && hasBrush && w <= kMaxTemplateSide && h <= kMaxTemplateSide) {
        // The common case, a memory DC clipped to its bitmap: each row of the figure is
        // copied from a prepared dot, clamped to the one clip box.
        const DotTemplate& t = TemplateFor(*mask, hasPen, pen, hasBrush, brush);
        std::uint32_t* const pixels = dc->surface->Pixels();
        const std::size_t stride = static_cast<std::size_t>(dc->surface->Width());
        const int clipLeft = box.left - rc.left, clipRight = box.right - rc.left;
        for (int j = j0; j < j1; ++j) {
            const EllipseRow& r = mask->rows[static_cast<std::size_t>(j)];
            const int a = std::max(r.x0, clipLeft), b = std::min(r.x1, clipRight);
            if (a >= b) continue;
            CopyPixels(pixels + static_cast<std::size_t>(rc.top + j) * stride + rc.left + a,
                       &t.pixels[static_cast<std::size_t>(j) * w + a], b - a);
        }
        return TRUE;
    }
    for (int j = j0; j < j1; ++j) {
        const EllipseRow r = mask ? mask->rows[static_cast<std::size_t>(j)] : MakeRow(w, h, j);
        if (r.x0 >= r.x1) continue;
        const int y = rc.top + j;
        if (!hasPen) {
            FillSpan(*dc, y, rc.left + r.x0, rc.left + r.x1, brush);
            continue;
        }
        if (r.in0 >= r.in1) {
            FillSpan(*dc, y, rc.left + r.x0, rc.left + r.x1, pen);
            continue;
        }
        FillSpan(*dc, y, rc.left + r.x0, rc.left + r.in0, pen);
        if (hasBrush) FillSpan(*dc, y, rc.left + r.in0, rc.left + r.in1, brush);
        FillSpan(*dc, y, rc.left + r.in1, rc.left + r.x1, pen);
    }
    return TRUE;
}

BOOL WINAPI MoveToEx(HDC hdc, int x, int y, LPPOINT lppt) {
    DcData* dc = DrawableDc(hdc);
    if (!dc) return FALSE;
    if (lppt) *lppt = dc->state.penPos;
    dc->state.penPos = POINT{x, y};
    return TRUE;
}

BOOL WINAPI LineTo(HDC hdc, int x, int y) {
    DcData* dc = DrawableDc(hdc);
    if (!dc) return FALSE;
    std::uint32_t pen;
    if (dc->surface && PenPixel(*dc, &pen)) {
        DrawLine(*dc, ToSurface(*dc, dc->state.penPos.x, dc->state.penPos.y), ToSurface(*dc, x, y), pen);
    }
    dc->state.penPos = POINT{x, y};
    return TRUE;
}

BOOL WINAPI Polyline(HDC hdc, CONST POINT* apt, int cpt) {
    DcData* dc = DrawableDc(hdc);
    if (!dc) return FALSE;
    if (!apt || cpt < 2) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    std::uint32_t pen;
    if (!dc->surface || !PenPixel(*dc, &pen)) return TRUE;
    for (int i = 1; i < cpt; ++i) {
        DrawLine(*dc, ToSurface(*dc, apt[i - 1].x, apt[i - 1].y), ToSurface(*dc, apt[i].x, apt[i].y), pen);
    }
    return TRUE;
}

COLORREF WINAPI SetPixel(HDC hdc, int x, int y, COLORREF color) {
    DcData* dc = DrawableDc(hdc);
    if (!dc || !dc->surface) return CLR_INVALID;
    const POINT p = ToSurface(*dc, x, y);
    const std::uint32_t pixel = ToPixel(*dc, color);
    if (!CompositeClip(*dc).Contains(p.x, p.y)) return CLR_INVALID;
    Row(*dc->surface, p.y)[p.x] = pixel;
    return FromPixel(pixel);
}

COLORREF WINAPI GetPixel(HDC hdc, int x, int y) {
    DcData* dc = DrawableDc(hdc);
    if (!dc || !dc->surface) return CLR_INVALID;
    const POINT p = ToSurface(*dc, x, y);
    if (!CompositeClip(*dc).Contains(p.x, p.y)) return CLR_INVALID;
    return FromPixel(Row(*dc->surface, p.y)[p.x]);
}
