// What the mouse and touch share: the state of the keys and buttons, the cursor, hit
// testing, and the delivery of mouse input, from the real mouse (input_events.cpp) and
// from the touch contact that drives the emulated left button (touch/route.cpp). It
// calls neither of them back.
#include "user/pointer_input.h"

#include <array>
#include <cstdlib>
#include <type_traits>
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

InputState& Input() {
    static InputState s;
    return s;
}

}  // namespace

void SetKeyState(UINT vk, bool down) {
    if (vk >= 256) {
        return;
    }
    BYTE& k = Input().keys[vk];
    if (down) {
        if (!(k & 0x80)) {
            k ^= 0x01;  // the toggle flips on each press
        }
        k |= 0x80;
    } else {
        k &= static_cast<BYTE>(~0x80);
    }
}

void SyncModifierKeys(unsigned mods) {
    SetKeyState(VK_SHIFT, (mods & kModShift) != 0);
    SetKeyState(VK_CONTROL, (mods & kModControl) != 0);
    SetKeyState(VK_MENU, (mods & kModAlt) != 0);
    SetKeyState(VK_LBUTTON, (mods & kModLeftButton) != 0);
    SetKeyState(VK_MBUTTON, (mods & kModMiddleButton) != 0);
    SetKeyState(VK_RBUTTON, (mods & kModRightButton) != 0);
}

namespace {

bool KeyDown(UINT vk) { return (Input().keys[vk & 0xFF] & 0x80) != 0; }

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

}  // namespace

MSG InputMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, DWORD time) {
    MSG m{};
    m.hwnd = hwnd;
    m.message = message;
    m.wParam = wParam;
    m.lParam = lParam;
    m.time = time;
    m.pt = Input().cursor;
    return m;
}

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

// Queues the mouse message of `ev` (a ButtonEvent, MotionEvent or WheelEvent) at `time`
// for `target`, at `client` (target's client coordinates): activation on a press, the
// cursor, double clicks. Real pointer events and the primary touch contact both come
// this way.
template <typename Event>
void DeliverMouse(const Event& ev, DWORD time, Window* target, POINT client) {
    WindowRef keep = RefWindow(target->handle);
    if (!keep) {
        return;
    }
    const LPARAM where = MAKELPARAM(static_cast<SHORT>(client.x), static_cast<SHORT>(client.y));
    if constexpr (std::is_same_v<Event, MotionEvent>) {
        if (GetCapture() == nullptr) {
            SendToWindow(target, WM_SETCURSOR, reinterpret_cast<WPARAM>(target->handle),
                         MAKELPARAM(HTCLIENT, WM_MOUSEMOVE));
        }
        if (target->destroyed) {
            return;
        }
        QueueInputMessage(InputMessage(target->handle, WM_MOUSEMOVE, MouseKeys(), where, time));
    } else if constexpr (std::is_same_v<Event, WheelEvent>) {
        HWND focus = GetFocus() != nullptr ? GetFocus() : target->handle;
        QueueInputMessage(
            InputMessage(focus, WM_MOUSEWHEEL,
                         MAKEWPARAM(static_cast<WORD>(MouseKeys()), static_cast<WORD>(static_cast<SHORT>(ev.delta))),
                         MAKELPARAM(static_cast<SHORT>(ev.at.root.x), static_cast<SHORT>(ev.at.root.y)), time));
    } else {
        static_assert(std::is_same_v<Event, ButtonEvent>);
        UINT message = ButtonMessage(ev.button, ev.down);
        if (message == 0) {
            return;
        }
        if (ev.down) {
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
                SendToWindow(target, WM_SETCURSOR, reinterpret_cast<WPARAM>(target->handle),
                             MAKELPARAM(HTCLIENT, message));
                if (target->destroyed) {
                    return;
                }
            }
            // A second press soon after and close to the first is a double click for
            // classes that ask for them.
            InputState& s = Input();
            const POINT root = ev.at.root;
            const bool dbl = (target->cls->style & CS_DBLCLKS) && s.lastClickWindow == target->handle &&
                             s.lastClickMessage == message && time - s.lastClickTime <= GetDoubleClickTime() &&
                             std::abs(root.x - s.lastClickPos.x) <= GetSystemMetrics(SM_CXDOUBLECLK) / 2 &&
                             std::abs(root.y - s.lastClickPos.y) <= GetSystemMetrics(SM_CYDOUBLECLK) / 2;
            if (dbl) {
                message += WM_LBUTTONDBLCLK - WM_LBUTTONDOWN;
                s.lastClickWindow = nullptr;
            } else {
                s.lastClickWindow = target->handle;
                s.lastClickMessage = message;
                s.lastClickTime = time;
                s.lastClickPos = root;
            }
        }
        QueueInputMessage(InputMessage(target->handle, message, MouseKeys(), where, time));
    }
}

