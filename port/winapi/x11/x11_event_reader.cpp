#include "x11/x11_event_reader.h"

#include "x11/x11_keymap.h"

#include <poll.h>
#include <time.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <string>

namespace winapi::x11 {
namespace {

std::uint64_t NowMs() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<std::uint64_t>(ts.tv_sec) * 1000u + static_cast<std::uint64_t>(ts.tv_nsec) / 1000000u;
}

LONG FloorToLong(double v) {
    if (!std::isfinite(v)) {
        return 0;
    }
    return static_cast<LONG>(std::clamp(std::floor(v), -2147483648.0, 2147483647.0));
}

}  // namespace

X11EventReader::X11EventReader(X11Connection& connection, WindowMap& windows)
    : m_conn(connection), m_windows(windows) {
    XSetLocaleModifiers("");
    m_im = XOpenIM(m_conn.Dpy(), nullptr, nullptr, nullptr);
    if (m_conn.HasTouch()) {
        // Devices unplugged, disabled or changed in the middle of a touch never send
        // its end.
        unsigned char bits[XIMaskLen(XI_LASTEVENT)] = {};
        XISetMask(bits, XI_HierarchyChanged);
        XISetMask(bits, XI_DeviceChanged);
        XIEventMask mask{XIAllDevices, static_cast<int>(sizeof bits), bits};
        XISelectEvents(m_conn.Dpy(), m_conn.Root(), &mask, 1);
    }
}

X11EventReader::~X11EventReader() {
    for (auto& [window, ic] : m_ics) {
        XDestroyIC(ic);
    }
    m_ics.clear();
    if (m_im != nullptr) {
        XCloseIM(m_im);
    }
}

void X11EventReader::WindowCreated(Window window) {
    if (m_im == nullptr) {
        return;
    }
    XIC ic = XCreateIC(m_im, XNInputStyle, XIMPreeditNothing | XIMStatusNothing, XNClientWindow, window,
                       XNFocusWindow, window, nullptr);
    if (ic != nullptr) {
        m_ics[window] = ic;
    }
}

void X11EventReader::WindowDestroyed(Window window) {
    if (auto it = m_ics.find(window); it != m_ics.end()) {
        XDestroyIC(it->second);
        m_ics.erase(it);
    }
    // Events already read for the window are dropped: its handle means nothing now.
    // The touches it had end with it, since X sends nothing more of them; their lifts
    // still go out, for whichever window the program gave each contact to.
    m_queue.DropWindow(static_cast<DriverWindow>(window));
    const std::uint64_t now = NowMs();
    for (const SynthesizedLift& lift : m_touch.ForgetWindow(window, static_cast<Time>(now))) {
        m_queue.AddTouch(static_cast<DriverWindow>(window), lift.source, now, now, lift.record);
    }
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
    if (!m_queue.Ready(NowMs())) {
        ReadAll();
    }
    return m_queue.Pop(event, NowMs());
}

