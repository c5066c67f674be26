// Update regions: InvalidateRect/Rgn, ValidateRect/Rgn, GetUpdateRect/Rgn,
// RedrawWindow and UpdateWindow.
//
// Which children an invalidation covers: with RDW_ALLCHILDREN all of them, with
// RDW_NOCHILDREN none, and otherwise (InvalidateRect, and RedrawWindow without either
// flag) the children of a window without WS_CLIPCHILDREN, because such a window paints
// over its children and they must paint again after it. Hidden windows collect no
// update region; showing a window invalidates it whole.
#include "gdi/object.h"
#include "user/internal.h"

namespace winapi {
namespace {

// RDW_ALLCHILDREN wins when both child flags are set.
bool CoversChildren(const Window* w, UINT flags) {
    if (flags & RDW_ALLCHILDREN) {
        return true;
    }
    if (flags & RDW_NOCHILDREN) {
        return false;
    }
    return (w->style & WS_CLIPCHILDREN) == 0;
}

// `area` is in w's client coordinates and is clipped to the client rectangle before use.
// RDW_INVALIDATE takes precedence over RDW_VALIDATE. The same flags then recurse into visible
// children, each part moved into the child's coordinates.
void Apply(Window* w, Rgn area, UINT flags) {
    area.IntersectRect(w->ClientRect());
    if (flags & RDW_INVALIDATE) {
        // The erase request is recorded only when something was actually invalidated.
        if (!area.Empty()) {
            w->update.Union(area);
            if (flags & RDW_ERASE) {
                w->erasePending = true;
            }
        }
    } else if (flags & RDW_VALIDATE) {
        // Validation removes just the given part; the erase state is dropped only once nothing is
        // left to paint.
        w->update.Subtract(area);
        if (w->update.Empty()) {
            w->erasePending = false;
            w->eraseUnhandled = false;
        }
    }
    // Applied after the invalidation step, so RDW_NOERASE cancels an RDW_ERASE given in the same
    // call.
    if (flags & RDW_NOERASE) {
        w->erasePending = false;
        w->eraseUnhandled = false;
    }
    if (flags & RDW_INTERNALPAINT) {
        w->internalPaint = true;
    }
    if (flags & RDW_NOINTERNALPAINT) {
        w->internalPaint = false;
    }
    if (!CoversChildren(w, flags)) {
        return;
    }
    for (Window* c : w->children) {
        if (!(c->style & WS_VISIBLE)) {
            continue;
        }
        Rgn part(area);
        part.IntersectRect(c->rect);
        // An empty part still recurses when RDW_INTERNALPAINT is set, so that flag reaches every
        // visible descendant.
        if (part.Empty() && !(flags & RDW_INTERNALPAINT)) {
            continue;
        }
        // Child rectangle {20, 30, 60, 70} and area {0, 0, 100, 100}: the part {20, 30, 60, 70}
        // becomes {0, 0, 40, 40} in the child.
        part.Translate(-c->rect.left, -c->rect.top);
        Apply(c, part, flags);
    }
}

// Erases, then sends WM_PAINT, then recurses depth first. Each handler may destroy windows, so w
// is held and its destroyed flag rechecked after every send. With `paint` false only the erase
// happens.
void UpdateNow(Window* w, UINT flags, bool paint) {
    WindowRef keep = RefWindow(w->handle);
    if (!IsReallyVisible(w)) {
        return;
    }
    if (w->erasePending && !w->update.Empty()) {
        EraseNow(w);
    }
    if (w->destroyed) {
        return;
    }
    if (paint && (!w->update.Empty() || w->internalPaint)) {
        SendToWindow(w, WM_PAINT, 0, 0);
        if (w->destroyed) {
            return;
        }
    }
    if (flags & RDW_NOCHILDREN) {
        return;
    }
    // A copy is walked because handlers may change the child list; each child is looked up again
    // to be sure it is still the same live window.
    for (Window* c : std::vector<Window*>(w->children)) {
        if (FindWindowObject(c->handle, false) == c) {
            UpdateNow(c, flags, paint);
        }
        if (w->destroyed) {
            return;
        }
    }
}

// Pre-order: a hidden window hides its whole subtree, and once a window matches the filter, all
// its descendants match too.
Window* FindInTree(Window* w, HWND filter, bool inFilter) {
    if (!(w->style & WS_VISIBLE)) {
        return nullptr;
    }
    const bool matches = inFilter || filter == nullptr || w->handle == filter;
    if (matches && (!w->update.Empty() || w->internalPaint)) {
        return w;
    }
    for (Window* c : w->children) {
        if (Window* found = FindInTree(c, filter, matches)) {
            return found;
        }
    }
    return nullptr;
}

bool RegionFromHandle(HRGN hrgn, Rgn& out) {
    const gdi::RegionData* data = gdi::Get<gdi::RegionData>(hrgn, gdi::Kind::Region);
    if (data == nullptr) {
        return false;
    }
    pixman_region32_copy(out.Raw(), data->rgn.Raw());
    return true;
}

// A null or desktop handle means every top-level window; an unknown handle gives an empty list.
std::vector<Window*> Targets(HWND hwnd) {
    if (hwnd != nullptr && hwnd != GetDesktopWindow()) {
        Window* w = FindWindowObject(hwnd);
        return w != nullptr ? std::vector<Window*>{w} : std::vector<Window*>{};
    }
    return TopLevelWindows();
}

}  // namespace

void InvalidateWindowArea(Window* w, const Rgn* area, UINT flags) {
    if (!IsReallyVisible(w)) {
        return;
    }
    // A null area means the whole client rectangle.
    Apply(w, area != nullptr ? *area : Rgn(w->ClientRect()), flags);
}

Window* FindWindowToPaint(HWND filter) {
    // A filter of -1 never finds a window.
    if (filter == reinterpret_cast<HWND>(static_cast<LONG_PTR>(-1))) {
        return nullptr;
    }
    // Parents come before their children, so that a parent which paints over its
    // children is painted first.
    for (Window* t : TopLevelWindows()) {
        if (filter != nullptr && filter != t->handle && !IsChild(t->handle, filter)) {
            continue;
        }
        if (Window* found = FindInTree(t, filter, false)) {
            return found;
        }
    }
    return nullptr;
}

}  // namespace winapi