// The client point of screen point `root` in `w`.
POINT ClientPointOf(const Window* w, POINT root) {
    const POINT o = ClientOriginOnScreen(w);
    return POINT{root.x - o.x, root.y - o.y};
}

// The real mouse's events, all three kinds alike once the button's own state is set.
template <typename Event>
void DeliverPointer(const Event& ev, DriverWindow window, DWORD time, Window* top) {
    Input().cursor = ev.at.root;
    Input().pointerWindow = window;
    SyncModifierKeys(ev.at.modifiers);
    if constexpr (std::is_same_v<Event, ButtonEvent>) {
        const UINT vk = ev.button == 1 ? VK_LBUTTON : ev.button == 2 ? VK_MBUTTON : VK_RBUTTON;
        SetKeyState(vk, ev.down);
    }
    if (Window* capture = FindWindowObject(GetCapture(), false)) {
        DeliverMouse(ev, time, capture, ClientPointOf(capture, ev.at.root));
        return;
    }
    if (top == nullptr || (top->style & WS_DISABLED) || !(top->style & WS_VISIBLE)) {
        return;
    }
    const WindowRef target = HitTestWindow(top, ev.at.pos, ev.at.root);
    if (!target || target->destroyed) {
        return;
    }
    const POINT o = ClientOriginOnSurface(target.get());
    DeliverMouse(ev, time, target.get(), POINT{ev.at.pos.x - o.x, ev.at.pos.y - o.y});
}

}  // namespace

void DeliverPointerEvent(const ButtonEvent& ev, DriverWindow window, DWORD time, Window* top) {
    DeliverPointer(ev, window, time, top);
}

void DeliverPointerEvent(const MotionEvent& ev, DriverWindow window, DWORD time, Window* top) {
    DeliverPointer(ev, window, time, top);
}

void DeliverPointerEvent(const WheelEvent& ev, DriverWindow window, DWORD time, Window* top) {
    DeliverPointer(ev, window, time, top);
}

void NotePointerEntered(DriverWindow window, POINT root) {
    Input().cursor = root;
    Input().pointerWindow = window;
}

void NotePointerLeft(DriverWindow window) {
    if (Input().pointerWindow == window) {
        Input().pointerWindow = 0;
    }
}

void EmulateLeftButton(LeftButtonStep step, POINT root, DWORD time, Window* landing) {
    Input().cursor = root;
    if (step != LeftButtonStep::Move) {
        SetKeyState(VK_LBUTTON, step == LeftButtonStep::Press);
    }
    // Like the real mouse, the emulated one goes to the capture window if there is one;
    // otherwise the contact stays with the window it landed in, wherever it moves.
    Window* target = FindWindowObject(GetCapture(), false);
    if (target == nullptr) {
        target = landing;
    }
    if (target == nullptr || target->destroyed) {
        return;
    }
    const DriverPointer at{.root = root};
    if (step == LeftButtonStep::Move) {
        DeliverMouse(MotionEvent{at}, time, target, ClientPointOf(target, root));
    } else {
        DeliverMouse(ButtonEvent{at, 1, step == LeftButtonStep::Press}, time, target, ClientPointOf(target, root));
    }
}

void ForgetWindowForPointer(HWND window) noexcept {
    if (Input().lastClickWindow == window) {
        Input().lastClickWindow = nullptr;
    }
}

POINT CurrentCursorPos() { return Input().cursor; }

const KeySnapshot& AsyncKeys() { return Input().keys; }

void SetSyncKeys(const KeySnapshot& keys) { Input().syncKeys = keys; }

DriverWindow PointerDriverWindow() { return Input().pointerWindow; }

}  // namespace winapi

using namespace winapi;

SHORT WINAPI GetKeyState(int nVirtKey) {
    const BYTE k = Input().syncKeys[static_cast<unsigned>(nVirtKey) & 0xFF];
    SHORT r = (k & 0x80) ? static_cast<SHORT>(0xFF80) : 0;
    if (k & 0x01) {
        r |= 1;
    }
    return r;
}

SHORT WINAPI GetAsyncKeyState(int vKey) {
    return (Input().keys[static_cast<unsigned>(vKey) & 0xFF] & 0x80) ? static_cast<SHORT>(0x8000) : 0;
}

BOOL WINAPI GetCursorPos(LPPOINT lpPoint) {
    if (lpPoint == nullptr) {
        return FALSE;
    }
    *lpPoint = Input().cursor;
    return TRUE;
}

BOOL WINAPI SetCursorPos(int X, int Y) {
    // The pointer is the user's on Linux; only our idea of it moves.
    Input().cursor = POINT{X, Y};
    return TRUE;
}

UINT WINAPI GetDoubleClickTime(void) { return 500; }
