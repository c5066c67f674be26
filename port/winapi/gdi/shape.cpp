// Filled shapes and lines: FillRect, Rectangle, lines and single pixels (Ellipse has a
// file of its own).
//
// GDI's rules: a shape's bounding box excludes its right and bottom edges, the 1-pixel
// pen is drawn inside the box, and the brush fills what the pen leaves. Without a pen
// the figure is one pixel smaller to the right and bottom.
#include "gdi/raster.h"

#include <algorithm>
#include <cstdlib>

namespace winapi::gdi {

void FillSpan(DcData& dc, int y, int x0, int x1, std::uint32_t pixel) {
    Surface& s = *dc.surface;
    ForEachClippedSpan(dc, y, x0, x1,
                       [&](int row, int a, int b) { std::fill(Row(s, row) + a, Row(s, row) + b, pixel); });
}

void FillBox(DcData& dc, const RECT& rc, std::uint32_t pixel) {
    if (!dc.surface) {
        return;
    }
    Surface& s = *dc.surface;
    // Clearing the whole surface (a frame's background) is only noted.
    const RECT& box = (CompositeClip(dc), dc.compositeBox);
    if (dc.compositeIsBox && box.left == 0 && box.top == 0 && box.right == s.Width() && box.bottom == s.Height() &&
        rc.left <= 0 && rc.top <= 0 && rc.right >= s.Width() && rc.bottom >= s.Height()) {
        s.FillAll(pixel);
        return;
    }
    ForEachClippedBox(dc, rc, [&](const RECT& r) {
        for (int y = r.top; y < r.bottom; ++y) {
            FillPixels(Row(s, y) + r.left, static_cast<std::size_t>(r.right - r.left), pixel);
        }
    });
}

void InvertBox(DcData& dc, const RECT& rc) {
    if (!dc.surface) {
        return;
    }
    Surface& s = *dc.surface;
    ForEachClippedBox(dc, rc, [&](const RECT& r) {
        for (int y = r.top; y < r.bottom; ++y) {
            std::uint32_t* p = Row(s, y);
            for (int x = r.left; x < r.right; ++x) {
                p[x] = ~p[x] & 0x00FFFFFFu;
            }
        }
    });
}

namespace {

long long FloorDiv(long long a, long long b) {
    const long long q = a / b;
    return (a % b != 0 && ((a < 0) != (b < 0))) ? q - 1 : q;
}

// Bresenham from a to b, excluding b, as LineTo draws. Each step moves one pixel along
// the major axis, and after i steps the minor axis has moved
//     floor((2 * minor * i - major) / (2 * major)) + 1
// pixels (major and minor being the line's extents), which is what stepping the error
// term one pixel at a time gives. So only the steps whose major coordinate lies inside
// the clip box are visited: a line with far-away ends costs what its visible part costs,
// not a step for each of up to half a billion pixels.
void DrawLine(DcData& dc, POINT a, POINT b, std::uint32_t pixel) {
    const RECT& box = (CompositeClip(dc), dc.compositeBox);
    const long long dx = std::llabs(static_cast<long long>(b.x) - a.x);
    const long long dy = std::llabs(static_cast<long long>(b.y) - a.y);
    const int sx = a.x < b.x ? 1 : -1, sy = a.y < b.y ? 1 : -1;
    const bool xMajor = dx >= dy;
    const long long major = xMajor ? dx : dy, minor = xMajor ? dy : dx;
    if (major == 0) {
        return;
    }
    // The steps i (0 <= i < major) whose major coordinate start + step * i is in the box.
    const long long start = xMajor ? a.x : a.y;
    const int step = xMajor ? sx : sy;
    const long long low = xMajor ? box.left : box.top, high = (xMajor ? box.right : box.bottom) - 1;
    long long first = step > 0 ? low - start : start - high;
    long long last = step > 0 ? high - start : start - low;
    first = std::max(first, 0LL);
    last = std::min(last, major - 1);
    for (long long i = first; i <= last; ++i) {
        const long long moved = FloorDiv(2 * minor * i - major, 2 * major) + 1;
        const long long x = a.x + sx * (xMajor ? i : moved);
        const long long y = a.y + sy * (xMajor ? moved : i);
        if (y >= box.top && y < box.bottom && x >= box.left && x < box.right) {
            FillSpan(dc, static_cast<int>(y), static_cast<int>(x), static_cast<int>(x) + 1, pixel);
        }
    }
}

}  // namespace
}  // namespace winapi::gdi

using namespace winapi;
using namespace winapi::gdi;