using namespace winapi;

BOOL WINAPI RedrawWindow(HWND hWnd, CONST RECT* lprcUpdate, HRGN hrgnUpdate, UINT flags) {
    Rgn area;
    bool whole = true;
    // A region handle takes precedence over the rectangle; with neither, the whole client area is
    // used.
    if (hrgnUpdate != nullptr) {
        if (!RegionFromHandle(hrgnUpdate, area)) {
            SetLastError(ERROR_INVALID_HANDLE);
            return FALSE;
        }
        whole = false;
    } else if (lprcUpdate != nullptr) {
        area = Rgn(*lprcUpdate);
        whole = false;
    }
    std::vector<Window*> targets = Targets(hWnd);
    if (targets.empty() && hWnd != nullptr && hWnd != GetDesktopWindow()) {
        return FALSE;
    }
    // Handles are kept so that a window destroyed while an earlier one updates is skipped rather
    // than touched.
    std::vector<HWND> handles;
    for (Window* w : targets) {
        handles.push_back(w->handle);
    }
    const UINT changes = RDW_INVALIDATE | RDW_VALIDATE | RDW_INTERNALPAINT | RDW_NOERASE | RDW_NOINTERNALPAINT;
    for (Window* w : targets) {
        // Only flags that change state invalidate; RDW_UPDATENOW alone just paints what is
        // pending.
        if (flags & changes) {
            InvalidateWindowArea(w, whole ? nullptr : &area, flags);
        }
    }
    if (flags & (RDW_UPDATENOW | RDW_ERASENOW)) {
        for (HWND h : handles) {
            if (Window* w = FindWindowObject(h, false)) {
                UpdateNow(w, flags, (flags & RDW_UPDATENOW) != 0);
            }
        }
    }
    return TRUE;
}

BOOL WINAPI InvalidateRect(HWND hWnd, CONST RECT* lpRect, BOOL bErase) {
    return RedrawWindow(hWnd, lpRect, nullptr, RDW_INVALIDATE | (bErase ? RDW_ERASE : 0u));
}

BOOL WINAPI InvalidateRgn(HWND hWnd, HRGN hRgn, BOOL bErase) {
    return RedrawWindow(hWnd, nullptr, hRgn, RDW_INVALIDATE | (bErase ? RDW_ERASE : 0u));
}

BOOL WINAPI ValidateRect(HWND hWnd, CONST RECT* lpRect) {
    // RDW_NOCHILDREN keeps validation from reaching the children's update regions.
    return RedrawWindow(hWnd, lpRect, nullptr, RDW_VALIDATE | RDW_NOCHILDREN);
}

BOOL WINAPI ValidateRgn(HWND hWnd, HRGN hRgn) {
    return RedrawWindow(hWnd, nullptr, hRgn, RDW_VALIDATE | RDW_NOCHILDREN);
}

BOOL WINAPI UpdateWindow(HWND hWnd) {
    Window* w = FindWindowObject(hWnd);
    if (w == nullptr) {
        return FALSE;
    }
    // Without invalidation flags nothing is added; this paints what is pending in the window and,
    // lacking RDW_NOCHILDREN, its descendants.
    return RedrawWindow(hWnd, nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
}

BOOL WINAPI GetUpdateRect(HWND hWnd, LPRECT lpRect, BOOL bErase) {
    Window* w = FindWindowObject(hWnd);
    if (w == nullptr) {
        return FALSE;
    }
    const bool any = !w->update.Empty();
    if (lpRect != nullptr) {
        *lpRect = w->update.Extents();
    }
    // EraseNow acts only while an erase is still pending, so repeated calls send WM_ERASEBKGND at
    // most once.
    if (any && bErase) {
        EraseNow(w);
    }
    return any ? TRUE : FALSE;
}

int WINAPI GetUpdateRgn(HWND hWnd, HRGN hRgn, BOOL bErase) {
    Window* w = FindWindowObject(hWnd);
    if (w == nullptr) {
        return ERROR;
    }
    gdi::RegionData* data = gdi::Get<gdi::RegionData>(hRgn, gdi::Kind::Region);
    if (data == nullptr) {
        SetLastError(ERROR_INVALID_HANDLE);
        return ERROR;
    }
    // The caller's region is replaced by a copy of the update region, in client coordinates, and
    // its kind is returned.
    data->rgn = Rgn(w->update.Raw());
    const int kind = data->rgn.Complexity();
    if (kind != NULLREGION && bErase) {
        EraseNow(w);
    }
    return kind;
}

// Accepts any handle, does nothing and reports success.
BOOL WINAPI LockWindowUpdate(HWND) { return TRUE; }
