// Ellipse: the figure GDI traces for a box, cached by size, and painted row by row.
//
// GDI's rules: a shape's bounding box excludes its right and bottom edges, the 1-pixel
// pen is drawn inside the box, and the brush fills what the pen leaves. Without a pen
// the figure is one pixel smaller to the right and bottom.
#include "gdi/dot_batch.h"
#include "gdi/raster.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <unordered_map>
#include <vector>

namespace winapi::gdi {
namespace {

struct Span {
    int x0 = 0, x1 = 0;
};

// The figure's span in rows [first, first + out.size()) of a w x h box, w and h at least 3.
//
// The outline is traced as GDI traces it: an integer midpoint walk over the ellipse
// inscribed in the box's pixels (from the centre of the leftmost pixel to the centre of
// the rightmost one), starting at the middle row of the left edge and moving out one
// row at a time, and in one column at a time, as the error term calls for. The walk
// ends when it reaches the middle column, so very narrow ellipses stop short of the
// box's top and bottom: GDI leaves those tips out too. The upper half mirrors the
// lower, and the right half the left.
template <typename Int>
void TraceFigure(int w, int h, int first, std::vector<Span>& out) {
    const Int a = w - 1, b = h - 1, odd = b & 1;
    Int dx = 4 * (1 - a) * b * b, dy = 4 * (odd + 1) * a * a;
    Int err = dx + dy + odd * a * a;
    const Int stepY = 8 * a * a, stepX = 8 * b * b;
    // The walk visits the lower half's rows in order (mirrored, they are the upper
    // half's), each first at its outermost pixel; only the rows asked for are kept, and
    // the walk stops past the last of them.
    const int last = first + static_cast<int>(out.size()) - 1;
    const int highest = std::max(std::max(first, h - 1 - first), std::max(last, h - 1 - last));
    int row = h / 2, left = 0, right = w - 1;
    int recorded = row - 1;
    while (left <= right && row <= highest) {
        if (row > recorded) {
            recorded = row;
            for (int r : {row, h - 1 - row}) {
                if (r >= first && r <= last && r >= 0 && r < h) {
                    out[static_cast<std::size_t>(r - first)] = Span{left, right + 1};
                }
            }
        }
        const Int e2 = 2 * err;
        if (e2 <= dy) {
            ++row;
            dy += stepY;
            err += dy;
        }
        if (e2 >= dx) {
            ++left;
            --right;
            dx += stepX;
            err += dx;
        }
    }
}

// Beyond any screen the walk would cost seconds per call (it takes a step per row and
// per column), so boxes larger than this on a side take the pixels whose centres lie
// inside the ellipse that touches the box's outer edges: the same figure to within a
// pixel at a few rows, found in constant time per row.
constexpr int kMaxTracedSide = 1 << 16;

Span GeometricRow(int w, int h, int j) {
    const double cx = (w - 1) / 2.0, cy = (h - 1) / 2.0;
    const double rx = w / 2.0, ry = h / 2.0;
    const double dy = (j - cy) / ry;
    const double t = 1.0 - dy * dy;
    if (t < 0) {
        return Span{};
    }
    const double half = rx * std::sqrt(t) + 1e-9;
    const int x0 = std::max(0, static_cast<int>(std::ceil(cx - half)));
    const int x1 = std::min(w, static_cast<int>(std::floor(cx + half)) + 1);
    return x1 > x0 ? Span{x0, x1} : Span{};
}

// The figure's spans for rows [first, first + out.size()) of a w x h box; rows that the
// figure does not reach get empty spans.
void FigureSpans(int w, int h, int first, std::vector<Span>& out) {
    std::fill(out.begin(), out.end(), Span{});
    if (w <= 0 || h <= 0 || out.empty()) {
        return;
    }
    for (std::size_t i = 0; i < out.size(); ++i) {
        const int r = first + static_cast<int>(i);
        if (r < 0 || r >= h) {
            continue;
        }
        if (w <= 2 || h <= 2) {
            out[i] = Span{0, w};  // too thin for a curve: GDI fills the whole box
        } else if (w > kMaxTracedSide || h > kMaxTracedSide) {
            out[i] = GeometricRow(w, h, r);
        }
    }
    // 64-bit error terms hold every traced box: their largest terms stay below 2^54.
    if (w > 2 && h > 2 && w <= kMaxTracedSide && h <= kMaxTracedSide) {
        TraceFigure<long long>(w, h, first, out);
    }
}

// Row j of a w x h figure with its neighbours' spans: the pen covers every pixel of the
// figure that has a 4-neighbour outside it, which gives a closed 1-pixel outline.
EllipseRow MakeRow(const Span& up, const Span& here, const Span& down) {
    EllipseRow r;
    r.x0 = here.x0;
    r.x1 = here.x1;
    if (r.x0 >= r.x1) {
        return r;
    }
    r.in0 = std::max({r.x0 + 1, up.x0, down.x0});
    r.in1 = std::min({r.x1 - 1, up.x1, down.x1});
    if (up.x0 >= up.x1 || down.x0 >= down.x1 || r.in1 <= r.in0) {
        r.in0 = r.in1 = r.x1;
    }
    return r;
}

// Rows [j0, j1) of a w x h ellipse.
void EllipseRows(int w, int h, int j0, int j1, std::vector<EllipseRow>& rows) {
    std::vector<Span> spans(static_cast<std::size_t>(j1 - j0 + 2));
    FigureSpans(w, h, j0 - 1, spans);
    rows.resize(static_cast<std::size_t>(j1 - j0));
    for (int j = j0; j < j1; ++j) {
        const std::size_t i = static_cast<std::size_t>(j - j0);
        rows[i] = MakeRow(spans[i], spans[i + 1], spans[i + 2]);
    }
}

struct EllipseMask {
    int w = 0, h = 0;
    std::vector<EllipseRow> rows;
};

// Dots are drawn by the thousand at one size, so masks are cached by box size.
// The mask used last, which Ellipse tries first (see there).
const EllipseMask* g_lastMask = nullptr;

const EllipseMask* CachedMask(int w, int h) {
    constexpr int kMaxCachedSide = 512;
    constexpr std::size_t kMaxEntries = 256;
    if (w > kMaxCachedSide || h > kMaxCachedSide) {
        return nullptr;
    }
    static std::unordered_map<std::uint32_t, EllipseMask> cache;
    const EllipseMask*& last = g_lastMask;
    if (last && last->w == w && last->h == h) {
        return last;
    }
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
        EllipseRows(w, h, 0, h, m.rows);
        it = cache.emplace(key, std::move(m)).first;
    }
    last = &it->second;
    return last;
}

// Row r of a figure clipped to [a, b) (box coordinates) on surface row `row`, the box's
// left edge at `left`: the pen's pixels around the brush's inside, or the brush alone
// without a pen.
MIREL_GDI_INLINE void StampRow(std::uint32_t* row, int left, const EllipseRow& r, int a, int b, bool hasPen,
                               std::uint32_t pen, std::uint32_t brush) {
    std::uint32_t* const at = row + (left + a);  // the first pixel written, inside the row
    if (!hasPen) {
        FillRun(at, b - a, brush);
        return;
    }
    const int in0 = std::clamp(r.in0, a, b), in1 = std::clamp(r.in1, in0, b);
    FillRun(at + (in0 - a), in1 - in0, brush);
    FillRun(at, in0 - a, pen);
    FillRun(at + (in1 - a), b - in1, pen);
}

// Rows [j0, j1) of a filled figure whose box is at (left, top) on the DC's surface,
// clipped to the DC's one clip box.
MIREL_GDI_INLINE void StampFigure(DcData& dc, const EllipseMask& mask, int left, int top, int j0, int j1, bool hasPen,
                                  std::uint32_t pen, std::uint32_t brush) {
    const RECT& box = dc.compositeBox;
    std::uint32_t* const pixels = dc.surface->Pixels();
    const std::size_t stride = static_cast<std::size_t>(dc.surface->Width());
    const int clipLeft = box.left - left, clipRight = box.right - left;
    if (clipLeft <= 0 && clipRight >= mask.w) {
        // No column is clipped, as for nearly every dot: each row is its figure in the
        // pen's colour with the inside written over it, two or three overlapping
        // stores each and no clamping.
        const std::uint32_t outline = hasPen ? pen : brush;
        for (int j = j0; j < j1; ++j) {
            const EllipseRow& r = mask.rows[static_cast<std::size_t>(j)];
            std::uint32_t* const row = pixels + static_cast<std::size_t>(top + j) * stride + left;
            FillRun(row + r.x0, r.x1 - r.x0, outline);
            if (hasPen && r.in1 > r.in0) {
                FillRun(row + r.in0, r.in1 - r.in0, brush);
            }
        }
        return;
    }
    for (int j = j0; j < j1; ++j) {
        const EllipseRow& r = mask.rows[static_cast<std::size_t>(j)];
        const int a = std::max(r.x0, clipLeft), b = std::min(r.x1, clipRight);
        if (a >= b) {
            continue;
        }
        StampRow(pixels + static_cast<std::size_t>(top + j) * stride, left, r, a, b, hasPen, pen, brush);
    }
}

// Every case of Ellipse; see there for the one it takes first.
[[gnu::noinline]] BOOL DrawEllipse(HDC hdc, int left, int top, int right, int bottom) {
    DcData* dc = DrawableDc(hdc);
    if (!dc) {
        return FALSE;
    }
    if (!dc->surface) {
        return TRUE;
    }
    RECT rc = ToSurface(*dc, Normalised(left, top, right, bottom));
    std::uint32_t pen = 0, brush = 0;
    const bool hasPen = PenPixel(*dc, &pen);
    const bool hasBrush = SelectedBrushPixel(*dc, &brush);
    const long long wl = static_cast<long long>(rc.right) - rc.left;
    const long long hl = static_cast<long long>(rc.bottom) - rc.top;
    if (wl <= 0 || hl <= 0 || (!hasPen && !hasBrush)) {
        return TRUE;
    }
    // Boxes beyond 2^27 are outside what GDI accepts anyway.
    if (wl > (1 << 27) || hl > (1 << 27)) {
        return TRUE;
    }
    // Boxes too thin for a curve: with a pen GDI paints the whole box in the pen's
    // colour (a single pixel not at all); without one it fills the box less its right
    // column and bottom row with the brush, as it does for rectangles.
    if (wl <= 2 || hl <= 2) {
        if (hasPen) {
            if (wl > 1 || hl > 1) {
                FillBox(*dc, rc, pen);
            }
        } else {
            FillBox(*dc, RECT{rc.left, rc.top, rc.right - 1, rc.bottom - 1}, brush);
        }
        return TRUE;
    }
    const int w = static_cast<int>(wl), h = static_cast<int>(hl);

    CompositeClip(*dc);
    const RECT& box = dc->compositeBox;
    const int j0 = std::max(0, box.top - rc.top);
    const int j1 = std::min(h, box.bottom - rc.top);
    if (j0 >= j1 || rc.right <= box.left || rc.left >= box.right) {
        return TRUE;
    }

    const EllipseMask* mask = CachedMask(w, h);
    // An inside without brush (a null brush) must be left alone, so only filled dots
    // are stamped row by row here.
    if (dc->compositeIsBox && mask && hasBrush) {
        // A memory DC clipped to its bitmap: the dot waits with the others like it, or
        // each row of the figure is clamped to the one clip box and written out.
        if (DeferDot(*dc->surface, box, w, h, mask->rows.data(), hasPen, pen, rc.left, rc.top, brush)) {
            ClaimDots(*dc, hdc);
        } else {
            StampFigure(*dc, *mask, rc.left, rc.top, j0, j1, hasPen, pen, brush);
        }
        return TRUE;
    }
    std::vector<EllipseRow> uncached;
    if (!mask) {
        EllipseRows(w, h, j0, j1, uncached);
    }
    for (int j = j0; j < j1; ++j) {
        const EllipseRow& r =
            mask ? mask->rows[static_cast<std::size_t>(j)] : uncached[static_cast<std::size_t>(j - j0)];
        if (r.x0 >= r.x1) {
            continue;
        }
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
        if (hasBrush) {
            FillSpan(*dc, y, rc.left + r.in0, rc.left + r.in1, brush);
        }
        FillSpan(*dc, y, rc.left + r.in1, rc.left + r.x1, pen);
    }
    return TRUE;
}

// The second try of Ellipse: a dot of the last figure's size, on a DC clipped to one
// box whose clip is up to date, or else the general way. Apart from the first, so that
// the first keeps to few registers.
[[gnu::noinline]] BOOL EllipseAtLength(DcData* dc, HDC hdc, int left, int top, int right, int bottom) {
    const EllipseMask* mask = g_lastMask;
    if (dc && dc->surface && mask && !dc->compositeDirty && dc->compositeIsBox &&
        dc->state.brushValue.style != BS_NULL && static_cast<long long>(right) - left == mask->w &&
        static_cast<long long>(bottom) - top == mask->h) {
        const RECT& box = dc->compositeBox;
        const long long x = static_cast<long long>(left) + dc->state.viewportOrg.x + dc->origin.x;
        const long long y = static_cast<long long>(top) + dc->state.viewportOrg.y + dc->origin.y;
        const long long j0 = std::max(0LL, box.top - y), j1 = std::min<long long>(mask->h, box.bottom - y);
        if (j0 >= j1 || x + mask->w <= box.left || x >= box.right) {
            return TRUE;
        }
        std::uint32_t pen = 0, brush = 0;
        const bool hasPen = PenPixel(*dc, &pen);
        (void)SelectedBrushPixel(*dc, &brush);
        if (DeferDot(*dc->surface, box, mask->w, mask->h, mask->rows.data(), hasPen, pen, static_cast<int>(x),
                     static_cast<int>(y), brush)) {
            ClaimDots(*dc, hdc);
        } else {
            StampFigure(*dc, *mask, static_cast<int>(x), static_cast<int>(y), static_cast<int>(j0),
                        static_cast<int>(j1), hasPen, pen, brush);
        }
        return TRUE;
    }
    return DrawEllipse(hdc, left, top, right, bottom);
}

}  // namespace
}  // namespace winapi::gdi

