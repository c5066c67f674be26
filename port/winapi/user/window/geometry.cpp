// Geometry: client and window rectangles, coordinate mapping, SetWindowPos and
// MoveWindow, hit testing from a point.
//
// On Linux the window manager owns the frame. A top-level window's rectangle in the
// tree is its client area in screen coordinates; its window rectangle, as
// GetWindowRect and SetWindowPos mean it, reaches as far as the frame the driver
// reports around it (nothing when no window manager frames it), as on Windows. The
// frame's thickness is known only once a window manager has framed the window, so
// AdjustWindowRectEx, which knows no window, adds nothing. Child windows have no
// non-client area either (no WS_BORDER edge).
#include "user/internal.h"

#include <algorithm>
#include <climits>

namespace winapi {
namespace {

constexpr UINT kNoClientSize = 0x0800;  // internal WINDOWPOS flags, as Windows sets them
constexpr UINT kNoClientMove = 0x1000;

void Restack(Window* w, HWND insertAfter) {
    auto& list = w->parent != nullptr ? w->parent->children : TopLevelWindows();
    auto it = std::find(list.begin(), list.end(), w);
    if (it == list.end()) {
        return;
    }
    list.erase(it);
    if (insertAfter == HWND_BOTTOM) {
        list.push_back(w);
        return;
    }
    if (insertAfter == HWND_TOP || insertAfter == HWND_TOPMOST || insertAfter == HWND_NOTOPMOST) {
        list.insert(list.begin(), w);
        return;
    }
    Window* after = FindWindowObject(insertAfter, false);
    auto pos = std::find(list.begin(), list.end(), after);
    if (pos == list.end()) {
        list.insert(list.begin(), w);
    } else {
        list.insert(pos + 1, w);
    }
}

WPARAM SizeKind(const Window* w) {
    if (w->style & WS_MINIMIZE) {
        return SIZE_MINIMIZED;
    }
    if (w->style & WS_MAXIMIZE) {
        return SIZE_MAXIMIZED;
    }
    return SIZE_RESTORED;
}

// The area a child covers, in its parent's client coordinates, must be redrawn by
// the parent (and the siblings under it) once the child has moved away or gone.
void InvalidateUncovered(Window* w, const RECT& oldRect) {
    if (w->parent == nullptr) {
        return;
    }
    Rgn area(oldRect);
    InvalidateWindowArea(w->parent, &area, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
}

Window* HitChild(Window* w, POINT clientPt, bool skipInvisible, bool skipDisabled) {
    for (Window* c : w->children) {
        if (skipInvisible && !(c->style & WS_VISIBLE)) {
            continue;
        }
        if (skipDisabled && (c->style & WS_DISABLED)) {
            continue;
        }
        POINT p{clientPt.x, clientPt.y};
        if (PtInRect(&c->rect, p)) {
            return c;
        }
    }
    return nullptr;
}

}  // namespace

RECT FrameExtentsOf(const Window* w) {
    if (w == nullptr || !w->top || w->top->driverWindow == 0) {
        return RECT{};
    }
    const Driver* d = CurrentDriver();
    if (d == nullptr || d->frameExtents == nullptr) {
        return RECT{};
    }
    const RECT e = d->frameExtents(w->top->driverWindow);
    // A driver reports thicknesses; anything else would turn rectangles inside out.
    return RECT{std::max<LONG>(e.left, 0), std::max<LONG>(e.top, 0), std::max<LONG>(e.right, 0),
                std::max<LONG>(e.bottom, 0)};
}

POINT ClientOriginOnScreen(const Window* w) {
    POINT p{0, 0};
    for (; w != nullptr; w = w->parent) {
        p.x = AddClamped(p.x, w->rect.left);
        p.y = AddClamped(p.y, w->rect.top);
    }
    return p;
}

POINT ClientOriginOnSurface(const Window* w) {
    POINT p{0, 0};
    for (; w != nullptr && w->parent != nullptr; w = w->parent) {
        p.x = AddClamped(p.x, w->rect.left);
        p.y = AddClamped(p.y, w->rect.top);
    }
    return p;
}

namespace {

// What one SetWindowPos changed of a window.
struct PositionChange {
    RECT oldRect{};
    bool wasVisible = false;
    bool moved = false;
    bool sized = false;
    bool shown = false;
    bool hidden = false;
};

// Shows or hides the window as SWP_SHOWWINDOW / SWP_HIDEWINDOW ask, when it is not
// so already.
void ApplyShowFlags(Window* w, UINT flags, PositionChange& change) {
    if ((flags & SWP_SHOWWINDOW) && !(w->style & WS_VISIBLE)) {
        w->style |= WS_VISIBLE;
        change.shown = true;
    } else if ((flags & SWP_HIDEWINDOW) && (w->style & WS_VISIBLE)) {
        w->style &= ~WS_VISIBLE;
        change.hidden = true;
    }
}

// A top-level window's surface follows its size, and its driver window its rectangle
// (unless the change came from the driver) and its visibility.
void ApplyToTopLevel(Window* w, const PositionChange& change, bool fromDriver) {
    if (!w->top) {
        return;
    }
    if (change.sized) {
        EnsureSurface(w);
    }
    const Driver* d = CurrentDriver();
    if (d != nullptr && w->top->driverWindow != 0) {
        if ((change.moved || change.sized) && !fromDriver) {
            d->moveResize(w->top->driverWindow, w->rect.left, w->rect.top, std::max(1, w->Width()),
                          std::max(1, w->Height()));
        }
        if (change.shown) {
            d->show(w->top->driverWindow, true);
        }
        if (change.hidden) {
            d->show(w->top->driverWindow, false);
        }
    }
    if (change.shown) {
        w->top->mapped = true;
    }
    if (change.hidden) {
        w->top->mapped = false;
    }
}

// What must be drawn again: for a child, what it uncovered in its parent and the whole
// of it where it now is; for a top-level window, all of it when it appeared or its class
// redraws on a change of size, else only what a larger size uncovered.
void InvalidateAfterChange(Window* w, const PositionChange& change) {
    const RECT& oldRect = change.oldRect;
    const bool nowVisible = IsReallyVisible(w);
    if (w->parent != nullptr) {
        if (change.wasVisible && (change.hidden || change.moved || change.sized)) {
            InvalidateUncovered(w, oldRect);
        }
        if (nowVisible && (change.shown || change.moved || change.sized)) {
            InvalidateWindowArea(w, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
        }
        return;
    }
    if (!nowVisible) {
        return;
    }
    const UINT clsStyle = w->cls->style;
    const bool redrawAll =
        change.shown ||
        (change.sized && (((clsStyle & CS_HREDRAW) && w->Width() != SpanClamped(oldRect.left, oldRect.right)) ||
                          ((clsStyle & CS_VREDRAW) && w->Height() != SpanClamped(oldRect.top, oldRect.bottom))));
    if (redrawAll) {
        InvalidateWindowArea(w, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
    } else if (change.sized) {
        // Only what the new size uncovers needs drawing.
        Rgn area(w->ClientRect());
        area.SubtractRect(
            RECT{0, 0, SpanClamped(oldRect.left, oldRect.right), SpanClamped(oldRect.top, oldRect.bottom)});
        if (!area.Empty()) {
            InvalidateWindowArea(w, &area, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
        }
    }
}

}  // namespace

BOOL SetWindowPosImpl(Window* w, HWND insertAfter, int x, int y, int cx, int cy, UINT flags, bool fromDriver) {
    WindowRef keep = RefWindow(w->handle);
    WINDOWPOS wp{};
    wp.hwnd = w->handle;
    wp.hwndInsertAfter = insertAfter;
    wp.x = (flags & SWP_NOMOVE) ? w->rect.left : x;
    wp.y = (flags & SWP_NOMOVE) ? w->rect.top : y;
    wp.cx = (flags & SWP_NOSIZE) ? w->Width() : cx;
    wp.cy = (flags & SWP_NOSIZE) ? w->Height() : cy;
    wp.flags = flags;
    if (!(flags & SWP_NOSENDCHANGING)) {
        SendToWindow(w, WM_WINDOWPOSCHANGING, 0, reinterpret_cast<LPARAM>(&wp));
        if (w->destroyed) {
            return FALSE;
        }
    }
    wp.cx = std::max(0, wp.cx);
    wp.cy = std::max(0, wp.cy);
    PositionChange change;
    change.oldRect = w->rect;
    change.wasVisible = IsReallyVisible(w);
    const RECT newRect{wp.x, wp.y, AddClamped(wp.x, wp.cx), AddClamped(wp.y, wp.cy)};
    change.moved = !(wp.flags & SWP_NOMOVE) && (newRect.left != w->rect.left || newRect.top != w->rect.top);
    change.sized = !(wp.flags & SWP_NOSIZE) && (SpanClamped(newRect.left, newRect.right) != w->Width() ||
                                                SpanClamped(newRect.top, newRect.bottom) != w->Height());
    if (change.moved || change.sized) {
        w->rect = newRect;
    }
    if (!(wp.flags & SWP_NOZORDER)) {
        Restack(w, wp.hwndInsertAfter);
    }
    ApplyShowFlags(w, wp.flags, change);
    ApplyToTopLevel(w, change, fromDriver);
    if (!(wp.flags & SWP_NOREDRAW)) {
        InvalidateAfterChange(w, change);
    }

    if (w->top && !(flags & SWP_NOACTIVATE) && (w->style & WS_VISIBLE) && !(w->style & WS_CHILD)) {
        ActivateTopLevel(w, false, WA_ACTIVE);
        if (w->destroyed) {
            return TRUE;
        }
    }

    if (!change.moved) {
        wp.flags |= kNoClientMove;
    }
    if (!change.sized) {
        wp.flags |= kNoClientSize;
    }
    wp.x = w->rect.left;
    wp.y = w->rect.top;
    wp.cx = w->Width();
    wp.cy = w->Height();
    SendToWindow(w, WM_WINDOWPOSCHANGED, 0, reinterpret_cast<LPARAM>(&wp));
    return TRUE;
}

// Called by DefWindowProcW for WM_WINDOWPOSCHANGED.
void SendSizeAndMove(Window* w, const WINDOWPOS& wp) {
    if (!(wp.flags & kNoClientMove)) {
        SendToWindow(w, WM_MOVE, 0, MAKELPARAM(w->rect.left, w->rect.top));
    }
    if (!(wp.flags & kNoClientSize) && !w->destroyed) {
        SendToWindow(w, WM_SIZE, SizeKind(w), MAKELPARAM(w->Width(), w->Height()));
    }
}

WPARAM SizeKindOf(const Window* w) { return SizeKind(w); }

}  // namespace winapi

using namespace winapi;

BOOL WINAPI GetClientRect(HWND hWnd, LPRECT lpRect) {
    Window* w = FindWindowObject(hWnd);
    if (w == nullptr || lpRect == nullptr) {
        return FALSE;
    }
    *lpRect = w->ClientRect();
    return TRUE;
}

BOOL WINAPI GetWindowRect(HWND hWnd, LPRECT lpRect) {
    if (lpRect == nullptr) {
        return FALSE;
    }
    if (hWnd == GetDesktopWindow()) {
        *lpRect = RECT{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
        return TRUE;
    }
    Window* w = FindWindowObject(hWnd);
    if (w == nullptr) {
        return FALSE;
    }
    const POINT o = ClientOriginOnScreen(w);
    const RECT frame = FrameExtentsOf(w);
    // In 64 bits: a window placed near the end of the coordinate range must not wrap.
    *lpRect = RECT{ClampToInt(std::int64_t{o.x} - frame.left), ClampToInt(std::int64_t{o.y} - frame.top),
                   ClampToInt(std::int64_t{o.x} + w->Width() + frame.right),
                   ClampToInt(std::int64_t{o.y} + w->Height() + frame.bottom)};
    return TRUE;
}

BOOL WINAPI ScreenToClient(HWND hWnd, LPPOINT lpPoint) {
    Window* w = FindWindowObject(hWnd);
    if (w == nullptr || lpPoint == nullptr) {
        return FALSE;
    }
    const POINT o = ClientOriginOnScreen(w);
    lpPoint->x -= o.x;
    lpPoint->y -= o.y;
    return TRUE;
}

BOOL WINAPI ClientToScreen(HWND hWnd, LPPOINT lpPoint) {
    Window* w = FindWindowObject(hWnd);
    if (w == nullptr || lpPoint == nullptr) {
        return FALSE;
    }
    const POINT o = ClientOriginOnScreen(w);
    lpPoint->x += o.x;
    lpPoint->y += o.y;
    return TRUE;
}

int WINAPI MapWindowPoints(HWND hWndFrom, HWND hWndTo, LPPOINT lpPoints, UINT cPoints) {
    POINT from{0, 0};
    POINT to{0, 0};
    if (hWndFrom != nullptr && hWndFrom != GetDesktopWindow()) {
        Window* w = FindWindowObject(hWndFrom);
        if (w == nullptr) {
            return 0;
        }
        from = ClientOriginOnScreen(w);
    }
    if (hWndTo != nullptr && hWndTo != GetDesktopWindow()) {
        Window* w = FindWindowObject(hWndTo);
        if (w == nullptr) {
            return 0;
        }
        to = ClientOriginOnScreen(w);
    }
    const LONG dx = from.x - to.x;
    const LONG dy = from.y - to.y;
    if (lpPoints != nullptr) {
        for (UINT i = 0; i < cPoints; ++i) {
            lpPoints[i].x += dx;
            lpPoints[i].y += dy;
        }
    }
    SetLastError(ERROR_SUCCESS);
    return MAKELONG(static_cast<WORD>(static_cast<SHORT>(dx)), static_cast<WORD>(static_cast<SHORT>(dy)));
}

BOOL WINAPI SetWindowPos(HWND hWnd, HWND hWndInsertAfter, int X, int Y, int cx, int cy, UINT uFlags) {
    Window* w = FindWindowObject(hWnd);
    if (w == nullptr) {
        return FALSE;
    }
    // The caller names the window rectangle; the tree keeps the client area's.
    const RECT frame = FrameExtentsOf(w);
    X = AddClamped(X, frame.left);
    Y = AddClamped(Y, frame.top);
    cx = ClampToInt(std::max<std::int64_t>(0, std::int64_t{cx} - frame.left - frame.right));
    cy = ClampToInt(std::max<std::int64_t>(0, std::int64_t{cy} - frame.top - frame.bottom));
    return SetWindowPosImpl(w, hWndInsertAfter, X, Y, cx, cy, uFlags, false);
}

BOOL WINAPI MoveWindow(HWND hWnd, int X, int Y, int nWidth, int nHeight, BOOL bRepaint) {
    return SetWindowPos(hWnd, nullptr, X, Y, nWidth, nHeight,
                        SWP_NOZORDER | SWP_NOACTIVATE | (bRepaint ? 0u : static_cast<UINT>(SWP_NOREDRAW)));
}

BOOL WINAPI BringWindowToTop(HWND hWnd) { return SetWindowPos(hWnd, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE); }

HWND WINAPI WindowFromPoint(POINT Point) {
    for (Window* t : TopLevelWindows()) {
        if (!(t->style & WS_VISIBLE) || !PtInRect(&t->rect, Point)) {
            continue;
        }
        Window* w = t;
        POINT p{Point.x - t->rect.left, Point.y - t->rect.top};
        // Hidden and disabled children are not found; the point belongs to their parent.
        while (Window* c = HitChild(w, p, true, true)) {
            p.x -= c->rect.left;
            p.y -= c->rect.top;
            w = c;
        }
        return w->handle;
    }
    return nullptr;
}

HWND WINAPI ChildWindowFromPointEx(HWND hwnd, POINT pt, UINT flags) {
    Window* w = FindWindowObject(hwnd);
    if (w == nullptr) {
        return nullptr;
    }
    const RECT client = w->ClientRect();
    if (!PtInRect(&client, pt)) {
        return nullptr;
    }
    Window* c = HitChild(w, pt, (flags & CWP_SKIPINVISIBLE) != 0, (flags & CWP_SKIPDISABLED) != 0);
    return c != nullptr ? c->handle : hwnd;
}

HWND WINAPI ChildWindowFromPoint(HWND hWndParent, POINT Point) {
    return ChildWindowFromPointEx(hWndParent, Point, CWP_ALL);
}

BOOL WINAPI AdjustWindowRectEx(LPRECT lpRect, DWORD, BOOL, DWORD) {
    // No non-client area on Linux: the window manager's frame is outside our rectangles.
    return lpRect != nullptr ? TRUE : FALSE;
}

BOOL WINAPI AdjustWindowRect(LPRECT lpRect, DWORD dwStyle, BOOL bMenu) {
    return AdjustWindowRectEx(lpRect, dwStyle, bMenu, 0);
}
