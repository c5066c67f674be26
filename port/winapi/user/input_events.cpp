// Input from the driver: window-manager events become state changes, input events
// become queued messages for the right window.
//
// Keys go to the focus window (or the active window when nothing has the focus);
// mouse events go to the capture window, or else to the deepest visible and enabled
// window under the pointer. A disabled top-level window (the owner of a modal dialog)
// gets no new input; only the touch contacts it already has still reach it, so that it
// sees them lift (touch/route.h).
#include "user/touch/input.h"
#include "user/touch/route.h"
#include "user/window/impl.h"

#include <array>
#include <cstdlib>
#include <utility>
#include <vector>

namespace winapi {
namespace {

struct InputState {
    KeySnapshot keys{};      // live
    KeySnapshot syncKeys{};  // as of the input message last taken
    POINT cursor{};
    DriverWindow pointerWindow = 0;
    // For double clicks.
    HWND lastClickWindow = nullptr;
    UINT lastClickMessage = 0;
    DWORD lastClickTime = 0;
    POINT lastClickPos{};
};

InputState& S() {
    static InputState s;
    return s;
}

void SetKey(UINT vk, bool down) {
    if (vk >= 256) {
        return;
    }
    BYTE& k = S().keys[vk];
    if (down) {
        if (!(k & 0x80)) {
            k ^= 0x01;  // the toggle flips on each press
        }
        k |= 0x80;
    } else {
        k &= static_cast<BYTE>(~0x80);
    }
}

void SyncModifiers(unsigned mods) {
    SetKey(VK_SHIFT, (mods & kModShift) != 0);
    SetKey(VK_CONTROL, (mods & kModControl) != 0);
    SetKey(VK_MENU, (mods & kModAlt) != 0);
    SetKey(VK_LBUTTON, (mods & kModLeftButton) != 0);
    SetKey(VK_MBUTTON, (mods & kModMiddleButton) != 0);
    SetKey(VK_RBUTTON, (mods & kModRightButton) != 0);
}

bool KeyDown(UINT vk) { return (S().keys[vk & 0xFF] & 0x80) != 0; }

WPARAM MouseKeys() {
    WPARAM mk = 0;
    if (KeyDown(VK_LBUTTON)) {
        mk |= MK_LBUTTON;
    }
    if (KeyDown(VK_RBUTTON)) {
        mk |= MK_RBUTTON;
    }
    if (KeyDown(VK_MBUTTON)) {
        mk |= MK_MBUTTON;
    }
    if (KeyDown(VK_SHIFT)) {
        mk |= MK_SHIFT;
    }
    if (KeyDown(VK_CONTROL)) {
        mk |= MK_CONTROL;
    }
    return mk;
}

MSG Make(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, DWORD time) {
    MSG m{};
    m.hwnd = hwnd;
    m.message = message;
    m.wParam = wParam;
    m.lParam = lParam;
    m.time = time;
    m.pt = S().cursor;
    return m;
}

void OnKey(const DriverEvent& ev, bool down) {
    const UINT vk = ev.vk & 0xFF;
    SyncModifiers(ev.modifiers);
    SetKey(vk, down);
    HWND target = GetFocus();
    if (target == nullptr) {
        target = GetActiveWindow();
    }
    Window* w = FindWindowObject(target, false);
    if (w == nullptr) {
        return;
    }
    if (TopLevelOf(w)->style & WS_DISABLED) {
        return;
    }
    const bool alt = (ev.modifiers & kModAlt) != 0 || (vk == VK_MENU && down);
    const bool ctrl = (ev.modifiers & kModControl) != 0;
    const bool sys = (alt && !ctrl) || vk == VK_F10;
    LPARAM lParam = 1 | (static_cast<LPARAM>(ev.scanCode & 0xFF) << 16);
    if (alt) {
        lParam |= static_cast<LPARAM>(1) << 29;
    }
    if (!down || ev.repeat) {
        lParam |= static_cast<LPARAM>(1) << 30;
    }
    if (!down) {
        lParam |= static_cast<LPARAM>(1) << 31;
    }
    const UINT message = down ? (sys ? WM_SYSKEYDOWN : WM_KEYDOWN) : (sys ? WM_SYSKEYUP : WM_KEYUP);
    QueueInputMessage(Make(target, message, vk, lParam, ev.time), down ? ev.text : std::u16string());
}

}  // namespace

// The deepest visible, enabled window of `top` at surface point `pos` that does not
// answer WM_NCHITTEST with HTTRANSPARENT (static controls let clicks through to their
// parent, as on Windows). The handlers of WM_NCHITTEST may create or destroy windows,
// so the children are walked from a copy that keeps each of them alive.
WindowRef HitTestWindow(Window* top, POINT pos, POINT root) {
    WindowRef w = RefWindow(top->handle);
    if (!w) {
        return nullptr;
    }
    POINT p = pos;
    for (;;) {
        std::vector<WindowRef> children;
        children.reserve(w->children.size());
        for (Window* c : w->children) {
            children.push_back(RefWindow(c->handle));
        }
        WindowRef next;
        for (const WindowRef& c : children) {
            if (!c || c->destroyed) {
                continue;
            }
            if (!(c->style & WS_VISIBLE) || (c->style & WS_DISABLED)) {
                continue;
            }
            if (!PtInRect(&c->rect, p)) {
                continue;
            }
            const LRESULT hit = SendToWindow(c.get(), WM_NCHITTEST, 0,
                                             MAKELPARAM(static_cast<SHORT>(root.x), static_cast<SHORT>(root.y)));
            if (c->destroyed || hit == HTTRANSPARENT) {
                continue;
            }
            next = c;
            break;
        }
        if (!next) {
            return w;
        }
        p.x -= next->rect.left;
        p.y -= next->rect.top;
        w = std::move(next);
    }
}

namespace {

UINT ButtonMessage(int button, bool down) {
    switch (button) {
    case 1: return down ? WM_LBUTTONDOWN : WM_LBUTTONUP;
    case 2: return down ? WM_MBUTTONDOWN : WM_MBUTTONUP;
    case 3: return down ? WM_RBUTTONDOWN : WM_RBUTTONUP;
    default: return 0;
    }
}

// Queues the mouse message of `ev` for `target`, at `client` (target's client
// coordinates): activation on a press, the cursor, double clicks. Real pointer events
// and the primary touch contact both come this way.
void DeliverMouse(const DriverEvent& ev, Window* target, POINT client) {
    WindowRef keep = RefWindow(target->handle);
    if (!keep) {
        return;
    }
    const LPARAM where = MAKELPARAM(static_cast<SHORT>(client.x), static_cast<SHORT>(client.y));
    if (ev.type == DriverEventType::Motion) {
        if (GetCapture() == nullptr) {
            SendToWindow(target, WM_SETCURSOR, reinterpret_cast<WPARAM>(target->handle),
                         MAKELPARAM(HTCLIENT, WM_MOUSEMOVE));
        }
        if (target->destroyed) {
            return;
        }
        QueueInputMessage(Make(target->handle, WM_MOUSEMOVE, MouseKeys(), where, ev.time));
        return;
    }
    if (ev.type == DriverEventType::Wheel) {
        HWND focus = GetFocus() != nullptr ? GetFocus() : target->handle;
        QueueInputMessage(
            Make(focus, WM_MOUSEWHEEL,
                 MAKEWPARAM(static_cast<WORD>(MouseKeys()), static_cast<WORD>(static_cast<SHORT>(ev.wheelDelta))),
                 MAKELPARAM(static_cast<SHORT>(ev.root.x), static_cast<SHORT>(ev.root.y)), ev.time));
        return;
    }
    const bool down = ev.type == DriverEventType::ButtonDown;
    UINT message = ButtonMessage(ev.button, down);
    if (message == 0) {
        return;
    }
    if (down) {
        Window* targetTop = TopLevelOf(target);
        if (GetActiveWindow() != targetTop->handle && !(targetTop->exStyle & WS_EX_NOACTIVATE) &&
            GetCapture() == nullptr) {
            const LRESULT ma = SendToWindow(target, WM_MOUSEACTIVATE, reinterpret_cast<WPARAM>(targetTop->handle),
                                            MAKELPARAM(HTCLIENT, message));
            if (ma != MA_NOACTIVATE && ma != MA_NOACTIVATEANDEAT) {
                ActivateTopLevel(targetTop, false, WA_CLICKACTIVE);
            }
            if (ma == MA_ACTIVATEANDEAT || ma == MA_NOACTIVATEANDEAT || target->destroyed) {
                return;
            }
        }
        if (GetCapture() == nullptr) {
            SendToWindow(target, WM_SETCURSOR, reinterpret_cast<WPARAM>(target->handle), MAKELPARAM(HTCLIENT, message));
            if (target->destroyed) {
                return;
            }
        }
        // A second press soon after and close to the first is a double click for
        // classes that ask for them.
        InputState& s = S();
        const bool dbl = (target->cls->style & CS_DBLCLKS) && s.lastClickWindow == target->handle &&
                         s.lastClickMessage == message && ev.time - s.lastClickTime <= GetDoubleClickTime() &&
                         std::abs(ev.root.x - s.lastClickPos.x) <= GetSystemMetrics(SM_CXDOUBLECLK) / 2 &&
                         std::abs(ev.root.y - s.lastClickPos.y) <= GetSystemMetrics(SM_CYDOUBLECLK) / 2;
        if (dbl) {
            message += WM_LBUTTONDBLCLK - WM_LBUTTONDOWN;
            s.lastClickWindow = nullptr;
        } else {
            s.lastClickWindow = target->handle;
            s.lastClickMessage = message;
            s.lastClickTime = ev.time;
            s.lastClickPos = ev.root;
        }
    }
    QueueInputMessage(Make(target->handle, message, MouseKeys(), where, ev.time));
}

// The client point of screen point `root` in `w`.
POINT ClientPointOf(const Window* w, POINT root) {
    const POINT o = ClientOriginOnScreen(w);
    return POINT{root.x - o.x, root.y - o.y};
}

void OnPointer(const DriverEvent& ev, Window* top) {
    S().cursor = ev.root;
    S().pointerWindow = ev.window;
    if (ev.type == DriverEventType::ButtonDown || ev.type == DriverEventType::ButtonUp) {
        const bool down = ev.type == DriverEventType::ButtonDown;
        SyncModifiers(ev.modifiers);
        const UINT vk = ev.button == 1 ? VK_LBUTTON : ev.button == 2 ? VK_MBUTTON : VK_RBUTTON;
        SetKey(vk, down);
    } else {
        SyncModifiers(ev.modifiers);
    }
    if (Window* capture = FindWindowObject(GetCapture(), false)) {
        DeliverMouse(ev, capture, ClientPointOf(capture, ev.root));
        return;
    }
    if (top == nullptr || (top->style & WS_DISABLED) || !(top->style & WS_VISIBLE)) {
        return;
    }
    const WindowRef target = HitTestWindow(top, ev.pos, ev.root);
    if (!target || target->destroyed) {
        return;
    }
    const POINT o = ClientOriginOnSurface(target.get());
    DeliverMouse(ev, target.get(), POINT{ev.pos.x - o.x, ev.pos.y - o.y});
}

void Handle(DriverEvent& ev) {
    Window* top = FindTopLevelByDriverWindow(ev.window);
    WindowRef keep = top != nullptr ? RefWindow(top->handle) : nullptr;
    switch (ev.type) {
    case DriverEventType::Expose:
        if (top != nullptr) {
            AddDirty(top, Rgn(ev.rect));
        }
        break;
    case DriverEventType::Configure:
        if (top != nullptr) {
            ApplyDriverConfigure(top, ev.x, ev.y, ev.width, ev.height);
        }
        break;
    case DriverEventType::MapState:
        if (top != nullptr) {
            ApplyDriverMapState(top, ev.mapState);
        }
        break;
    case DriverEventType::Close:
        // A disabled window (the owner of a modal dialog) cannot be closed.
        if (top != nullptr && !(top->style & WS_DISABLED)) {
            QueueInputMessage(Make(top->handle, WM_SYSCOMMAND, SC_CLOSE, 0, ev.time));
        }
        break;
    case DriverEventType::KeyDown: OnKey(ev, true); break;
    case DriverEventType::KeyUp: OnKey(ev, false); break;
    case DriverEventType::ButtonDown:
    case DriverEventType::ButtonUp:
    case DriverEventType::Motion:
    case DriverEventType::Wheel: OnPointer(ev, top); break;
    case DriverEventType::Enter:
        S().cursor = ev.root;
        S().pointerWindow = ev.window;
        break;
    case DriverEventType::Leave:
        if (S().pointerWindow == ev.window) {
            S().pointerWindow = 0;
        }
        break;
    case DriverEventType::FocusIn:
        if (top != nullptr) {
            ActivateTopLevel(top, true, WA_ACTIVE);
        }
        break;
    case DriverEventType::FocusOut:
        if (top != nullptr) {
            DeactivateTopLevel(top, true);
        }
        break;
    case DriverEventType::Touch: {
        // Routing decides per contact; a lift reaches its window even when the window
        // it was reported for is disabled or gone.
        std::vector<Window*> tops(ev.touches.size(), top);
        if (ev.touchWindows.size() == ev.touches.size()) {
            for (std::size_t i = 0; i < tops.size(); ++i) {
                if (ev.touchWindows[i] != ev.window) {
                    tops[i] = FindTopLevelByDriverWindow(ev.touchWindows[i]);
                }
            }
        }
        RouteTouchFrame(std::move(ev.touches), tops);
        break;
    }
    }
}

}  // namespace

// Events handled by one pump at most. The message loop pumps only when its queue is
// empty; a display that floods us (a touch panel gone wild, a hostile client) would
// otherwise keep it in here, or refill the queue before painting and timers, which come
// after input, ever got their turn.
constexpr int kMaxEventsPerPump = 32;

bool PumpDriverEvents() {
    const Driver* d = CurrentDriver();
    if (d == nullptr) {
        return false;
    }
    // Touch records held back while a window had too many handles open go out first,
    // now that it may have closed some.
    bool any = FlushHeldTouchBatches();
    // A pump that stopped at the bound lets the next one pass when a window waits to be
    // painted or a timer is due, so that the caller takes those before more input.
    // Otherwise it goes on at once: a caller that empties the queue still empties it.
    static bool yieldOnce = false;
    if (yieldOnce) {
        yieldOnce = false;
        if (FindWindowToPaint(nullptr) != nullptr || NextTimerDelay() == 0) {
            return any;
        }
    }
    int handled = 0;
    DriverEvent ev;
    while (handled < kMaxEventsPerPump && d->nextEvent(ev)) {
        Handle(ev);
        ev = DriverEvent{};
        ++handled;
    }
    yieldOnce = handled == kMaxEventsPerPump;
    return any || handled > 0;
}

void PointerFromTouch(DriverEventType type, POINT root, DWORD time, Window* landing) {
    S().cursor = root;
    if (type == DriverEventType::ButtonDown || type == DriverEventType::ButtonUp) {
        SetKey(VK_LBUTTON, type == DriverEventType::ButtonDown);
    }
    DriverEvent ev;
    ev.type = type;
    ev.time = time;
    ev.button = 1;
    ev.root = root;
    // Like the real mouse, the emulated one goes to the capture window if there is one;
    // otherwise the contact stays with the window it landed in, wherever it moves.
    Window* target = FindWindowObject(GetCapture(), false);
    if (target == nullptr) {
        target = landing;
    }
    if (target == nullptr || target->destroyed) {
        return;
    }
    DeliverMouse(ev, target, ClientPointOf(target, root));
}

void ForgetWindowForInput(Window* w) {
    if (S().lastClickWindow == w->handle) {
        S().lastClickWindow = nullptr;
    }
    ForgetWindowForTouch(w->handle);
    ReleaseTouchHandlesFor(w->handle);
}

POINT CurrentCursorPos() { return S().cursor; }

const KeySnapshot& AsyncKeys() { return S().keys; }

void SetSyncKeys(const KeySnapshot& keys) { S().syncKeys = keys; }

DriverWindow PointerDriverWindow() { return S().pointerWindow; }

}  // namespace winapi

using namespace winapi;

SHORT WINAPI GetKeyState(int nVirtKey) {
    const BYTE k = S().syncKeys[static_cast<unsigned>(nVirtKey) & 0xFF];
    SHORT r = (k & 0x80) ? static_cast<SHORT>(0xFF80) : 0;
    if (k & 0x01) {
        r |= 1;
    }
    return r;
}

SHORT WINAPI GetAsyncKeyState(int vKey) {
    return (S().keys[static_cast<unsigned>(vKey) & 0xFF] & 0x80) ? static_cast<SHORT>(0x8000) : 0;
}

BOOL WINAPI GetCursorPos(LPPOINT lpPoint) {
    if (lpPoint == nullptr) {
        return FALSE;
    }
    *lpPoint = S().cursor;
    return TRUE;
}

BOOL WINAPI SetCursorPos(int X, int Y) {
    // The pointer is the user's on Linux; only our idea of it moves.
    S().cursor = POINT{X, Y};
    return TRUE;
}

UINT WINAPI GetDoubleClickTime(void) { return 500; }
