// The reader's events about the windows themselves: where the window manager put them
// (configure), their state (mapped, iconic, maximised) and its messages (close, ping).
// Any client on the display can send a window synthetic events and write its
// properties, so what they say is a reason to ask the server, not a fact.
#include "x11/x11_event_reader.h"

namespace winapi::x11 {

void X11EventReader::OnConfigureNotify(XEvent& event) {
    if (event.xconfigure.window == m_conn.Root()) {
        // Any client may send a ConfigureNotify about the root, and the screen's size
        // bounds every surface the program makes: only the server's own word counts.
        if (!event.xconfigure.send_event) {
            m_conn.SetRootSize(event.xconfigure.width, event.xconfigure.height);
        }
        return;
    }
    if (Find(event.xany.window) != nullptr) {
        OnConfigure(event.xconfigure);
    }
}

void X11EventReader::OnMapNotify(XEvent&, X11Window& window) {
    window.OnMapped();
    UpdateState(window);
}

void X11EventReader::OnUnmapNotify(XEvent&, X11Window& window) {
    window.OnUnmapped();
    UpdateState(window);
}

void X11EventReader::OnProperty(XEvent& event, X11Window& window) {
    const XPropertyEvent& property = event.xproperty;
    const Atoms& a = m_conn.InternedAtoms();
    if (property.atom == a.netWmState || property.atom == a.wmState) {
        UpdateState(window);
    } else if (property.atom == a.netFrameExtents) {
        window.UpdateFrameExtents();
    }
}

void X11EventReader::OnClientMessage(XEvent& event, X11Window&) {
    const XClientMessageEvent& message = event.xclient;
    const Atoms& a = m_conn.InternedAtoms();
    if (message.message_type != a.wmProtocols || message.format != 32) {
        return;
    }
    const auto protocol = static_cast<Atom>(message.data.l[0]);
    if (protocol == a.wmDeleteWindow) {
        Push(message.window, CloseEvent{});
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
    // size is the latest real one's (see below); the position is the server's.
    bool sized = !first.send_event;
    int width = first.width;
    int height = first.height;
    XEvent later{};
    while (XCheckTypedWindowEvent(m_conn.Dpy(), first.window, ConfigureNotify, &later)) {
        if (!later.xconfigure.send_event) {
            sized = true;
            width = later.xconfigure.width;
            height = later.xconfigure.height;
        }
    }
    // A real ConfigureNotify gives the position inside the parent, which is the
    // window manager's frame when there is one. The synthetic one that a window manager
    // sends after moving its frame (ICCCM 4.1.5) gives root coordinates, and is the
    // only word of that move; but any client can send one, with any place in it, and
    // every touch would then be taken as landing off by the difference. So either kind
    // only says that the window may have moved, and the server tells where it is.
    int x = 0;
    int y = 0;
    Window child = 0;
    if (!XTranslateCoordinates(m_conn.Dpy(), first.window, m_conn.Root(), 0, 0, &x, &y, &child)) {
        return;
    }
    if (!sized) {
        // A window manager sends the synthetic one for a move alone; a resize always
        // comes from the server as a real one first. So the size in a synthetic event
        // is the one already known, unless another client made it up, and is not taken.
        width = known.width;
        height = known.height;
    }
    // The extents are held to the frame the server has, so they are read again with
    // the frame as it now is: a window manager may write them before it resizes the
    // frame to match.
    (void)window->UpdateFrameExtents();
    if (!window->OnConfigured({x, y, width, height})) {
        return;
    }
    Push(first.window, ConfigureEvent{x, y, width, height});
}

void X11EventReader::UpdateState(X11Window& window) {
    const Atoms& a = m_conn.InternedAtoms();
    // What the window manager's properties say; anyone may have written them.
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
    // A minimised window is one the server does not show: the window manager unmaps
    // the client, or at least its frame (ICCCM 4.1.4). Properties that call a shown
    // window hidden are not believed, or the program would paint itself as an icon and
    // take no touches while it is on the screen; an UnmapNotify can be forged as well,
    // so the server is asked whether the window is shown.
    XWindowAttributes attributes{};
    const bool shown =
        XGetWindowAttributes(m_conn.Dpy(), window.Xid(), &attributes) != 0 && attributes.map_state == IsViewable;
    DriverMapState state = DriverMapState::Normal;
    if (!shown) {
        state = hidden ? DriverMapState::Iconic : DriverMapState::Hidden;
    } else if (maxVert && maxHorz) {
        state = DriverMapState::Maximized;
    }
    if (!window.OnMapState(state)) {
        return;
    }
    Push(window.Xid(), MapStateEvent{state});
}

}  // namespace winapi::x11
