// Keyboard focus, activation and mouse capture.
//
// The window manager decides which top-level window has the keyboard; user asks for it
// (driver activate) and also changes its own state at once, so that SetFocus and
// ShowWindow behave synchronously as on Windows. FocusIn/FocusOut events from the
// driver are then confirmations, or real changes when the user switches windows.
#include "user/internal.h"

namespace winapi {
namespace {

struct FocusState {
    HWND focus = nullptr;
    HWND active = nullptr;
    HWND capture = nullptr;
};

FocusState& F() {
    static FocusState f;
    return f;
}

Window* Live(HWND h) { return h != nullptr ? FindWindowObject(h, false) : nullptr; }

bool InTree(const Window* root, const Window* w) {
    for (; w != nullptr; w = w->parent) {
        if (w == root) {
            return true;
        }
    }
    return false;
}

// The top-level window that takes the activation from `leaving`: the owner if it can
// take it, else the topmost visible and enabled one; null when none can.
Window* NextToActivate(const Window* leaving) {
    if (leaving->owner != nullptr && (leaving->owner->style & WS_VISIBLE) && !(leaving->owner->style & WS_DISABLED) &&
        !leaving->owner->destroying) {
        return leaving->owner;
    }
    for (Window* t : TopLevelWindows()) {
        if (t != leaving && (t->style & WS_VISIBLE) && !(t->style & WS_DISABLED) && !t->destroying &&
            !(t->style & WS_MINIMIZE)) {
            return t;
        }
    }
    return nullptr;
}

void ActivateOther(Window* leaving) {
    if (Window* next = NextToActivate(leaving)) {
        ActivateTopLevel(next, false, WA_ACTIVE);
    }
}

void KillFocusIn(Window* top) {
    Window* focus = Live(F().focus);
    if (focus != nullptr && InTree(top, focus)) {
        SendToWindow(focus, WM_KILLFOCUS, 0, 0);
        if (F().focus == focus->handle) {
            F().focus = nullptr;
        }
    }
}

}  // namespace

void ActivateTopLevel(Window* top, bool fromDriver, WORD how) {
    if (top == nullptr || top->destroying || top->parent != nullptr) {
        return;
    }
    WindowRef keep = RefWindow(top->handle);
    if (top->style & WS_DISABLED) {
        // A disabled window (the owner of a modal dialog) passes activation to its
        // enabled popup, as clicking it does on Windows.
        HWND popup = GetWindow(top->handle, GW_ENABLEDPOPUP);
        if (Window* p = Live(popup); p != nullptr && p != top) {
            ActivateTopLevel(p, false, how);
        }
        return;
    }
    const Driver* d = CurrentDriver();
    if (F().active == top->handle) {
        if (!fromDriver && d != nullptr && top->top && top->top->driverWindow != 0) {
            d->activate(top->top->driverWindow);
        }
        return;
    }
    Window* old = Live(F().active);
    if (old != nullptr) {
        SendToWindow(old, WM_NCACTIVATE, FALSE, 0);
        SendToWindow(old, WM_ACTIVATE, MAKEWPARAM(WA_INACTIVE, (old->style & WS_MINIMIZE) ? 1 : 0),
                     reinterpret_cast<LPARAM>(top->handle));
        KillFocusIn(old);
    } else {
        SendToWindow(top, WM_ACTIVATEAPP, TRUE, 0);
    }
    if (top->destroying) {
        return;
    }
    F().active = top->handle;
    // Windows raises the window it activates.
    auto& tops = TopLevelWindows();
    for (auto it = tops.begin(); it != tops.end(); ++it) {
        if (*it == top) {
            tops.erase(it);
            tops.insert(tops.begin(), top);
            break;
        }
    }
    SendToWindow(top, WM_NCACTIVATE, TRUE, 0);
    SendToWindow(top, WM_ACTIVATE, MAKEWPARAM(how, (top->style & WS_MINIMIZE) ? 1 : 0),
                 reinterpret_cast<LPARAM>(old != nullptr ? old->handle : nullptr));
    if (!fromDriver && d != nullptr && top->top && top->top->driverWindow != 0 && !top->destroying) {
        d->activate(top->top->driverWindow);
    }
}

void DeactivateTopLevel(Window* top, bool fromDriver) {
    if (top == nullptr || F().active != top->handle) {
        return;
    }
    WindowRef keep = RefWindow(top->handle);
    SendToWindow(top, WM_NCACTIVATE, FALSE, 0);
    SendToWindow(top, WM_ACTIVATE, MAKEWPARAM(WA_INACTIVE, (top->style & WS_MINIMIZE) ? 1 : 0), 0);
    KillFocusIn(top);
    if (F().active == top->handle) {
        F().active = nullptr;
    }
    if (fromDriver) {
        SendToWindow(top, WM_ACTIVATEAPP, FALSE, 0);
    } else {
        ActivateOther(top);
    }
}

void HideTopLevelForFocus(Window* top) {
    if (Window* cap = Live(F().capture); cap != nullptr && InTree(top, cap)) {
        ReleaseCapture();
    }
    // When no other window can take the activation (an ended modal dialog whose owner is
    // still disabled), the hidden window keeps it, as on Windows: the framework enables
    // the owner next and hands the activation over with SetActiveWindow, and the owner's
    // dialog manager gives the focus back to its control. Dropping it here would leave
    // no window active, and keys would reach nobody.
    if (F().active == top->handle && NextToActivate(top) != nullptr) {
        DeactivateTopLevel(top, false);
    }
}

void ForgetWindowForFocus(Window* w) {
    if (Window* cap = Live(F().capture); cap != nullptr && InTree(w, cap)) {
        ReleaseCapture();
    }
    if (w->parent == nullptr) {
        if (F().active == w->handle) {
            DeactivateTopLevel(w, false);
        }
        return;
    }
    Window* focus = Live(F().focus);
    if (focus != nullptr && InTree(w, focus)) {
        // The focus goes to the parent of the window that goes away.
        SetFocus(w->parent->destroying ? nullptr : w->parent->handle);
    }
}

}  // namespace winapi

