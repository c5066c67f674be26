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
#include <variant>

namespace winapi {
namespace {

void OnKey(const DriverKey& key, bool down, bool repeat, std::u16string text, DWORD time) {
    const UINT vk = key.vk & 0xFF;
    SyncModifierKeys(key.modifiers);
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
    const bool alt = (key.modifiers & kModAlt) != 0 || (vk == VK_MENU && down);
    const bool ctrl = (key.modifiers & kModControl) != 0;
    const bool sys = (alt && !ctrl) || vk == VK_F10;
    LPARAM lParam = 1 | (static_cast<LPARAM>(key.scanCode & 0xFF) << 16);
    if (alt) {
        lParam |= static_cast<LPARAM>(1) << 29;
    }
    if (!down || repeat) {
        lParam |= static_cast<LPARAM>(1) << 30;
    }
    if (!down) {
        lParam |= static_cast<LPARAM>(1) << 31;
    }
    const UINT message = down ? (sys ? WM_SYSKEYDOWN : WM_KEYDOWN) : (sys ? WM_SYSKEYUP : WM_KEYUP);
    QueueInputMessage(InputMessage(target, message, vk, lParam, time), std::move(text));
}

// What every event says besides its payload: the driver's window it is for, its time,
// and our top-level window of that driver window (null when none of ours is, any more).
struct EventSource {
    DriverWindow window;
    DWORD time;
    Window* top;
};

// The pump's handlers, one for each kind of driver event: HandleEvent picks the one
// that takes its payload, so a kind without a handler here does not compile.

void Handle(const ExposeEvent& e, const EventSource& from) {
    if (from.top != nullptr) {
        AddDirty(from.top, Rgn(e.rect));
    }
}

void Handle(const ConfigureEvent& e, const EventSource& from) {
    if (from.top != nullptr) {
        ApplyDriverConfigure(from.top, e.x, e.y, e.width, e.height);
    }
}

void Handle(const MapStateEvent& e, const EventSource& from) {
    if (from.top != nullptr) {
        ApplyDriverMapState(from.top, e.state);
    }
}

void Handle(const CloseEvent&, const EventSource& from) {
    // A disabled window (the owner of a modal dialog) cannot be closed.
    if (from.top != nullptr && !(from.top->style & WS_DISABLED)) {
        QueueInputMessage(InputMessage(from.top->handle, WM_SYSCOMMAND, SC_CLOSE, 0, from.time));
    }
}

void Handle(KeyDownEvent& e, const EventSource& from) { OnKey(e.key, true, e.repeat, std::move(e.text), from.time); }

void Handle(const KeyUpEvent& e, const EventSource& from) { OnKey(e.key, false, false, {}, from.time); }

void Handle(const ButtonEvent& e, const EventSource& from) { DeliverPointerEvent(e, from.window, from.time, from.top); }

void Handle(const MotionEvent& e, const EventSource& from) { DeliverPointerEvent(e, from.window, from.time, from.top); }

void Handle(const WheelEvent& e, const EventSource& from) { DeliverPointerEvent(e, from.window, from.time, from.top); }

void Handle(const EnterEvent& e, const EventSource& from) { NotePointerEntered(from.window, e.root); }

void Handle(const LeaveEvent&, const EventSource& from) { NotePointerLeft(from.window); }

void Handle(const FocusInEvent&, const EventSource& from) {
    if (from.top != nullptr) {
        ActivateTopLevel(from.top, true, WA_ACTIVE);
    }
}

void Handle(const FocusOutEvent&, const EventSource& from) {
    if (from.top != nullptr) {
        DeactivateTopLevel(from.top, true);
    }
}

void Handle(const TouchReportEvent& e, const EventSource&) {
    // Routing decides per contact; a lift reaches its window even when the window it was
    // reported for is disabled or gone.
    RouteTouchReport(e.contacts);
}

void Handle(const TouchDeviceGoneEvent& e, const EventSource& from) { EndTouchDevice(e.device, from.time); }

void Handle(const TouchWindowGoneEvent&, const EventSource& from) { EndTouchWindow(from.window, from.time); }

void HandleEvent(DriverEvent& ev) {
    Window* top = FindTopLevelByDriverWindow(ev.window);
    WindowRef keep = top != nullptr ? RefWindow(top->handle) : nullptr;
    const EventSource from{ev.window, ev.time, top};
    std::visit([&from](auto& payload) { Handle(payload, from); }, ev.payload);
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
        HandleEvent(ev);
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
