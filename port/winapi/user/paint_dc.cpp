// Window DCs and painting: GetDC/GetDCEx/GetWindowDC/ReleaseDC, BeginPaint/EndPaint,
// and presenting what was drawn.
//
// A child window is a rectangle of its top-level window's surface: its DC draws on
// that surface at the child's origin, clipped to what of it is visible (its ancestors'
// client areas; siblings above it when it has WS_CLIPSIBLINGS; its own visible
// children when it has WS_CLIPCHILDREN). What a DC may have drawn is presented through
// the driver when the queue next runs empty.
#include "gdi/object.h"
#include "gdi/surface.h"
#include "user/internal.h"
#include "user/surface_limit.h"

#include <algorithm>
#include <map>

namespace winapi {
namespace {

struct DcRecord {
    HWND hwnd = nullptr;
    Rgn area;  // surface coordinates: what drawing through the DC may have changed
};

std::map<HDC, DcRecord>& Dcs() {
    static std::map<HDC, DcRecord> dcs;
    return dcs;
}

RECT OnSurface(const Window* w, RECT rc) {
    const POINT o = ClientOriginOnSurface(w);
    OffsetRect(&rc, o.x, o.y);
    return rc;
}

void SubtractSiblingsAbove(Rgn& region, const Window* w) {
    if (w->parent == nullptr) {
        return;
    }
    for (const Window* s : w->parent->children) {
        if (s == w) {
            break;
        }
        if (s->style & WS_VISIBLE) {
            region.SubtractRect(OnSurface(s->parent, s->rect));
        }
    }
}

HDC MakeDc(Window* w, const Rgn& visible) {
    Window* top = TopLevelOf(w);
    EnsureSurface(top);
    if (!top->top || !top->top->surface) {
        return nullptr;
    }
    HDC dc = CreateSurfaceDC(top->top->surface, ClientOriginOnSurface(w), visible.Raw());
    if (dc != nullptr) {
        Dcs()[dc] = DcRecord{w->handle, visible};
    }
    return dc;
}

HDC ScreenDc() {
    // A DC for the whole screen is only ever used for its attributes (DPI, compatible
    // DCs); drawing on it goes to a one-pixel surface that nobody shows.
    static std::shared_ptr<Surface> screen = Surface::Create(1, 1);
    if (!screen) {
        return nullptr;
    }
    HDC dc = CreateSurfaceDC(screen, POINT{0, 0}, nullptr);
    if (dc != nullptr) {
        Dcs()[dc] = DcRecord{nullptr, Rgn()};
    }
    return dc;
}

int Release(HDC hdc) {
    auto it = Dcs().find(hdc);
    if (it == Dcs().end()) {
        return 0;
    }
    if (Window* w = FindWindowObject(it->second.hwnd, false)) {
        AddDirty(TopLevelOf(w), it->second.area);
    }
    Dcs().erase(it);
    DestroySurfaceDC(hdc);
    return 1;
}

}  // namespace

Rgn VisibleSurfaceRegion(const Window* w, bool clipChildren, bool clipSiblings) {
    if (!IsReallyVisible(w)) {
        return Rgn();
    }
    Rgn region(OnSurface(w, w->ClientRect()));
    if (clipSiblings) {
        SubtractSiblingsAbove(region, w);
    }
    for (const Window* a = w->parent; a != nullptr; a = a->parent) {
        region.IntersectRect(OnSurface(a, a->ClientRect()));
        if (a->style & WS_CLIPSIBLINGS) {
            SubtractSiblingsAbove(region, a);
        }
    }
    if (clipChildren) {
        for (const Window* c : w->children) {
            if (c->style & WS_VISIBLE) {
                region.SubtractRect(OnSurface(w, c->rect));
            }
        }
    }
    return region;
}

void EnsureSurface(Window* top) {
    if (!top->top) {
        return;
    }
    // A window larger than the limit keeps its size but draws only into the limit's part.
    const SIZE limit = MaxTopLevelSize();
    const int width = std::clamp(top->Width(), 1, limit.cx);
    const int height = std::clamp(top->Height(), 1, limit.cy);
    auto& surface = top->top->surface;
    if (!surface) {
        surface = Surface::Create(width, height);
        return;
    }
    if (surface->Width() != width || surface->Height() != height) {
        // Keeps the pixels that stay; what is new is invalidated by the caller.
        (void)surface->Resize(width, height, 0x00FFFFFF);
        top->top->dirty.IntersectRect(RECT{0, 0, width, height});
    }
}

void AddDirty(Window* top, const Rgn& area) {
    if (top == nullptr || !top->top) {
        return;
    }
    top->top->dirty.Union(area);
}

void FlushPresents() {
    const Driver* d = CurrentDriver();
    for (Window* t : TopLevelWindows()) {
        if (!t->top || t->top->dirty.Empty()) {
            continue;
        }
        if (d == nullptr || t->top->driverWindow == 0 || !t->top->surface || !(t->style & WS_VISIBLE)) {
            continue;  // kept until the window can be shown
        }
        t->top->dirty.IntersectRect(RECT{0, 0, t->top->surface->Width(), t->top->surface->Height()});
        const std::vector<RECT> rects = t->top->dirty.Rects();
        t->top->dirty.Clear();
        if (!rects.empty()) {
            d->present(t->top->driverWindow, *t->top->surface, rects.data(), rects.size());
        }
    }
}

void ForgetWindowForPaint(Window* w) {
    // DCs the program never released are released now, so no surface outlives its use.
    std::vector<HDC> stale;
    for (const auto& [dc, rec] : Dcs()) {
        if (rec.hwnd == w->handle) {
            stale.push_back(dc);
        }
    }
    for (HDC dc : stale) {
        Dcs().erase(dc);
        DestroySurfaceDC(dc);
    }
}

void EraseNow(Window* w) {
    if (!w->erasePending) {
        return;
    }
    w->erasePending = false;
    if (w->update.Empty()) {
        return;
    }
    Rgn visible = VisibleSurfaceRegion(w, (w->style & WS_CLIPCHILDREN) != 0, (w->style & WS_CLIPSIBLINGS) != 0);
    Rgn update(w->update);
    const POINT o = ClientOriginOnSurface(w);
    update.Translate(o.x, o.y);
    visible.Intersect(update);
    HDC dc = MakeDc(w, visible);
    if (dc == nullptr) {
        return;
    }
    const bool erased = SendToWindow(w, WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc), 0) != 0;
    Release(dc);
    if (!w->destroyed) {
        w->eraseUnhandled = !erased;
    }
}

}  // namespace winapi