using namespace winapi;

HWND WINAPI SetFocus(HWND hWnd) {
    HWND old = Live(F().focus) != nullptr ? F().focus : nullptr;
    if (hWnd == nullptr) {
        if (Window* o = Live(old)) {
            SendToWindow(o, WM_KILLFOCUS, 0, 0);
        }
        F().focus = nullptr;
        return old;
    }
    Window* w = FindWindowObject(hWnd);
    if (w == nullptr) {
        return nullptr;
    }
    WindowRef keep = RefWindow(hWnd);
    Window* top = TopLevelOf(w);
    if (F().active != top->handle) {
        ActivateTopLevel(top, false, WA_ACTIVE);
        if (w->destroyed || F().active != top->handle) {
            return nullptr;
        }
        old = Live(F().focus) != nullptr ? F().focus : nullptr;
    }
    if (F().focus == hWnd) {
        return hWnd;
    }
    if (Window* o = Live(old)) {
        SendToWindow(o, WM_KILLFOCUS, reinterpret_cast<WPARAM>(hWnd), 0);
        if (w->destroyed) {
            return old;
        }
    }
    F().focus = hWnd;
    SendToWindow(w, WM_SETFOCUS, reinterpret_cast<WPARAM>(old), 0);
    return old;
}

HWND WINAPI GetFocus(void) { return Live(F().focus) != nullptr ? F().focus : nullptr; }

HWND WINAPI SetActiveWindow(HWND hWnd) {
    HWND old = GetActiveWindow();
    Window* w = FindWindowObject(hWnd);
    if (w == nullptr) {
        return nullptr;
    }
    ActivateTopLevel(TopLevelOf(w), false, WA_ACTIVE);
    return old;
}

HWND WINAPI GetActiveWindow(void) { return Live(F().active) != nullptr ? F().active : nullptr; }

BOOL WINAPI SetForegroundWindow(HWND hWnd) {
    Window* w = FindWindowObject(hWnd);
    if (w == nullptr) {
        return FALSE;
    }
    ActivateTopLevel(TopLevelOf(w), false, WA_ACTIVE);
    return TRUE;
}

HWND WINAPI GetForegroundWindow(void) { return GetActiveWindow(); }

HWND WINAPI SetCapture(HWND hWnd) {
    HWND old = GetCapture();
    if (hWnd != nullptr && FindWindowObject(hWnd) == nullptr) {
        return nullptr;
    }
    F().capture = hWnd;
    if (Window* o = Live(old); o != nullptr && old != hWnd) {
        SendToWindow(o, WM_CAPTURECHANGED, 0, reinterpret_cast<LPARAM>(hWnd));
    }
    return old;
}

BOOL WINAPI ReleaseCapture(void) {
    HWND old = GetCapture();
    F().capture = nullptr;
    if (Window* o = Live(old)) {
        SendToWindow(o, WM_CAPTURECHANGED, 0, 0);
    }
    return TRUE;
}

HWND WINAPI GetCapture(void) { return Live(F().capture) != nullptr ? F().capture : nullptr; }