int WINAPI FillRect(HDC hDC, CONST RECT* lprc, HBRUSH hbr) {
    DcData* dc = DrawableDc(hDC);
    if (!dc || !lprc) {
        return 0;
    }
    std::uint32_t pixel;
    if (!BrushPixel(*dc, hbr, &pixel)) {
        SetLastError(ERROR_INVALID_HANDLE);
        return 0;
    }
    const RECT& r = *lprc;
    FillBox(*dc,
            ToSurface(*dc, SignedBlock(r.left, r.top, static_cast<long long>(r.right) - r.left,
                                       static_cast<long long>(r.bottom) - r.top)),
            pixel);
    return 1;
}

BOOL WINAPI Rectangle(HDC hdc, int left, int top, int right, int bottom) {
    DcData* dc = DrawableDc(hdc);
    if (!dc) {
        return FALSE;
    }
    RECT rc = ToSurface(*dc, Normalised(left, top, right, bottom));
    std::uint32_t pen = 0, brush = 0;
    const bool hasPen = PenPixel(*dc, &pen);
    const bool hasBrush = SelectedBrushPixel(*dc, &brush);
    if (!hasPen) {
        if (hasBrush) {
            FillBox(*dc, RECT{rc.left, rc.top, rc.right - 1, rc.bottom - 1}, brush);
        }
        return TRUE;
    }
    // With a pen, GDI draws nothing for a box of a single pixel.
    if (rc.right - rc.left < 1 || rc.bottom - rc.top < 1 || (rc.right - rc.left == 1 && rc.bottom - rc.top == 1)) {
        return TRUE;
    }
    if (hasBrush) {
        FillBox(*dc, RECT{rc.left + 1, rc.top + 1, rc.right - 1, rc.bottom - 1}, brush);
    }
    FillBox(*dc, RECT{rc.left, rc.top, rc.right, rc.top + 1}, pen);
    FillBox(*dc, RECT{rc.left, rc.bottom - 1, rc.right, rc.bottom}, pen);
    FillBox(*dc, RECT{rc.left, rc.top + 1, rc.left + 1, rc.bottom - 1}, pen);
    FillBox(*dc, RECT{rc.right - 1, rc.top + 1, rc.right, rc.bottom - 1}, pen);
    return TRUE;
}

BOOL WINAPI MoveToEx(HDC hdc, int x, int y, LPPOINT lppt) {
    DcData* dc = DrawableDc(hdc);
    if (!dc) {
        return FALSE;
    }
    if (lppt) {
        *lppt = dc->state.penPos;
    }
    dc->state.penPos = POINT{x, y};
    return TRUE;
}

BOOL WINAPI LineTo(HDC hdc, int x, int y) {
    DcData* dc = DrawableDc(hdc);
    if (!dc) {
        return FALSE;
    }
    std::uint32_t pen;
    if (dc->surface && PenPixel(*dc, &pen)) {
        DrawLine(*dc, ToSurface(*dc, dc->state.penPos.x, dc->state.penPos.y), ToSurface(*dc, x, y), pen);
    }
    dc->state.penPos = POINT{x, y};
    return TRUE;
}

BOOL WINAPI Polyline(HDC hdc, CONST POINT* apt, int cpt) {
    DcData* dc = DrawableDc(hdc);
    if (!dc) {
        return FALSE;
    }
    if (!apt || cpt < 2) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    std::uint32_t pen;
    if (!dc->surface || !PenPixel(*dc, &pen)) {
        return TRUE;
    }
    for (int i = 1; i < cpt; ++i) {
        DrawLine(*dc, ToSurface(*dc, apt[i - 1].x, apt[i - 1].y), ToSurface(*dc, apt[i].x, apt[i].y), pen);
    }
    return TRUE;
}

COLORREF WINAPI SetPixel(HDC hdc, int x, int y, COLORREF color) {
    DcData* dc = DrawableDc(hdc);
    if (!dc || !dc->surface) {
        return CLR_INVALID;
    }
    const POINT p = ToSurface(*dc, x, y);
    const std::uint32_t pixel = ToPixel(*dc, color);
    if (!CompositeClip(*dc).Contains(p.x, p.y)) {
        return CLR_INVALID;
    }
    Row(*dc->surface, p.y)[p.x] = pixel;
    return FromPixel(pixel);
}

COLORREF WINAPI GetPixel(HDC hdc, int x, int y) {
    DcData* dc = DrawableDc(hdc);
    if (!dc || !dc->surface) {
        return CLR_INVALID;
    }
    const POINT p = ToSurface(*dc, x, y);
    if (!CompositeClip(*dc).Contains(p.x, p.y)) {
        return CLR_INVALID;
    }
    return FromPixel(Row(*dc->surface, p.y)[p.x]);
}