using namespace winapi;
using namespace winapi::gdi;

BOOL WINAPI Ellipse(HDC hdc, int left, int top, int right, int bottom) {
    // A trail's dot first, on the DC whose dots went into the dot batch last with
    // nothing changed since (see gdi/dot_batch.h): only the brush and the place are new,
    // and the dot is noted for the batch to paint. A frame draws a million of these, so
    // this way keeps to a few tests of values at hand. Anything else takes the general
    // way.
    DotBatch& b = g_dots;
    if (hdc == g_dotOwnerHandle && hdc != nullptr && static_cast<long long>(right) - left == b.w &&
        static_cast<long long>(bottom) - top == b.h && b.count < kDotsPerBatch) {
        const BrushData& brush = g_dotOwner->state.brushValue;
        if (brush.style != BS_NULL && brush.sysColourIndex != -2) {
            const long long x = left + b.dx, y = top + b.dy;
            if (x >= b.xFrom && x <= b.xTo && y >= b.yFrom && y <= b.yTo) {
                // 0x00BBGGRR to 0x00RRGGBB.
                const std::uint32_t pixel = __builtin_bswap32(brush.colour) >> 8;
                b.dots[b.count++] = DeferredDot{static_cast<std::int16_t>(x), static_cast<std::int16_t>(y), pixel};
            }
            return TRUE;
        }
    }
    return EllipseAtLength(GetDc(hdc), hdc, left, top, right, bottom);
}
