// Device contexts: memory DCs, window DCs over a surface, object selection and the
// saved-state stack.
#include <utility>

#include "gdi/dpi.h"
#include "gdi/object.h"

namespace winapi {
namespace gdi {
namespace {

// The number of coming CreateCompatibleDC calls that fail with ERROR_NOT_ENOUGH_MEMORY, counted
// down once per failure; CreateSurfaceDC does not consult it.
int g_failDcs = 0;

// Counts one more holder of any kind of object (SelectOther's lookup with Kind::Free returns
// brushes, pens, fonts, regions and bitmaps alike); a null or unknown handle, such as a window
// DC's empty bitmap slot, is ignored.
void Retain(HGDIOBJ h) {
    if (Object* o = Lookup(h, Kind::Free)) {
        ++o->selectCount;
    }
}

MIREL_GDI_INLINE void Release(HGDIOBJ h) {
    // The count never goes below zero, so an unbalanced release leaves it at 0.
    if (Object* o = Lookup(h, Kind::Free)) {
        if (o->selectCount > 0) {
            --o->selectCount;
        }
    }
}

// The same for an object that a DC holds selected: such an object cannot be freed (see
// DeleteObject), so its handle still names its slot and needs no checking.
MIREL_GDI_INLINE void ReleaseSelected(HGDIOBJ h) {
    // The handle's low bits under kIndexMask hold the slot index plus one: low bits of 5 name
    // g_table[4].
    const auto index = (static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(h)) & kIndexMask) - 1;
    Object& o = g_table[index];
    if (o.selectCount > 0) {
        --o.selectCount;
    }
}

// Every DcState a DC holds, current or saved, carries one reference to each of its four handles;
// ReleaseState undoes exactly this.
void RetainState(const DcState& s) {
    Retain(s.bitmap);
    Retain(s.brush);
    Retain(s.pen);
    Retain(s.font);
}

void ReleaseState(const DcState& s) {
    Release(s.bitmap);
    Release(s.brush);
    Release(s.pen);
    Release(s.font);
}

// Points the DC at the bitmap's pixels and marks it monochrome at 1 bit per pixel; a stock bitmap
// gets no owner, so it can sit in many DCs at once. The clip is invalidated even when the handle
// is no bitmap.
void AttachBitmap(DcData& dc, HDC hdc, HGDIOBJ bitmap) {
    if (BitmapData* b = Get<BitmapData>(bitmap, Kind::Bitmap)) {
        dc.surface = b->surface;
        dc.monochrome = b->bitsPerPixel == 1;
        if (!Lookup(bitmap, Kind::Bitmap)->stock) {
            b->selectedInto = hdc;
        }
    }
    InvalidateClip(dc);
}

void DetachBitmap(HDC hdc, HGDIOBJ bitmap) {
    if (BitmapData* b = Get<BitmapData>(bitmap, Kind::Bitmap)) {
        // Only the DC that holds the bitmap clears its owner, so a stale detach cannot free a
        // bitmap another DC selected.
        if (b->selectedInto == hdc) {
            b->selectedInto = nullptr;
        }
    }
}

// New DCs start with the white brush, black pen and system font, and memory DCs with the stock
// bitmap; the references are taken before allocation and given back if it fails.
HDC NewDc(std::unique_ptr<DcData> data) {
    DcState& s = data->state;
    s.brush = Stock(WHITE_BRUSH);
    s.pen = Stock(BLACK_PEN);
    s.font = Stock(SYSTEM_FONT);
    if (const BrushData* b = Get<BrushData>(s.brush, Kind::Brush)) {
        s.brushValue = *b;
    }
    if (const PenData* p = Get<PenData>(s.pen, Kind::Pen)) {
        s.penValue = *p;
    }
    if (data->memory) {
        s.bitmap = StockBitmap();
    }
    RetainState(s);
    DcData* raw = data.get();
    HDC hdc = static_cast<HDC>(Allocate(Kind::Dc, std::move(data)));
    if (!hdc) {
        ReleaseState(raw->state);
        return nullptr;
    }
    // Attaching waits for the new handle, since the bitmap records which DC holds it.
    if (raw->memory) {
        AttachBitmap(*raw, hdc, raw->state.bitmap);
    }
    return hdc;
}

}  // namespace

// The composite clip is the surface's bounds, cut to the visible region when there is one, then to
// the state's clip moved by the DC's origin. Example: a 100x50 surface, no visible region, clip
// (10,10)-(20,20) and origin (5,0) give (15,10)-(25,20). An empty region also counts as a box.
void RebuildCompositeClip(DcData& dc) noexcept {
    if (!dc.surface) {
        dc.composite.Clear();
    } else {
        const RECT bounds{0, 0, dc.surface->Width(), dc.surface->Height()};
        if (dc.hasVisible) {
            dc.composite = dc.visible;
            dc.composite.IntersectRect(bounds);
        } else {
            dc.composite.SetRect(bounds);
        }
        if (dc.state.hasClip) {
            Rgn clip(dc.state.clip);
            clip.Translate(dc.origin.x, dc.origin.y);
            dc.composite.Intersect(clip);
        }
    }
    dc.compositeBox = dc.composite.Extents();
    dc.compositeIsBox = dc.composite.BoxCount() <= 1;
    dc.compositeDirty = false;
}

}  // namespace gdi

