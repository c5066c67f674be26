// The reader's events about the windows themselves: where the window manager put them
// (configure), their state (mapped, iconic, maximised) and its messages (close, ping).
#include "x11/x11_event_reader.h"

#include "x11/x11_clock.h"

namespace winapi::x11 {

void X11EventReader::OnProperty(const XPropertyEvent& property, X11Window& window) {
    const Atoms& a = m_conn.Atom_();
    if (property.atom == a.netWmState || property.atom == a.wmState) {
        UpdateState(window);
    } else if (property.atom == a.netFrameExtents) {
        window.UpdateFrameExtents();
    }
}

void X11EventReader::OnClientMessage(const XClientMessageEvent& message) {
    const Atoms& a = m_conn.Atom_();
    if (message.message_type != a.wmProtocols || message.format != 32) {
        return;
    }
    const auto protocol = static_cast<Atom>(message.data.l[0]);
    if (protocol == a.wmDeleteWindow) {
        DriverEvent out;
        out.type = DriverEventType::Close;
        out.window = static_cast<DriverWindow>(message.window);
        out.time = static_cast<DWORD>(MonotonicMs());
        Push(std::move(out));
    } else if (protocol == a.netWmPing) {
        // Answering tells the window manager the program is alive.
        XEvent reply{};
        reply.xclient = message;
        reply.xclient.window = m_conn.Root();
        XSendEvent(m_conn.Dpy(), m_conn.Root(), False, SubstructureRedirectMask | SubstructureNotifyMask, &reply);
    }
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
    out.time = static_cast<DWORD>(MonotonicMs());
    out.x = x;
    out.y = y;
    out.width = width;
    out.height = height;
    Push(std::move(out));
}

void X11EventReader::UpdateState(X11Window& window) {
    const Atoms& a = m_conn.Atom_();
    bool hidden = false;
    bool maxVert = false;
    bool maxHorz = false;
    if (const auto atoms = m_conn.ReadProperty32(window.Xid(), a.netWmState, XA_ATOM, 64)) {
        for (const long atom : *atoms) {
            hidden |= static_cast<Atom>(atom) == a.netWmStateHidden;
            maxVert |= static_cast<Atom>(atom) == a.netWmStateMaxVert;
            maxHorz |= static_cast<Atom>(atom) == a.netWmStateMaxHorz;
        }
    }
    if (const auto wmState = m_conn.ReadProperty32(window.Xid(), a.wmState, a.wmState, 2);
        wmState && !wmState->empty()) {
        hidden |= (*wmState)[0] == IconicState;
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
    out.time = static_cast<DWORD>(MonotonicMs());
    out.mapState = state;
    Push(std::move(out));
}

}  // namespace winapi::x11
