// The reader's frame: reading the connection, waiting, and handing each event to the
// part that knows it, through one table of handlers by event type for X's core events
// and one for XInput 2's; X's core pointer events are here too. Keys and the input method,
// XInput and the window's own events live in x11_event_reader_keys.cpp, _xinput.cpp
// and _window.cpp.
#include "x11/x11_event_reader.h"

#include "x11/x11_clock.h"

#include <poll.h>

#include <algorithm>
#include <cerrno>

namespace winapi::x11 {

X11EventReader::X11EventReader(X11Connection& connection, WindowMap& windows) : m_conn(connection), m_windows(windows) {
    OpenInputMethod();
    SelectDeviceChanges();
}

X11EventReader::~X11EventReader() { CloseInputMethod(); }

void X11EventReader::WindowCreated(Window window) { CreateInputContext(window); }

void X11EventReader::WindowDestroyed(Window window) {
    DestroyInputContext(window);
    // Events already read for the window are dropped, its touches' but for: its handle
    // means nothing now, but a finger reported on it is still a finger on the panel.
    m_queue.DropWindow(static_cast<DriverWindow>(window));
    ForgetTouchesOf(window);
}

X11Window* X11EventReader::Find(Window window) const {
    const auto it = m_windows.find(window);
    return it == m_windows.end() ? nullptr : it->second.get();
}

unsigned X11EventReader::Modifiers(unsigned state) noexcept {
    unsigned m = 0;
    m |= (state & ShiftMask) ? kModShift : 0u;
    m |= (state & ControlMask) ? kModControl : 0u;
    m |= (state & Mod1Mask) ? kModAlt : 0u;
    m |= (state & Mod4Mask) ? kModSuper : 0u;
    m |= (state & Button1Mask) ? kModLeftButton : 0u;
    m |= (state & Button2Mask) ? kModMiddleButton : 0u;
    m |= (state & Button3Mask) ? kModRightButton : 0u;
    return m;
}

bool X11EventReader::Next(DriverEvent& event) {
    if (!m_queue.Ready(MonotonicMs())) {
        ReadAll();
    }
    return m_queue.Pop(event, MonotonicMs());
}

bool X11EventReader::Wait(DWORD timeoutMs) {
    const std::uint64_t start = MonotonicMs();
    for (;;) {
        if (m_queue.Ready(MonotonicMs())) {
            return true;
        }
        ReadAll();
        const std::uint64_t now = MonotonicMs();
        if (m_queue.Ready(now)) {
            return true;
        }
        int waitMs = -1;
        if (timeoutMs != INFINITE) {
            const std::uint64_t elapsed = now - start;
            if (elapsed >= timeoutMs) {
                return false;
            }
            waitMs = static_cast<int>(std::min<std::uint64_t>(timeoutMs - elapsed, 1u << 30));
        }
        // A report waiting for the rest of its contacts is due soon, whatever comes.
        if (const auto due = m_queue.DueIn(now)) {
            const int dueMs = static_cast<int>(std::min<std::uint64_t>(*due, 1u << 30));
            waitMs = waitMs < 0 ? dueMs : std::min(waitMs, dueMs);
        }
        // A read cut short by the flood limit leaves events in Xlib's own queue, where
        // poll cannot see them.
        if (XEventsQueued(m_conn.Dpy(), QueuedAlready) > 0) {
            continue;
        }
        XFlush(m_conn.Dpy());
        pollfd fd{ConnectionNumber(m_conn.Dpy()), POLLIN, 0};
        const int ready = poll(&fd, 1, waitMs);
        if (ready < 0 && errno != EINTR) {
            return false;
        }
    }
}

void X11EventReader::ReadAll() {
    Display* dpy = m_conn.Dpy();
    int taken = 0;
    while (taken < kMaxEventsPerRead && XPending(dpy) > 0) {
        XEvent event{};
        XNextEvent(dpy, &event);
        ++taken;
        // The input method may swallow keys that compose a character.
        if (XFilterEvent(&event, None)) {
            continue;
        }
        Translate(event);
    }
}

const std::array<X11EventReader::CoreRow, LASTEvent>& X11EventReader::CoreTable() {
    static constexpr std::array<CoreRow, LASTEvent> table = [] {
        using R = X11EventReader;
        std::array<CoreRow, LASTEvent> t{};
        t[GenericEvent].display = &R::OnGenericEvent;
        t[MappingNotify].display = &R::OnMappingNotify;
        t[ConfigureNotify].display = &R::OnConfigureNotify;
        t[kXExpose].window = &R::OnExpose;
        t[MapNotify].window = &R::OnMapNotify;
        t[UnmapNotify].window = &R::OnUnmapNotify;
        t[PropertyNotify].window = &R::OnProperty;
        t[ClientMessage].window = &R::OnClientMessage;
        t[KeyPress].window = &R::OnKey;
        t[KeyRelease].window = &R::OnKey;
        t[ButtonPress].window = &R::OnButton;
        t[ButtonRelease].window = &R::OnButton;
        t[MotionNotify].window = &R::OnMotion;
        t[EnterNotify].window = &R::OnEnter;
        t[LeaveNotify].window = &R::OnLeave;
        t[kXFocusIn].window = &R::OnFocus;
        t[kXFocusOut].window = &R::OnFocus;
        return t;
    }();
    return table;
}

const std::array<X11EventReader::XiHandler, XI_LASTEVENT + 1>& X11EventReader::XiTable() {
    static constexpr std::array<XiHandler, XI_LASTEVENT + 1> table = [] {
        using R = X11EventReader;
        std::array<XiHandler, XI_LASTEVENT + 1> t{};
        t[XI_HierarchyChanged] = &R::OnHierarchyChanged;
        t[XI_DeviceChanged] = &R::OnDeviceChanged;
        t[XI_TouchBegin] = &R::OnTouch;
        t[XI_TouchUpdate] = &R::OnTouch;
        t[XI_TouchEnd] = &R::OnTouch;
        t[XI_Motion] = &R::OnXiPointer;
        t[XI_ButtonPress] = &R::OnXiPointer;
        t[XI_ButtonRelease] = &R::OnXiPointer;
        // XI_TouchOwnership is selected only so that touch events come as they happen
        // while another client (a window manager's button grab) decides whether it wants
        // the touch; becoming the owner changes nothing in what is reported.
        return t;
    }();
    return table;
}

void X11EventReader::Translate(XEvent& event) {
    if (event.type < 0 || event.type >= LASTEvent) {
        return;
    }
    const CoreRow& row = CoreTable()[static_cast<std::size_t>(event.type)];
    if (row.display != nullptr) {
        (this->*row.display)(event);
    } else if (row.window != nullptr) {
        if (X11Window* window = Find(event.xany.window)) {
            (this->*row.window)(event, *window);
        }
    }
}

void X11EventReader::OnXiEvent(int evtype, const void* data) {
    if (data == nullptr || evtype < 0 || evtype > XI_LASTEVENT) {
        return;
    }
    if (const XiHandler handler = XiTable()[static_cast<std::size_t>(evtype)]) {
        (this->*handler)(evtype, data);
    }
}

void X11EventReader::Push(Window window, DriverEventPayload payload) {
    m_queue.Push(DriverEvent{static_cast<DriverWindow>(window), static_cast<DWORD>(MonotonicMs()), std::move(payload)});
}

void X11EventReader::OnGenericEvent(XEvent& event) {
    if (event.xcookie.extension == m_conn.XiOpcode() && XGetEventData(m_conn.Dpy(), &event.xcookie)) {
        OnXiEvent(event.xcookie.evtype, event.xcookie.data);
        XFreeEventData(m_conn.Dpy(), &event.xcookie);
    }
}

void X11EventReader::OnMappingNotify(XEvent& event) { XRefreshKeyboardMapping(&event.xmapping); }

void X11EventReader::OnExpose(XEvent& event, X11Window&) {
    const XExposeEvent& e = event.xexpose;
    Push(e.window, ExposeEvent{RECT{e.x, e.y, e.x + e.width, e.y + e.height}});
}

void X11EventReader::OnButton(XEvent& event, X11Window&) {
    const XButtonEvent& e = event.xbutton;
    PushButton(e.window, DriverPointer{{e.x, e.y}, {e.x_root, e.y_root}, Modifiers(e.state)}, e.button,
               e.type == ButtonPress);
}

void X11EventReader::OnMotion(XEvent& event, X11Window&) {
    const XMotionEvent& e = event.xmotion;
    Push(e.window, MotionEvent{DriverPointer{{e.x, e.y}, {e.x_root, e.y_root}, Modifiers(e.state)}});
}

void X11EventReader::OnEnter(XEvent& event, X11Window&) {
    const XCrossingEvent& e = event.xcrossing;
    Push(e.window, EnterEvent{{e.x, e.y}, {e.x_root, e.y_root}});
}

void X11EventReader::OnLeave(XEvent& event, X11Window&) { Push(event.xcrossing.window, LeaveEvent{}); }

void X11EventReader::PushButton(Window window, const DriverPointer& at, unsigned button, bool press) {
    if (button >= 1 && button <= 3) {
        Push(window, ButtonEvent{at, static_cast<int>(button), press});
    } else if ((button == 4 || button == 5) && press) {
        Push(window, WheelEvent{at, button == 4 ? WHEEL_DELTA : -WHEEL_DELTA});
    }
}

}  // namespace winapi::x11
