// The drawing helpers of user32 that controls are painted with: FrameRect,
// InvertRect, DrawFocusRect and DrawEdge.
#include "gdi/raster.h"

using namespace winapi;
using namespace winapi::gdi;

// Draws a one-pixel frame in the brush's colour as four strips. The side strips cover only the
// rows between the top and bottom strips. Returns 0 when the DC, the rectangle or the brush's
// colour cannot be had.
int WINAPI FrameRect(HDC hDC, CONST RECT* lprc, HBRUSH hbr) {
    DcData* dc = GetDc(hDC);
    COLORREF colour;
    if (!dc || !lprc || !BrushColour(*dc, hbr, &colour)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    const RECT r = ToSurface(*dc, *lprc);
    // A rectangle that is empty after mapping to the surface draws nothing but still counts as
    // success.
    if (r.right <= r.left || r.bottom <= r.top) {
        return 1;
    }
    const std::uint32_t p = ToPixel(*dc, colour);
    FillBox(*dc, RECT{r.left, r.top, r.right, r.top + 1}, p);
    FillBox(*dc, RECT{r.left, r.bottom - 1, r.right, r.bottom}, p);
    FillBox(*dc, RECT{r.left, r.top + 1, r.left + 1, r.bottom - 1}, p);
    FillBox(*dc, RECT{r.right - 1, r.top + 1, r.right, r.bottom - 1}, p);
    return 1;
}

// Inverts every pixel of the rectangle once, so a second call with the same rectangle restores it.
BOOL WINAPI InvertRect(HDC hDC, CONST RECT* lprc) {
    DcData* dc = GetDc(hDC);
    if (!dc || !lprc) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    InvertBox(*dc, ToSurface(*dc, *lprc));
    return TRUE;
}

BOOL WINAPI DrawFocusRect(HDC hDC, CONST RECT* lprc) {
    DcData* dc = GetDc(hDC);
    if (!dc || !lprc) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    // A dotted frame drawn by inverting every other pixel, so that drawing it twice
    // removes it again.
    const RECT r = ToSurface(*dc, *lprc);
    // An empty rectangle draws nothing, so every pixel touched below lies inside it.
    if (r.right <= r.left || r.bottom <= r.top) {
        return TRUE;
    }
    auto dot = [&](int x, int y) { InvertBox(*dc, RECT{x, y, x + 1, y + 1}); };
    // The top and bottom rows get dots at every second column from the left edge. For a 5×3
    // rectangle at the origin, that is x = 0, 2 and 4 on rows 0 and 2.
    for (int x = r.left; x < r.right; x += 2) {
        dot(x, r.top);
        // A rectangle one pixel high has the same top and bottom row, and inverting that row twice
        // would erase it.
        if (r.bottom - 1 > r.top) {
            dot(x, r.bottom - 1);
        }
    }
    // The side columns start two rows down and stop above the bottom row, so the corners the row
    // loop already inverted are not flipped back. For a 5×3 rectangle this loop draws nothing.
    for (int y = r.top + 2; y < r.bottom - 1; y += 2) {
        dot(r.left, y);
        if (r.right - 1 > r.left) {
            dot(r.right - 1, y);
        }
    }
    return TRUE;
}

namespace {

// One ring of a 3-D edge: the top-left and the bottom-right lines.
void EdgeRing(DcData& dc, RECT& r, COLORREF topLeft, COLORREF bottomRight, UINT flags) {
    // The bottom and right lines run the full length. The top and left lines stop one short where
    // those lines exist, so the shared corners keep the bottom-right colour.
    const std::uint32_t tl = ToPixel(dc, topLeft), br = ToPixel(dc, bottomRight);
    if (flags & BF_BOTTOM) {
        FillBox(dc, RECT{r.left, r.bottom - 1, r.right, r.bottom}, br);
    }
    if (flags & BF_RIGHT) {
        FillBox(dc, RECT{r.right - 1, r.top, r.right, r.bottom}, br);
    }
    if (flags & BF_TOP) {
        FillBox(dc, RECT{r.left, r.top, r.right - ((flags & BF_RIGHT) ? 1 : 0), r.top + 1}, tl);
    }
    if (flags & BF_LEFT) {
        FillBox(dc, RECT{r.left, r.top, r.left + 1, r.bottom - ((flags & BF_BOTTOM) ? 1 : 0)}, tl);
    }
    // Shrinks the rectangle on each side drawn, so the next ring, or the BF_MIDDLE fill, lies
    // inside this one.
    if (flags & BF_LEFT) {
        ++r.left;
    }
    if (flags & BF_TOP) {
        ++r.top;
    }
    if (flags & BF_RIGHT) {
        --r.right;
    }
    if (flags & BF_BOTTOM) {
        --r.bottom;
    }
}

}  // namespace

// The outer ring is drawn before the inner one, each shrinking r. Where both the raised and sunken
// bits of a ring are set, raised wins through the else-if.
BOOL WINAPI DrawEdge(HDC hdc, LPRECT qrc, UINT edge, UINT grfFlags) {
    DcData* dc = GetDc(hdc);
    if (!dc || !qrc) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    RECT r = ToSurface(*dc, *qrc);
    const UINT outer = edge & BDR_OUTER, inner = edge & BDR_INNER;
    if (grfFlags & BF_MONO) {
        if (outer) {
            EdgeRing(*dc, r, GetSysColor(COLOR_WINDOWFRAME), GetSysColor(COLOR_WINDOWFRAME), grfFlags);
        }
        if (inner) {
            EdgeRing(*dc, r, GetSysColor(COLOR_WINDOW), GetSysColor(COLOR_WINDOW), grfFlags);
        }
    } else if (grfFlags & BF_FLAT) {
        if (outer) {
            EdgeRing(*dc, r, GetSysColor(COLOR_3DSHADOW), GetSysColor(COLOR_3DSHADOW), grfFlags);
        }
        if (inner) {
            EdgeRing(*dc, r, GetSysColor(COLOR_3DFACE), GetSysColor(COLOR_3DFACE), grfFlags);
        }
    } else {
        if (outer & BDR_RAISEDOUTER) {
            EdgeRing(*dc, r, GetSysColor(COLOR_3DLIGHT), GetSysColor(COLOR_3DDKSHADOW), grfFlags);
        } else if (outer & BDR_SUNKENOUTER) {
            EdgeRing(*dc, r, GetSysColor(COLOR_3DSHADOW), GetSysColor(COLOR_3DHIGHLIGHT), grfFlags);
        }
        if (inner & BDR_RAISEDINNER) {
            EdgeRing(*dc, r, GetSysColor(COLOR_3DHIGHLIGHT), GetSysColor(COLOR_3DSHADOW), grfFlags);
        } else if (inner & BDR_SUNKENINNER) {
            EdgeRing(*dc, r, GetSysColor(COLOR_3DDKSHADOW), GetSysColor(COLOR_3DLIGHT), grfFlags);
        }
    }
    if (grfFlags & BF_MIDDLE) {
        FillBox(*dc, r, ToPixel(*dc, GetSysColor(COLOR_3DFACE)));
    }
    // Writes the shrunk rectangle back in the caller's coordinates, shifted by the
    // logical-to-surface offset of the left and top. For example, a left of 10 that maps to 15
    // gives ox = -5, and a surface left of 17 after two rings becomes 12.
    if (grfFlags & BF_ADJUST) {
        const LONG ox = qrc->left - ToSurface(*dc, *qrc).left, oy = qrc->top - ToSurface(*dc, *qrc).top;
        *qrc = RECT{r.left + ox, r.top + oy, r.right + ox, r.bottom + oy};
    }
    return TRUE;
}
