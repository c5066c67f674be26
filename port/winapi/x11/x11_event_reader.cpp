// The reader's frame: reading the connection, waiting, and handing each event to the
// part that knows it; X's core pointer events are here too. Keys and the input method,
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

void X11EventReader::Translate(XEvent& event) {
    if (event.type == GenericEvent) {
        if (event.xcookie.extension == m_conn.XiOpcode() && XGetEventData(m_conn.Dpy(), &event.xcookie)) {
            OnXiEvent(event.xcookie.evtype, event.xcookie.data);
            XFreeEventData(m_conn.Dpy(), &event.xcookie);
        }
        return;
    }
    if (event.type == ConfigureNotify && event.xconfigure.window == m_conn.Root()) {
        // Any client may send a ConfigureNotify about the root, and the screen's size
        // bounds every surface the program makes: only the server's own word counts.
        if (!event.xconfigure.send_event) {
            m_conn.SetRootSize(event.xconfigure.width, event.xconfigure.height);
        }
        return;
    }
    if (event.type == MappingNotify) {
        XRefreshKeyboardMapping(&event.xmapping);
        return;
    }
    X11Window* window = Find(event.xany.window);
    if (window == nullptr) {
        return;
    }
    DriverEvent out;
    out.window = static_cast<DriverWindow>(event.xany.window);
    out.time = static_cast<DWORD>(MonotonicMs());
    switch (event.type) {
    case kXExpose:
        out.type = DriverEventType::Expose;
        out.rect = {event.xexpose.x, event.xexpose.y, event.xexpose.x + event.xexpose.width,
                    event.xexpose.y + event.xexpose.height};
        Push(std::move(out));
        break;
    case ConfigureNotify: OnConfigure(event.xconfigure); break;
    case MapNotify:
        window->OnMapped();
        UpdateState(*window);
        break;
    case UnmapNotify:
        window->OnUnmapped();
        UpdateState(*window);
        break;
    case PropertyNotify: OnProperty(event.xproperty, *window); break;
    case ClientMessage: OnClientMessage(event.xclient); break;
    case KeyPress:
    case KeyRelease: OnKey(event.xkey, event.type == KeyPress); break;
    case ButtonPress:
    case ButtonRelease:
        out.pos = {event.xbutton.x, event.xbutton.y};
        out.root = {event.xbutton.x_root, event.xbutton.y_root};
        out.modifiers = Modifiers(event.xbutton.state);
        PushButton(std::move(out), event.xbutton.button, event.type == ButtonPress);
        break;
    case MotionNotify:
        out.type = DriverEventType::Motion;
        out.pos = {event.xmotion.x, event.xmotion.y};
        out.root = {event.xmotion.x_root, event.xmotion.y_root};
        out.modifiers = Modifiers(event.xmotion.state);
        Push(std::move(out));
        break;
    case EnterNotify:
        out.type = DriverEventType::Enter;
        out.pos = {event.xcrossing.x, event.xcrossing.y};
        out.root = {event.xcrossing.x_root, event.xcrossing.y_root};
        Push(std::move(out));
        break;
    case LeaveNotify:
        out.type = DriverEventType::Leave;
        Push(std::move(out));
        break;
    case kXFocusIn:
    case kXFocusOut: OnFocus(event.xfocus); break;
    default: break;
    }
}

void X11EventReader::PushButton(DriverEvent out, unsigned button, bool press) {
    if (button >= 1 && button <= 3) {
        out.type = press ? DriverEventType::ButtonDown : DriverEventType::ButtonUp;
        out.button = static_cast<int>(button);
        Push(std::move(out));
    } else if ((button == 4 || button == 5) && press) {
        out.type = DriverEventType::Wheel;
        out.wheelDelta = button == 4 ? WHEEL_DELTA : -WHEEL_DELTA;
        Push(std::move(out));
    }
}

}  // namespace winapi::x11
