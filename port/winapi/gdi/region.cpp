// Region objects and the DC clip region. A DC's clip region is kept in device
// coordinates, as on Windows; drawing sees it intersected with the surface and, for a
// window DC, with the window's visible region.
#include "gdi/raster.h"

using namespace winapi;
using namespace winapi::gdi;

namespace {

// Looks the handle up as a region; every caller treats null as a bad handle.
RegionData* RegionOf(HRGN h) { return Get<RegionData>(h, Kind::Region); }

// "Everything" for a DC without a clip region: GDI's coordinate range.
Rgn Everything() { return Rgn(-(1 << 27), -(1 << 27), 1 << 27, 1 << 27); }

// Reports the shape of the composite clip, which is the clip that drawing uses, not just the DC's
// own clip region.
int ClipComplexity(DcData& dc) { return CompositeClip(dc).Complexity(); }

}  // namespace

HRGN WINAPI CreateRectRgn(int x1, int y1, int x2, int y2) {
    auto data = std::make_unique<RegionData>();
    // Normalised swaps reversed corners, so (10,10,0,0) gives the same region as (0,0,10,10). A
    // zero width or height gives an empty region.
    data->rgn.SetRect(Normalised(x1, y1, x2, y2));
    return static_cast<HRGN>(Allocate(Kind::Region, std::move(data)));
}

HRGN WINAPI CreateRectRgnIndirect(CONST RECT* lprect) {
    if (!lprect) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    return CreateRectRgn(lprect->left, lprect->top, lprect->right, lprect->bottom);
}

BOOL WINAPI SetRectRgn(HRGN hrgn, int left, int top, int right, int bottom) {
    RegionData* r = RegionOf(hrgn);
    if (!r) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    r->rgn.SetRect(Normalised(left, top, right, bottom));
    return TRUE;
}

int WINAPI CombineRgn(HRGN hrgnDst, HRGN hrgnSrc1, HRGN hrgnSrc2, int iMode) {
    RegionData* dst = RegionOf(hrgnDst);
    RegionData* a = RegionOf(hrgnSrc1);
    // RGN_COPY uses only the first source, so hrgnSrc2 may be null in that mode.
    RegionData* b = iMode == RGN_COPY ? a : RegionOf(hrgnSrc2);
    if (!dst || !a || !b || iMode < RGN_AND || iMode > RGN_COPY) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return ERROR;
    }
    // Working on a copy leaves dst untouched until the result is complete, and lets dst be the
    // same handle as either source.
    Rgn result(a->rgn);
    switch (iMode) {
    case RGN_AND: result.Intersect(b->rgn); break;
    case RGN_OR: result.Union(b->rgn); break;
    case RGN_XOR: result.Xor(b->rgn); break;
    case RGN_DIFF: result.Subtract(b->rgn); break;
    default: break;
    }
    dst->rgn = result;
    return dst->rgn.Complexity();
}

int WINAPI OffsetRgn(HRGN hrgn, int x, int y) {
    RegionData* r = RegionOf(hrgn);
    if (!r) {
        return ERROR;
    }
    r->rgn.Translate(x, y);
    return r->rgn.Complexity();
}

int WINAPI GetRgnBox(HRGN hrgn, LPRECT lprc) {
    RegionData* r = RegionOf(hrgn);
    if (!r || !lprc) {
        return ERROR;
    }
    *lprc = r->rgn.Extents();
    // An empty region yields an all-zero rectangle and NULLREGION.
    return r->rgn.Complexity();
}

BOOL WINAPI PtInRegion(HRGN hrgn, int x, int y) {
    RegionData* r = RegionOf(hrgn);
    return r && r->rgn.Contains(x, y) ? TRUE : FALSE;
}

BOOL WINAPI RectInRegion(HRGN hrgn, CONST RECT* lprect) {
    RegionData* r = RegionOf(hrgn);
    if (!r || !lprect) {
        return FALSE;
    }
    // The rectangle is normalised, so one given right to left or bottom to top is still tested.
    return r->rgn.Overlaps(Normalised(lprect->left, lprect->top, lprect->right, lprect->bottom)) ? TRUE : FALSE;
}

BOOL WINAPI EqualRgn(HRGN hrgn1, HRGN hrgn2) {
    RegionData* a = RegionOf(hrgn1);
    RegionData* b = RegionOf(hrgn2);
    if (!a || !b) {
        // ERROR is 0, so a bad handle reads as FALSE.
        return ERROR;
    }
    return a->rgn.Equals(b->rgn) ? TRUE : FALSE;
}

BOOL WINAPI FillRgn(HDC hdc, HRGN hrgn, HBRUSH hbr) {
    DcData* dc = GetDc(hdc);
    RegionData* r = RegionOf(hrgn);
    COLORREF colour;
    if (!dc || !r || !BrushColour(*dc, hbr, &colour)) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    int n = 0;
    // The region's boxes are logical coordinates. Each box is mapped to the surface and then
    // clipped by FillBox.
    const pixman_box32_t* boxes = r->rgn.Boxes(&n);
    const std::uint32_t pixel = ToPixel(*dc, colour);
    for (int i = 0; i < n; ++i) {
        FillBox(*dc, ToSurface(*dc, RECT{boxes[i].x1, boxes[i].y1, boxes[i].x2, boxes[i].y2}), pixel);
    }
    return TRUE;
}

BOOL WINAPI PaintRgn(HDC hdc, HRGN hrgn) {
    DcData* dc = GetDc(hdc);
    if (!dc) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    // The brush is the DC's selected one; FillRgn rejects it if it has no colour.
    return FillRgn(hdc, hrgn, static_cast<HBRUSH>(dc->state.brush));
}

