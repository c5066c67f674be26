// ShowWindow, the minimised and maximised states, EnableWindow, and the state changes
// that the window manager reports through the driver.
//
// On Linux the window manager decides: iconify and maximise are requests to it, and
// the outcome comes back as MapState and Configure events. User updates its state at
// once as well, so that the program sees the same sequence as on Windows
// (WM_SIZE with SIZE_MINIMIZED/SIZE_MAXIMIZED right away), and takes the window
// manager's later report as confirmation.
#include "user/internal.h"
#include "user/surface_limit.h"

namespace winapi {
namespace {

constexpr UINT kShowFlags = SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER;

void SendSize(Window* w) { SendToWindow(w, WM_SIZE, SizeKindOf(w), MAKELPARAM(w->Width(), w->Height())); }

void Minimize(Window* w) {
    if (w->style & WS_MINIMIZE) {
        return;
    }
    w->style |= WS_MINIMIZE;
    if (w->top && w->top->driverWindow != 0) {
        if (const Driver* d = CurrentDriver()) {
            d->iconify(w->top->driverWindow);
        }
    }
    SendSize(w);
}

void Maximize(Window* w) {
    if (w->style & WS_MAXIMIZE) {
        w->style &= ~WS_MINIMIZE;
        return;
    }
    const bool wasMinimized = (w->style & WS_MINIMIZE) != 0;
    w->style = (w->style & ~WS_MINIMIZE) | WS_MAXIMIZE;
    if (!w->top) {
        SendSize(w);
        return;
    }
    if (!wasMinimized) {
        w->top->restoreRect = w->rect;
    }
    if (const Driver* d = CurrentDriver(); d != nullptr && w->top->driverWindow != 0) {
        d->maximize(w->top->driverWindow);
    }
    // The window manager will tell the real size; until then, the whole screen.
    const SIZE screen{GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
    const bool sizeChanges = w->Width() != screen.cx || w->Height() != screen.cy;
    SetWindowPosImpl(w, nullptr, 0, 0, screen.cx, screen.cy, SWP_NOZORDER | SWP_NOACTIVATE, true);
    // SetWindowPos sent WM_SIZE if the size changed; a maximised window always hears of it.
    if (!w->destroyed && !sizeChanges) {
        SendSize(w);
    }
}

void Restore(Window* w) {
    if (!(w->style & (WS_MINIMIZE | WS_MAXIMIZE))) {
        return;
    }
    const bool wasMaximized = (w->style & WS_MAXIMIZE) != 0 && !(w->style & WS_MINIMIZE);
    w->style &= ~(WS_MINIMIZE | WS_MAXIMIZE);
    if (w->top && w->top->driverWindow != 0) {
        if (const Driver* d = CurrentDriver()) {
            d->restore(w->top->driverWindow);
        }
    }
    if (wasMaximized && w->top) {
        const RECT r = w->top->restoreRect;
        if (r.right > r.left && r.bottom > r.top) {
            SetWindowPosImpl(w, nullptr, r.left, r.top, r.right - r.left, r.bottom - r.top,
                             SWP_NOZORDER | SWP_NOACTIVATE, false);
            if (w->destroyed) {
                return;
            }
        }
    }
    SendSize(w);
    InvalidateWindowArea(w, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
}

}  // namespace

void ApplyDriverMapState(Window* top, DriverMapState state) {
    WindowRef keep = RefWindow(top->handle);
    switch (state) {
    case DriverMapState::Iconic:
        if (!(top->style & WS_MINIMIZE)) {
            top->style |= WS_MINIMIZE;
            SendSize(top);
        }
        break;
    case DriverMapState::Maximized:
        if ((top->style & (WS_MAXIMIZE | WS_MINIMIZE)) != WS_MAXIMIZE) {
            if (!(top->style & (WS_MAXIMIZE | WS_MINIMIZE))) {
                top->top->restoreRect = top->rect;
            }
            top->style = (top->style & ~WS_MINIMIZE) | WS_MAXIMIZE;
            SendSize(top);
        }
        break;
    case DriverMapState::Normal:
        if (top->style & (WS_MINIMIZE | WS_MAXIMIZE)) {
            top->style &= ~(WS_MINIMIZE | WS_MAXIMIZE);
            SendSize(top);
            InvalidateWindowArea(top, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
        }
        break;
    case DriverMapState::Hidden:
        // The window manager unmapped it (some do while iconic); our state stays.
        break;
    }
}

void ApplyDriverConfigure(Window* top, int x, int y, int width, int height) {
    // A size past the limit (a forged or runaway configure) is taken as the limit: the
    // window stays usable at that size instead of asking for gigabytes of surface.
    const SIZE limit = MaxTopLevelSize();
    width = std::clamp(width, 0, limit.cx);
    height = std::clamp(height, 0, limit.cy);
    if (x == top->rect.left && y == top->rect.top && width == top->Width() && height == top->Height()) {
        return;
    }
    SetWindowPosImpl(top, nullptr, x, y, width, height, SWP_NOZORDER | SWP_NOACTIVATE, true);
}

}  // namespace winapi

using namespace winapi;

BOOL WINAPI ShowWindow(HWND hWnd, int nCmdShow) {
    WindowRef keep = RefWindow(hWnd);
    Window* w = FindWindowObject(hWnd);
    if (w == nullptr) {
        return FALSE;
    }
    const BOOL wasVisible = (w->style & WS_VISIBLE) ? TRUE : FALSE;
    if (nCmdShow == SW_HIDE) {
        if (!wasVisible) {
            return FALSE;
        }
        SendToWindow(w, WM_SHOWWINDOW, FALSE, 0);
        if (w->destroyed) {
            return wasVisible;
        }
        SetWindowPosImpl(w, nullptr, 0, 0, 0, 0, kShowFlags | SWP_HIDEWINDOW | SWP_NOACTIVATE, false);
        if (!w->destroyed && w->top) {
            HideTopLevelForFocus(w);
        }
        return wasVisible;
    }
    if (nCmdShow < 0 || nCmdShow > SW_MAX) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    const bool activate = nCmdShow != SW_SHOWNA && nCmdShow != SW_SHOWNOACTIVATE && nCmdShow != SW_SHOWMINNOACTIVE &&
                          nCmdShow != SW_MINIMIZE && nCmdShow != SW_FORCEMINIMIZE && nCmdShow != SW_SHOWMINIMIZED;
    if (!wasVisible) {
        SendToWindow(w, WM_SHOWWINDOW, TRUE, 0);
        if (w->destroyed) {
            return FALSE;
        }
        SetWindowPosImpl(w, nullptr, 0, 0, 0, 0,
                         kShowFlags | SWP_SHOWWINDOW | (activate ? 0u : static_cast<UINT>(SWP_NOACTIVATE)), false);
        if (w->destroyed) {
            return FALSE;
        }
    } else if (activate && w->top && (nCmdShow == SW_SHOW || nCmdShow == SW_SHOWNORMAL)) {
        ActivateTopLevel(w, false, WA_ACTIVE);
    }
    switch (nCmdShow) {
    case SW_SHOWMINIMIZED:
    case SW_MINIMIZE:
    case SW_SHOWMINNOACTIVE:
    case SW_FORCEMINIMIZE:
        Minimize(w);
        if (!w->destroyed && w->top && nCmdShow == SW_MINIMIZE) {
            DeactivateTopLevel(w, false);
        }
        break;
    case SW_SHOWMAXIMIZED: Maximize(w); break;
    case SW_SHOWNORMAL:
    case SW_RESTORE:
    case SW_SHOWDEFAULT:
        Restore(w);
        if (!w->destroyed && activate && w->top) {
            ActivateTopLevel(w, false, WA_ACTIVE);
        }
        break;
    default: break;
    }
    return wasVisible;
}

BOOL WINAPI IsIconic(HWND hWnd) {
    Window* w = FindWindowObject(hWnd, false);
    return w != nullptr && (w->style & WS_MINIMIZE) ? TRUE : FALSE;
}

BOOL WINAPI IsZoomed(HWND hWnd) {
    Window* w = FindWindowObject(hWnd, false);
    return w != nullptr && (w->style & WS_MAXIMIZE) ? TRUE : FALSE;
}

BOOL WINAPI EnableWindow(HWND hWnd, BOOL bEnable) {
    WindowRef keep = RefWindow(hWnd);
    Window* w = FindWindowObject(hWnd);
    if (w == nullptr) {
        return FALSE;
    }
    const BOOL wasDisabled = (w->style & WS_DISABLED) ? TRUE : FALSE;
    if (bEnable && wasDisabled) {
        w->style &= ~WS_DISABLED;
        SendToWindow(w, WM_ENABLE, TRUE, 0);
    } else if (!bEnable && !wasDisabled) {
        SendToWindow(w, WM_CANCELMODE, 0, 0);
        if (w->destroyed) {
            return wasDisabled;
        }
        w->style |= WS_DISABLED;
        // A disabled window cannot keep the keyboard focus. A control of it that has the
        // focus keeps it until the activation moves on (the owner of a modal dialog is
        // disabled first): the dialog manager saves it then, and gives it back later.
        if (GetFocus() == hWnd) {
            SetFocus(nullptr);
        }
        if (w->destroyed) {
            return wasDisabled;
        }
        SendToWindow(w, WM_ENABLE, FALSE, 0);
    }
    return wasDisabled;
}