// A window DC: the DC's (0,0) sits at `origin` on the surface, and `visible`, when given, is
// copied and limits drawing. It is not a memory DC, so it never holds a bitmap.
HDC CreateSurfaceDC(std::shared_ptr<Surface> surface, POINT origin, const pixman_region32_t* visible) {
    if (!surface) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    auto data = std::make_unique<gdi::DcData>();
    data->memory = false;
    data->surface = std::move(surface);
    data->origin = origin;
    if (visible) {
        data->hasVisible = true;
        data->visible = Rgn(visible);
    }
    return gdi::NewDc(std::move(data));
}

// A negative count turns failing off.
void FailNextDcCreations(int count) noexcept { gdi::g_failDcs = count < 0 ? 0 : count; }

BOOL DestroySurfaceDC(HDC dc) {
    gdi::DcData* d = gdi::GetDc(dc);
    // Memory DCs are refused here; they are freed through DeleteDC directly.
    if (!d || d->memory) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    return DeleteDC(dc);
}

}  // namespace winapi

using namespace winapi;
using namespace winapi::gdi;

HDC WINAPI CreateCompatibleDC(HDC hdc) {
    // A null hdc is accepted; a non-null one must name a DC, though nothing else of it is used.
    if (hdc && !GetDc(hdc)) {
        SetLastError(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    if (g_failDcs > 0) {
        --g_failDcs;
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    auto data = std::make_unique<DcData>();
    data->memory = true;
    return NewDc(std::move(data));
}

BOOL WINAPI DeleteDC(HDC hdc) {
    DcData* dc = GetDc(hdc);
    if (!dc) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    // The dot fast path holds a pointer to this DC's data, so it is dropped before the data is
    // freed; the bitmap is detached so another DC may select it, and every saved state's
    // references are given back too.
    ForgetDotOwner(*dc);
    DetachBitmap(hdc, dc->state.bitmap);
    ReleaseState(dc->state);
    for (const DcState& s : dc->saved) {
        ReleaseState(s);
    }
    Free(hdc);
    return TRUE;
}

namespace winapi::gdi {
namespace {

// SelectObject for everything but a brush into a valid DC (see there).
[[gnu::noinline]] HGDIOBJ SelectOther(DcData* dc, Object* o, HDC hdc, HGDIOBJ h) {
    if (!dc || !o) {
        SetLastError(ERROR_INVALID_HANDLE);
        // Failure returns HGDI_ERROR for a region and null for anything else, matching each kind's
        // success value.
        return o && o->kind == Kind::Region ? HGDI_ERROR : nullptr;
    }
    HGDIOBJ* slot = nullptr;
    switch (o->kind) {
    case Kind::Brush: slot = &dc->state.brush; break;
    case Kind::Pen: slot = &dc->state.pen; break;
    case Kind::Font: slot = &dc->state.font; break;
    case Kind::Region: {
        // Selecting a region sets a copy of it as the clip region.
        const int result = SelectClipRgn(hdc, static_cast<HRGN>(h));
        // The region's complexity (SIMPLEREGION and so on) is returned in the handle's place.
        return result == ERROR ? HGDI_ERROR : reinterpret_cast<HGDIOBJ>(static_cast<std::intptr_t>(result));
    }
    case Kind::Bitmap: {
        // Only memory DCs hold bitmaps, and a bitmap sits in one DC at a time.
        auto& b = *std::get<std::unique_ptr<BitmapData>>(o->payload);
        // Refused for a window DC, a bitmap without pixels, or a bitmap held by another DC.
        if (!dc->memory || !b.surface || (b.selectedInto && b.selectedInto != hdc)) {
            SetLastError(ERROR_INVALID_PARAMETER);
            return nullptr;
        }
        HGDIOBJ previous = dc->state.bitmap;
        // Reselecting the current bitmap changes no counts.
        if (previous == h) {
            return previous;
        }
        DetachBitmap(hdc, previous);
        // The new bitmap is retained before the old one is released, then attached so the DC draws
        // on its surface.
        Retain(h);
        Release(previous);
        dc->state.bitmap = h;
        AttachBitmap(*dc, hdc, h);
        return previous;
    }
    default: SetLastError(ERROR_INVALID_HANDLE); return nullptr;
    }
    HGDIOBJ previous = *slot;
    // Reselecting the current object changes nothing. Otherwise the state keeps a copy of a
    // brush's or pen's value, which drawing reads; a new pen also ends the dot fast path, whose
    // batch is keyed on the pen.
    if (previous != h) {
        ++o->selectCount;
        Release(previous);
        *slot = h;
        if (o->kind == Kind::Brush) {
            dc->state.brushValue = std::get<BrushData>(o->payload);
        } else if (o->kind == Kind::Pen) {
            dc->state.penValue = std::get<PenData>(o->payload);
            ForgetDotOwner(*dc);
        }
    }
    return previous;
}

}  // namespace
}  // namespace winapi::gdi

// Brushes take the short path with the same counting; the previous brush is held selected by this
// DC, so its slot is reached directly without a lookup. Every other handle goes to SelectOther
// with the same DC.
HGDIOBJ WINAPI SelectObject(HDC hdc, HGDIOBJ h) {
    DcData* dc = GetDrawingDc(hdc);
    Object* o = Lookup(h, Kind::Brush);
    if (dc && o) {
        // A brush first, as a frame selects one per dot: its value is all that drawing
        // needs of it.
        const HGDIOBJ previous = dc->state.brush;
        if (previous != h) {
            ++o->selectCount;
            ReleaseSelected(previous);
            dc->state.brush = h;
            dc->state.brushValue = *std::get_if<BrushData>(&o->payload);
        }
        return previous;
    }
    return SelectOther(dc, Lookup(h, Kind::Free), hdc, h);
}

// Returns the selected handles without touching their counts.
HGDIOBJ WINAPI GetCurrentObject(HDC hdc, UINT type) {
    DcData* dc = GetDc(hdc);
    if (!dc) {
        SetLastError(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    switch (type) {
    case OBJ_PEN: return dc->state.pen;
    case OBJ_BRUSH: return dc->state.brush;
    case OBJ_FONT: return dc->state.font;
    case OBJ_BITMAP: return dc->state.bitmap;
    default: break;
    }
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
}

int WINAPI SaveDC(HDC hdc) {
    DcData* dc = GetDc(hdc);
    if (!dc) {
        SetLastError(ERROR_INVALID_HANDLE);
        return 0;
    }
    // The copy takes its own references, so objects selected later do not free what a saved state
    // still names; the first save returns 1.
    dc->saved.push_back(dc->state);
    RetainState(dc->state);
    return static_cast<int>(dc->saved.size());
}

BOOL WINAPI RestoreDC(HDC hdc, int nSavedDC) {
    DcData* dc = GetDc(hdc);
    if (!dc) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    const int depth = static_cast<int>(dc->saved.size());
    // Negative counts back from the latest save; positive names a level.
    const int level = nSavedDC < 0 ? depth + 1 + nSavedDC : nSavedDC;
    if (level < 1 || level > depth) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    // States above the one restored are dropped.
    while (static_cast<int>(dc->saved.size()) > level) {
        ReleaseState(dc->saved.back());
        dc->saved.pop_back();
    }
    DcState restored = std::move(dc->saved.back());
    dc->saved.pop_back();
    // Detaching only on a change keeps an unchanged bitmap's owner.
    if (restored.bitmap != dc->state.bitmap) {
        DetachBitmap(hdc, dc->state.bitmap);
    }
    // The saved state's references move into the current state.
    ReleaseState(dc->state);
    dc->state = std::move(restored);
    // Reattaching brings the surface and monochrome flag in line with the restored bitmap.
    if (dc->memory) {
        AttachBitmap(*dc, hdc, dc->state.bitmap);
    }
    InvalidateClip(*dc);
    return TRUE;
}

int WINAPI GetDeviceCaps(HDC hdc, int index) {
    DcData* dc = GetDc(hdc);
    if (!dc) {
        SetLastError(ERROR_INVALID_HANDLE);
        return 0;
    }
    const int dpi = winapi::SystemDpi();
    const int width = dc->surface ? dc->surface->Width() : 0;
    const int height = dc->surface ? dc->surface->Height() : 0;
    switch (index) {
    case LOGPIXELSX:
    case LOGPIXELSY: return dpi;
    case HORZRES: return width;
    case VERTRES: return height;
    // Millimetres from pixels at the system DPI: 1920 pixels at 96 DPI give 1920 * 254 / 960 =
    // 508. A DC without a surface reports 0.
    case HORZSIZE: return width * 254 / (dpi * 10);
    case VERTSIZE: return height * 254 / (dpi * 10);
    case BITSPIXEL: return 32;
    case PLANES: return 1;
    case NUMCOLORS: return -1;
    case TECHNOLOGY: return DT_RASDISPLAY;
    case DRIVERVERSION: return 0x4000;
    default: return 0;
    }
}

namespace winapi::gdi {
namespace {

// A DC's plain attributes: Set* stores the new value and gives back the old one, Get* reads
// it; a handle that is not a DC gets `invalid` (each function's own failure value).
template <typename T>
T ExchangeAttribute(HDC hdc, T DcState::*field, T value, T invalid) {
    DcData* dc = GetDc(hdc);
    // std::exchange stores the new value and returns the old one; a bad handle gets `invalid` and
    // sets no last error.
    return dc ? std::exchange(dc->state.*field, value) : invalid;
}
template <typename T>
T ReadAttribute(HDC hdc, T DcState::*field, T invalid) {
    const DcData* dc = GetDc(hdc);
    return dc ? dc->state.*field : invalid;
}

// Keeps the low 24 bits of a COLORREF: 0x01FF0000 is stored as 0x00FF0000.
constexpr COLORREF kColourBits = 0x00FFFFFF;

}  // namespace
}  // namespace winapi::gdi

COLORREF WINAPI SetBkColor(HDC hdc, COLORREF color) {
    return ExchangeAttribute(hdc, &DcState::bkColour, color & kColourBits, CLR_INVALID);
}
COLORREF WINAPI GetBkColor(HDC hdc) { return ReadAttribute(hdc, &DcState::bkColour, CLR_INVALID); }

int WINAPI SetBkMode(HDC hdc, int mode) {
    DcData* dc = GetDc(hdc);
    // The last error tells a bad handle from a mode other than TRANSPARENT or OPAQUE.
    if (!dc || (mode != TRANSPARENT && mode != OPAQUE)) {
        SetLastError(dc ? ERROR_INVALID_PARAMETER : ERROR_INVALID_HANDLE);
        return 0;
    }
    return std::exchange(dc->state.bkMode, mode);
}
int WINAPI GetBkMode(HDC hdc) { return ReadAttribute(hdc, &DcState::bkMode, 0); }

COLORREF WINAPI SetTextColor(HDC hdc, COLORREF color) {
    return ExchangeAttribute(hdc, &DcState::textColour, color & kColourBits, CLR_INVALID);
}
COLORREF WINAPI GetTextColor(HDC hdc) { return ReadAttribute(hdc, &DcState::textColour, CLR_INVALID); }

UINT WINAPI SetTextAlign(HDC hdc, UINT align) {
    // Any alignment value is stored as given.
    return ExchangeAttribute(hdc, &DcState::textAlign, align, static_cast<UINT>(GDI_ERROR));
}
UINT WINAPI GetTextAlign(HDC hdc) { return ReadAttribute(hdc, &DcState::textAlign, static_cast<UINT>(GDI_ERROR)); }

COLORREF WINAPI SetDCBrushColor(HDC hdc, COLORREF color) {
    return ExchangeAttribute(hdc, &DcState::dcBrushColour, color & kColourBits, CLR_INVALID);
}

COLORREF WINAPI SetDCPenColor(HDC hdc, COLORREF color) {
    DcData* dc = GetDc(hdc);
    if (!dc) {
        return CLR_INVALID;
    }
    // The dots' fast path keeps this DC's pen: with a new colour it looks again.
    ForgetDotOwner(*dc);
    // Returns the previous colour, masked to 24 bits.
    return std::exchange(dc->state.dcPenColour, color & kColourBits);
}

int WINAPI SetROP2(HDC hdc, int rop2) {
    // The range is checked before the handle, so an out-of-range mode returns 0 even on a valid DC
    // and sets no error.
    if (rop2 < R2_BLACK || rop2 > R2_WHITE) {
        return 0;
    }
    return ExchangeAttribute(hdc, &DcState::rop2, rop2, 0);
}
int WINAPI GetROP2(HDC hdc) { return ReadAttribute(hdc, &DcState::rop2, 0); }

BOOL WINAPI SetViewportOrgEx(HDC hdc, int x, int y, LPPOINT lppt) {
    DcData* dc = GetDc(hdc);
    if (!dc) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    if (lppt) {
        *lppt = dc->state.viewportOrg;
    }
    // The old origin is handed back before it is overwritten; the dot owner is forgotten because
    // ClaimDots keeps an offset derived from this origin.
    dc->state.viewportOrg = POINT{x, y};
    ForgetDotOwner(*dc);
    return TRUE;
}

BOOL WINAPI GetViewportOrgEx(HDC hdc, LPPOINT lppoint) {
    DcData* dc = GetDc(hdc);
    if (!dc || !lppoint) {
        SetLastError(dc ? ERROR_INVALID_PARAMETER : ERROR_INVALID_HANDLE);
        return FALSE;
    }
    *lppoint = dc->state.viewportOrg;
    return TRUE;
}

BOOL WINAPI OffsetViewportOrgEx(HDC hdc, int x, int y, LPPOINT lppt) {
    DcData* dc = GetDc(hdc);
    if (!dc) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    if (lppt) {
        *lppt = dc->state.viewportOrg;
    }
    // The offsets add to the current origin, and the dot owner's cached offset is dropped in the
    // same way.
    dc->state.viewportOrg.x += x;
    dc->state.viewportOrg.y += y;
    ForgetDotOwner(*dc);
    return TRUE;
}

// Does no work: deferred dots are written out when their surface's pixels are next read or
// changed.
BOOL WINAPI GdiFlush(void) { return TRUE; }
