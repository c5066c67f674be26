// Input from the driver: window-manager events become state changes, input events
// become queued messages for the right window.
//
// Keys go to the focus window (or the active window when nothing has the focus);
// mouse events go to the capture window, or else to the deepest visible and enabled
// window under the pointer. A disabled top-level window (the owner of a modal dialog)
// gets no new input; only the touch contacts it already has still reach it, so that it
// sees them lift (touch/route.h).
#include "user/internal.h"
#include "user/pointer_input.h"
#include "user/touch/input.h"
#include "user/touch/route.h"

#include <utility>

namespace winapi {
namespace {

void OnKey(const DriverEvent& ev, bool down) {
    const UINT vk = ev.vk & 0xFF;
    SyncModifierKeys(ev.modifiers);
    SetKeyState(vk, down);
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
    QueueInputMessage(InputMessage(target, message, vk, lParam, ev.time), down ? ev.text : std::u16string());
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
            QueueInputMessage(InputMessage(top->handle, WM_SYSCOMMAND, SC_CLOSE, 0, ev.time));
        }
        break;
    case DriverEventType::KeyDown: OnKey(ev, true); break;
    case DriverEventType::KeyUp: OnKey(ev, false); break;
    case DriverEventType::ButtonDown:
    case DriverEventType::ButtonUp:
    case DriverEventType::Motion:
    case DriverEventType::Wheel: DeliverPointerEvent(ev, top); break;
    case DriverEventType::Enter:
    case DriverEventType::Leave: DeliverPointerEvent(ev, top); break;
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
    case DriverEventType::Touch:
        // Routing decides per contact; a lift reaches its window even when the window
        // it was reported for is disabled or gone.
        RouteTouchReport(ev.contacts);
        break;
    case DriverEventType::TouchDeviceGone: EndTouchDevice(ev.touchDevice, ev.time); break;
    case DriverEventType::TouchWindowGone: EndTouchWindow(ev.window, ev.time); break;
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

void ForgetWindowForInput(Window* w) {
    ForgetWindowForPointer(w->handle);
    ForgetWindowForTouch(w->handle);
    ReleaseTouchHandlesFor(w->handle);
}

}  // namespace winapi