bool X11EventReader::Wait(DWORD timeoutMs) {
    const std::uint64_t start = NowMs();
    for (;;) {
        if (m_queue.Ready(NowMs())) {
            return true;
        }
        ReadAll();
        const std::uint64_t now = NowMs();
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
        // A batch waiting for the rest of its frame is due soon, whatever comes.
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
    out.time = static_cast<DWORD>(NowMs());
    switch (event.type) {
    case kXExpose:
        out.type = DriverEventType::Expose;
        out.rect = {event.xexpose.x, event.xexpose.y, event.xexpose.x + event.xexpose.width,
                    event.xexpose.y + event.xexpose.height};
        Push(std::move(out));
        break;
    case ConfigureNotify:
        OnConfigure(event.xconfigure);
        break;
    case MapNotify:
        window->OnMapped();
        UpdateState(*window);
        break;
    case UnmapNotify:
        window->OnUnmapped();
        UpdateState(*window);
        break;
    case PropertyNotify:
        if (event.xproperty.atom == m_conn.Atom_().netWmState || event.xproperty.atom == m_conn.Atom_().wmState) {
            UpdateState(*window);
        } else if (event.xproperty.atom == m_conn.Atom_().netFrameExtents) {
            window->UpdateFrameExtents();
        }
        break;
    case ClientMessage: {
        const Atoms& a = m_conn.Atom_();
        if (event.xclient.message_type != a.wmProtocols || event.xclient.format != 32) {
            break;
        }
        const auto protocol = static_cast<Atom>(event.xclient.data.l[0]);
        if (protocol == a.wmDeleteWindow) {
            out.type = DriverEventType::Close;
            Push(std::move(out));
        } else if (protocol == a.netWmPing) {
            // Answering tells the window manager the program is alive.
            XEvent reply = event;
            reply.xclient.window = m_conn.Root();
            XSendEvent(m_conn.Dpy(), m_conn.Root(), False, SubstructureRedirectMask | SubstructureNotifyMask, &reply);
        }
        break;
    }
    case KeyPress:
    case KeyRelease:
        OnKey(event.xkey, event.type == KeyPress);
        break;
    case ButtonPress:
    case ButtonRelease: {
        const unsigned button = event.xbutton.button;
        out.pos = {event.xbutton.x, event.xbutton.y};
        out.root = {event.xbutton.x_root, event.xbutton.y_root};
        out.modifiers = Modifiers(event.xbutton.state);
        if (button >= 1 && button <= 3) {
            out.type = event.type == ButtonPress ? DriverEventType::ButtonDown : DriverEventType::ButtonUp;
            out.button = static_cast<int>(button);
            Push(std::move(out));
        } else if ((button == 4 || button == 5) && event.type == ButtonPress) {
            out.type = DriverEventType::Wheel;
            out.wheelDelta = button == 4 ? WHEEL_DELTA : -WHEEL_DELTA;
            Push(std::move(out));
        }
        break;
    }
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
    case kXFocusOut: {
        // Focus moving for a keyboard grab (a window manager's Alt+Tab) or to the
        // pointer's window is not a change of the active window.
        const int mode = event.xfocus.mode;
        const int detail = event.xfocus.detail;
        if ((mode != NotifyNormal && mode != NotifyWhileGrabbed) || detail == NotifyPointer || detail == NotifyInferior) {
            break;
        }
        const bool in = event.type == kXFocusIn;
        if (auto it = m_ics.find(event.xany.window); it != m_ics.end()) {
            in ? XSetICFocus(it->second) : XUnsetICFocus(it->second);
        }
        if (!in) {
            m_keysDown.clear();
        }
        out.type = in ? DriverEventType::FocusIn : DriverEventType::FocusOut;
        Push(std::move(out));
        break;
    }
    default:
        break;
    }
}

void X11EventReader::OnKey(XKeyEvent& key, bool down) {
    DriverEvent out;
    out.window = static_cast<DriverWindow>(key.window);
    out.time = static_cast<DWORD>(NowMs());
    out.vk = VirtualKeyFromKeySym(XLookupKeysym(&key, 0));
    // X keycodes are evdev codes plus 8, and those are the PC scan codes of set 1.
    out.scanCode = key.keycode >= 8 ? key.keycode - 8 : 0;
    out.modifiers = Modifiers(key.state);
    if (!down) {
        m_keysDown.erase(key.keycode);
        out.type = DriverEventType::KeyUp;
        Push(std::move(out));
        return;
    }
    out.type = DriverEventType::KeyDown;
    out.repeat = !m_keysDown.insert(key.keycode).second;
    KeySym keysym = NoSymbol;
    if (auto it = m_ics.find(key.window); it != m_ics.end()) {
        std::string buffer(64, '\0');
        Status status = 0;
        int n = Xutf8LookupString(it->second, &key, buffer.data(), static_cast<int>(buffer.size()), &keysym, &status);
        if (status == XBufferOverflow) {
            buffer.assign(static_cast<std::size_t>(n) + 1, '\0');
            n = Xutf8LookupString(it->second, &key, buffer.data(), static_cast<int>(buffer.size()), &keysym, &status);
        }
        if ((status == XLookupChars || status == XLookupBoth) && n > 0) {
            buffer.resize(static_cast<std::size_t>(n));
            out.text = KeyTextFromUtf8(buffer);
        }
    } else {
        // Without an input method XLookupString gives Latin-1 bytes, control codes included.
        char buffer[32] = {};
        const int n = XLookupString(&key, buffer, sizeof buffer, &keysym, nullptr);
        for (int i = 0; i < n; ++i) {
            const auto c = static_cast<unsigned char>(buffer[i]);
            if (c != 0x7F) {
                out.text.push_back(static_cast<char16_t>(c));
            }
        }
    }
    Push(std::move(out));
}

void X11EventReader::OnConfigure(const XConfigureEvent& first) {
    X11Window* window = Find(first.window);
    if (window == nullptr) {
        return;
    }
    const X11Window::Geometry& known = window->KnownGeometry();
    // A window manager or a user dragging the frame sends hundreds of these a second,
    // and each size would be a frame drawn for nothing: only the latest of those that
    // have come counts (Xlib's queue only, which this read has already filled). The
    // position is the latest event's; the size is the latest real one's (see below).
    XConfigureEvent configure = first;
    bool sized = !first.send_event;
    int width = first.width;
    int height = first.height;
    XEvent later{};
    while (XCheckTypedWindowEvent(m_conn.Dpy(), first.window, ConfigureNotify, &later)) {
        configure = later.xconfigure;
        if (!configure.send_event) {
            sized = true;
            width = configure.width;
            height = configure.height;
        }
    }
    int x = configure.x;
    int y = configure.y;
    // A real ConfigureNotify gives the position inside the parent, which is the
    // window manager's frame when there is one; the window manager's synthetic one
    // (ICCCM 4.1.5) gives root coordinates. Ask the server when in doubt.
    if (!configure.send_event) {
        Window child = 0;
        if (!XTranslateCoordinates(m_conn.Dpy(), configure.window, m_conn.Root(), 0, 0, &x, &y, &child)) {
            return;
        }
    }
    if (!sized) {
        // A window manager sends the synthetic one for a move alone; a resize always
        // comes from the server as a real one first. So the size in a synthetic event
        // is the one already known, unless another client made it up, and is not taken.
        width = known.width;
        height = known.height;
    }
    if (!window->OnConfigured({x, y, width, height})) {
        return;
    }
    DriverEvent out;
    out.type = DriverEventType::Configure;
    out.window = static_cast<DriverWindow>(configure.window);
    out.time = static_cast<DWORD>(NowMs());
    out.x = x;
    out.y = y;
    out.width = width;
    out.height = height;
    Push(std::move(out));
}

void X11EventReader::UpdateState(X11Window& window) {
    Display* dpy = m_conn.Dpy();
    const Atoms& a = m_conn.Atom_();
    bool hidden = false;
    bool maxVert = false;
    bool maxHorz = false;
    Atom type = 0;
    int format = 0;
    unsigned long count = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(dpy, window.Xid(), a.netWmState, 0, 64, False, XA_ATOM, &type, &format, &count, &after,
                           &data) == Success && data != nullptr) {
        if (format == 32) {
            const auto* atoms = reinterpret_cast<const Atom*>(data);
            for (unsigned long i = 0; i < count; ++i) {
                hidden |= atoms[i] == a.netWmStateHidden;
                maxVert |= atoms[i] == a.netWmStateMaxVert;
                maxHorz |= atoms[i] == a.netWmStateMaxHorz;
            }
        }
        XFree(data);
    }
    data = nullptr;
    if (XGetWindowProperty(dpy, window.Xid(), a.wmState, 0, 2, False, a.wmState, &type, &format, &count, &after,
                           &data) == Success && data != nullptr) {
        if (format == 32 && count >= 1) {
            hidden |= reinterpret_cast<const long*>(data)[0] == IconicState;
        }
        XFree(data);
    }
    DriverMapState state = DriverMapState::Normal;
    if (hidden) {
        state = DriverMapState::Iconic;
    } else if (!window.IsMapped()) {
        state = DriverMapState::Hidden;
    } else if (maxVert && maxHorz) {
        state = DriverMapState::Maximized;
    }
    if (!window.OnMapState(state)) {
        return;
    }
    DriverEvent out;
    out.type = DriverEventType::MapState;
    out.window = static_cast<DriverWindow>(window.Xid());
    out.time = static_cast<DWORD>(NowMs());
    out.mapState = state;
    Push(std::move(out));
}