using namespace winapi;

HDC WINAPI GetDCEx(HWND hWnd, HRGN hrgnClip, DWORD flags) {
    if (hWnd == nullptr || hWnd == GetDesktopWindow()) {
        return ScreenDc();
    }
    Window* w = FindWindowObject(hWnd);
    if (w == nullptr) {
        return nullptr;
    }
    const bool clipChildren = (flags & DCX_CLIPCHILDREN) || (w->style & WS_CLIPCHILDREN);
    const bool clipSiblings = (flags & DCX_CLIPSIBLINGS) || (w->style & WS_CLIPSIBLINGS);
    Rgn visible = VisibleSurfaceRegion(w, clipChildren, clipSiblings);
    if (hrgnClip != nullptr && (flags & (DCX_INTERSECTRGN | DCX_EXCLUDERGN))) {
        // The region is in the window's client coordinates.
        if (const gdi::RegionData* data = gdi::Get<gdi::RegionData>(hrgnClip, gdi::Kind::Region)) {
            Rgn extra;
            pixman_region32_copy(extra.Raw(), data->rgn.Raw());
            const POINT o = ClientOriginOnSurface(w);
            extra.Translate(o.x, o.y);
            if (flags & DCX_INTERSECTRGN) {
                visible.Intersect(extra);
            } else {
                visible.Subtract(extra);
            }
        }
    }
    if (flags & DCX_INTERSECTUPDATE) {
        Rgn update(w->update);
        const POINT o = ClientOriginOnSurface(w);
        update.Translate(o.x, o.y);
        visible.Intersect(update);
    }
    return MakeDc(w, visible);
}

HDC WINAPI GetDC(HWND hWnd) { return GetDCEx(hWnd, nullptr, 0); }

HDC WINAPI GetWindowDC(HWND hWnd) {
    // No non-client area: the window DC is the client DC.
    return GetDCEx(hWnd, nullptr, DCX_WINDOW);
}

int WINAPI ReleaseDC(HWND, HDC hDC) { return Release(hDC); }

HWND WINAPI WindowFromDC(HDC hDC) {
    auto it = Dcs().find(hDC);
    return it == Dcs().end() ? nullptr : it->second.hwnd;
}

HDC WINAPI BeginPaint(HWND hWnd, LPPAINTSTRUCT lpPaint) {
    Window* w = FindWindowObject(hWnd);
    if (w == nullptr || lpPaint == nullptr) {
        return nullptr;
    }
    WindowRef keep = RefWindow(hWnd);
    *lpPaint = PAINTSTRUCT{};
    Rgn update(w->update);
    update.IntersectRect(w->ClientRect());
    const bool erase = w->erasePending;
    const bool unhandled = w->eraseUnhandled;
    // BeginPaint validates the whole update region.
    w->update.Clear();
    w->internalPaint = false;
    w->erasePending = false;
    w->eraseUnhandled = false;

    Rgn visible = VisibleSurfaceRegion(w, (w->style & WS_CLIPCHILDREN) != 0, (w->style & WS_CLIPSIBLINGS) != 0);
    Rgn clip(update);
    const POINT o = ClientOriginOnSurface(w);
    clip.Translate(o.x, o.y);
    visible.Intersect(clip);
    HDC dc = MakeDc(w, visible);
    if (dc == nullptr) {
        return nullptr;
    }
    lpPaint->hdc = dc;
    lpPaint->rcPaint = update.Extents();
    lpPaint->fErase = unhandled ? TRUE : FALSE;
    if (erase && !update.Empty()) {
        // fErase tells the program that the background is still to be erased.
        lpPaint->fErase = SendToWindow(w, WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc), 0) == 0 ? TRUE : FALSE;
    }
    w->inPaint = true;
    return dc;
}

BOOL WINAPI EndPaint(HWND hWnd, CONST PAINTSTRUCT* lpPaint) {
    if (lpPaint == nullptr) {
        return FALSE;
    }
    if (Window* w = FindWindowObject(hWnd, false)) {
        w->inPaint = false;
    }
    Release(lpPaint->hdc);
    return TRUE;
}