int WINAPI ExtSelectClipRgn(HDC hdc, HRGN hrgn, int mode) {
    DcData* dc = GetDc(hdc);
    if (!dc) {
        SetLastError(ERROR_INVALID_HANDLE);
        return ERROR;
    }
    if (!hrgn) {
        // Only RGN_COPY may pass no region: it removes the clip region.
        if (mode != RGN_COPY) {
            SetLastError(ERROR_INVALID_PARAMETER);
            return ERROR;
        }
        dc->state.hasClip = false;
        dc->state.clip.Clear();
        InvalidateClip(*dc);
        return ClipComplexity(*dc);
    }
    RegionData* r = RegionOf(hrgn);
    if (!r || mode < RGN_AND || mode > RGN_COPY) {
        SetLastError(r ? ERROR_INVALID_PARAMETER : ERROR_INVALID_HANDLE);
        return ERROR;
    }
    // With no clip region the combination starts from Everything. So RGN_AND yields the given
    // region, and RGN_DIFF yields everything outside it.
    Rgn current = dc->state.hasClip ? dc->state.clip : Everything();
    switch (mode) {
    case RGN_AND: current.Intersect(r->rgn); break;
    case RGN_OR: current.Union(r->rgn); break;
    case RGN_XOR: current.Xor(r->rgn); break;
    case RGN_DIFF: current.Subtract(r->rgn); break;
    default: current = r->rgn; break;
    }
    dc->state.clip = current;
    dc->state.hasClip = true;
    // Runs after every change to state.clip and before ClipComplexity reads the composite clip.
    InvalidateClip(*dc);
    return ClipComplexity(*dc);
}

int WINAPI SelectClipRgn(HDC hdc, HRGN hrgn) { return ExtSelectClipRgn(hdc, hrgn, RGN_COPY); }

int WINAPI GetClipRgn(HDC hdc, HRGN hrgn) {
    DcData* dc = GetDc(hdc);
    RegionData* r = RegionOf(hrgn);
    if (!dc || !r) {
        SetLastError(ERROR_INVALID_HANDLE);
        return -1;
    }
    if (!dc->state.hasClip) {
        // Returns 0 and leaves hrgn unchanged when there is no clip region. It returns 1 after
        // copying the clip and -1 for a bad handle.
        return 0;
    }
    r->rgn = dc->state.clip;
    return 1;
}

int WINAPI ExcludeClipRect(HDC hdc, int left, int top, int right, int bottom) {
    DcData* dc = GetDc(hdc);
    if (!dc) {
        SetLastError(ERROR_INVALID_HANDLE);
        return ERROR;
    }
    // Starting from Everything makes excluding a rectangle mean "everything but that rectangle".
    if (!dc->state.hasClip) {
        dc->state.clip = Everything();
        dc->state.hasClip = true;
    }
    // ToDevice adds only the viewport origin, because the clip region is kept in device
    // coordinates.
    dc->state.clip.Subtract(Rgn(ToDevice(*dc, Normalised(left, top, right, bottom))));
    InvalidateClip(*dc);
    return ClipComplexity(*dc);
}

int WINAPI IntersectClipRect(HDC hdc, int left, int top, int right, int bottom) {
    DcData* dc = GetDc(hdc);
    if (!dc) {
        SetLastError(ERROR_INVALID_HANDLE);
        return ERROR;
    }
    if (!dc->state.hasClip) {
        dc->state.clip = Everything();
        dc->state.hasClip = true;
    }
    dc->state.clip.IntersectRect(ToDevice(*dc, Normalised(left, top, right, bottom)));
    InvalidateClip(*dc);
    return ClipComplexity(*dc);
}

int WINAPI OffsetClipRgn(HDC hdc, int x, int y) {
    DcData* dc = GetDc(hdc);
    if (!dc) {
        SetLastError(ERROR_INVALID_HANDLE);
        return ERROR;
    }
    if (dc->state.hasClip) {
        // Without a clip region nothing moves, but the composite clip is still invalidated and
        // reported.
        dc->state.clip.Translate(x, y);
    }
    InvalidateClip(*dc);
    return ClipComplexity(*dc);
}

int WINAPI GetClipBox(HDC hdc, LPRECT lprect) {
    DcData* dc = GetDc(hdc);
    if (!dc || !lprect) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return ERROR;
    }
    // The composite clip is in surface coordinates, so the DC and viewport origins are subtracted.
    // Origin (100,50) with viewport (0,0) turns extents (100,50,300,250) into (0,0,200,200).
    const Rgn& clip = CompositeClip(*dc);
    if (clip.Empty()) {
        *lprect = RECT{0, 0, 0, 0};
        return NULLREGION;
    }
    RECT box = clip.Extents();
    const LONG ox = dc->origin.x + dc->state.viewportOrg.x, oy = dc->origin.y + dc->state.viewportOrg.y;
    *lprect = RECT{box.left - ox, box.top - oy, box.right - ox, box.bottom - oy};
    return clip.Complexity();
}

BOOL WINAPI PtVisible(HDC hdc, int x, int y) {
    DcData* dc = GetDc(hdc);
    if (!dc) {
        return -1;
    }
    const POINT p = ToSurface(*dc, x, y);
    return CompositeClip(*dc).Contains(p.x, p.y) ? TRUE : FALSE;
}

BOOL WINAPI RectVisible(HDC hdc, CONST RECT* lprect) {
    DcData* dc = GetDc(hdc);
    if (!dc || !lprect) {
        return FALSE;
    }
    // The rectangle is normalised, then mapped to surface coordinates to match the composite clip.
    const RECT rc = ToSurface(*dc, Normalised(lprect->left, lprect->top, lprect->right, lprect->bottom));
    return CompositeClip(*dc).Overlaps(rc) ? TRUE : FALSE;
}