void X11EventReader::QueueLifts(int sourceId, Time time) {
    for (const SynthesizedLift& lift : m_touch.ForgetDevice(sourceId, time)) {
        if (Find(lift.window) != nullptr) {
            m_queue.AddTouch(static_cast<DriverWindow>(lift.window), sourceId, time, NowMs(), lift.record);
        }
    }
}

void X11EventReader::OnXiEvent(int evtype, const void* data) {
    if (data == nullptr) {
        return;
    }
    if (evtype == XI_HierarchyChanged) {
        const auto* change = static_cast<const XIHierarchyEvent*>(data);
        for (int i = 0; i < change->num_info; ++i) {
            // A device that is detached from its master, or attached to another one, ends
            // its touches without a word: their ends never come, and its next touches
            // begin anew (through whichever master; touch is selected for all of them).
            if (change->info[i].flags & (XISlaveRemoved | XIDeviceDisabled | XISlaveDetached | XISlaveAttached)) {
                QueueLifts(change->info[i].deviceid, change->time);
            }
        }
        return;
    }
    if (evtype == XI_DeviceChanged) {
        const auto* change = static_cast<const XIDeviceChangedEvent*>(data);
        if (change->reason != XIDeviceChange) {
            return;  // a master switching between its slaves ends no touch
        }
        bool touch = false;
        for (int i = 0; i < change->num_classes; ++i) {
            touch |= change->classes != nullptr && change->classes[i] != nullptr &&
                     change->classes[i]->type == XITouchClass;
        }
        if (!touch) {
            QueueLifts(change->sourceid, change->time);
        }
        return;
    }
    if (evtype == XI_TouchOwnership) {
        // Selected only so that touch events come as they happen while another client
        // (a window manager's button grab) decides whether it wants the touch; becoming
        // the owner changes nothing in what is reported.
        return;
    }
    const auto* xi = static_cast<const XIDeviceEvent*>(data);
    X11Window* window = Find(xi->event);
    if (evtype == XI_TouchBegin || evtype == XI_TouchUpdate || evtype == XI_TouchEnd) {
        // While a popup holds the pointer, X gives that grab the touch that emulates the
        // pointer as pointer events; the same touch still reaches the window under it
        // as touch events, which must not count a second time.
        if (evtype == XI_TouchBegin && (xi->flags & XITouchEmulatingPointer) != 0 && m_conn.PointerGrab() != 0) {
            m_touch.Ignore(*xi);
            return;
        }
        // Translated even for a window that is gone, so the contact's state stays right.
        const auto record = m_touch.Translate(*xi);
        if (!record || window == nullptr) {
            return;
        }
        m_queue.AddTouch(static_cast<DriverWindow>(xi->event), xi->sourceid, xi->time, NowMs(), *record);
        return;
    }
    if (window == nullptr) {
        return;
    }
    // Pointer events that X makes from a touch are dropped: the touch itself arrives
    // as touch records, and core alone decides what it means for the window under it.
    // X flags the wheel clicks it makes from a mouse's smooth scrolling the same way;
    // those are the only wheel a program sees, so they stay.
    const bool wheel = (evtype == XI_ButtonPress || evtype == XI_ButtonRelease) && xi->detail >= 4;
    if ((xi->flags & XIPointerEmulated) != 0 && !wheel) {
        return;
    }
    DriverEvent out;
    out.window = static_cast<DriverWindow>(xi->event);
    out.time = static_cast<DWORD>(NowMs());
    out.pos = {FloorToLong(xi->event_x), FloorToLong(xi->event_y)};
    out.root = {FloorToLong(xi->root_x), FloorToLong(xi->root_y)};
    unsigned state = static_cast<unsigned>(xi->mods.effective);
    for (int b = 1; b <= 3; ++b) {
        if (b < xi->buttons.mask_len * 8 && XIMaskIsSet(xi->buttons.mask, b)) {
            state |= Button1Mask << (b - 1);
        }
    }
    out.modifiers = Modifiers(state);
    if (evtype == XI_Motion) {
        out.type = DriverEventType::Motion;
        Push(std::move(out));
    } else if (evtype == XI_ButtonPress || evtype == XI_ButtonRelease) {
        const int button = xi->detail;
        if (button >= 1 && button <= 3) {
            out.type = evtype == XI_ButtonPress ? DriverEventType::ButtonDown : DriverEventType::ButtonUp;
            out.button = button;
            Push(std::move(out));
        } else if ((button == 4 || button == 5) && evtype == XI_ButtonPress) {
            out.type = DriverEventType::Wheel;
            out.wheelDelta = button == 4 ? WHEEL_DELTA : -WHEEL_DELTA;
            Push(std::move(out));
        }
    }
}

}  // namespace winapi::x11
