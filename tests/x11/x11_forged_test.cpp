// What another client on the display can forge about the driver's window: synthetic
// ConfigureNotify events with a made-up position or size, and the window manager's state
// properties written on a window no window manager touched. The driver asks the server
// before it believes them, and still follows what a window manager really does.
#include <gtest/gtest.h>

#include "synthetic_configure.h"
#include "x11_fixture.h"

#include <memory>
#include <string>
#include <vector>

namespace {

using namespace x11_test;

using DisplayPtr = std::unique_ptr<Display, decltype(&XCloseDisplay)>;

// What a client is told about its top-level, as the events come: each Configure's
// rectangle and each MapState, in order, until `until` accepts an event.
struct Told {
    std::vector<X11Window::Geometry> configures;
    std::vector<DriverMapState> states;
};

class X11ForgedTest : public X11WindowTest {
protected:
    // The main dialog, shown, and the connection of another client in m_other.
    X11Window& ShownWithAnotherClient() {
        auto& w = Create(MainDialog());
        MapAndWait(w);
        m_other.reset(XOpenDisplay(m_display.c_str()));
        EXPECT_NE(m_other, nullptr);
        return w;
    }

    // Does what a window manager does when it takes the window: puts it in a frame of
    // its own (330x226 at (40,10), the client 5 pixels in from the left and 21 from the
    // top), which it can then move. The window outlives the frame when the other client
    // goes, as a window manager's clients do.
    Window PutInAFrame(Window w) {
        Display* dpy = m_other.get();
        const Window frame = XCreateSimpleWindow(dpy, DefaultRootWindow(dpy), 40, 10, 330, 226, 0, 0, 0);
        XAddToSaveSet(dpy, w);
        XReparentWindow(dpy, w, frame, 5, 21);
        XMapWindow(dpy, frame);
        XSync(dpy, False);
        return frame;
    }

    // Collects what the reader hands over until `until` accepts an event (which is
    // collected too) or two seconds pass; whether `until` came.
    bool Collect(Told& told, const std::function<bool(const DriverEvent&)>& until) {
        return WaitFor([&](const DriverEvent& d) {
            if (const auto* c = d.As<ConfigureEvent>()) {
                told.configures.push_back({c->x, c->y, c->width, c->height});
            } else if (const auto* m = d.As<MapStateEvent>()) {
                told.states.push_back(m->state);
            }
            return until(d);
        });
    }

    // Takes in what the server has sent so far, as one read would.
    void TakeIn(Told& told) {
        XSync(m_conn.Dpy(), False);
        m_reader->ReadAll();
        DriverEvent d;
        while (m_reader->Next(d)) {
            if (const auto* c = d.As<ConfigureEvent>()) {
                told.configures.push_back({c->x, c->y, c->width, c->height});
            } else if (const auto* m = d.As<MapStateEvent>()) {
                told.states.push_back(m->state);
            }
        }
    }

    // Where the server has the window's client area, root pixels.
    X11Window::Geometry ServerGeometry(Window w) {
        Window root = 0, child = 0;
        int x = 0, y = 0;
        unsigned width = 0, height = 0, border = 0, depth = 0;
        XGetGeometry(m_conn.Dpy(), w, &root, &x, &y, &width, &height, &border, &depth);
        XTranslateCoordinates(m_conn.Dpy(), w, root, 0, 0, &x, &y, &child);
        return {x, y, static_cast<int>(width), static_cast<int>(height)};
    }

    void SetAtoms(Display* dpy, Window w, const char* property, std::vector<const char*> names) {
        std::vector<Atom> atoms;
        for (const char* n : names) {
            atoms.push_back(XInternAtom(dpy, n, False));
        }
        XChangeProperty(dpy, w, XInternAtom(dpy, property, False), XA_ATOM, 32, PropModeReplace,
                        reinterpret_cast<unsigned char*>(atoms.data()), static_cast<int>(atoms.size()));
    }

    void SetWmState(Display* dpy, Window w, long state) {
        const Atom wmState = XInternAtom(dpy, "WM_STATE", False);
        long data[2] = {state, 0};
        XChangeProperty(dpy, w, wmState, wmState, 32, PropModeReplace, reinterpret_cast<unsigned char*>(data), 2);
    }

    DisplayPtr m_other{nullptr, &XCloseDisplay};
};

std::string Describe(const X11Window::Geometry& g) {
    return std::to_string(g.x) + "," + std::to_string(g.y) + " " + std::to_string(g.width) + "x" +
           std::to_string(g.height);
}

// A synthetic ConfigureNotify says where the window is, but anyone can send one: a
// position believed from it puts every touch off by the difference, and the buttons out
// from under the fingers. None of these moves the window; a real move after them is the
// first and only place the driver reports.
TEST_F(X11ForgedTest, AForgedConfigureMovesNothing) {
    auto& w = ShownWithAnotherClient();
    ASSERT_NE(m_other, nullptr);
    Display* dpy = m_other.get();
    const X11Window::Geometry before = ServerGeometry(w.Xid());
    struct Forgery {
        const char* what;
        Window about;  // 0: the window itself
        int x, y, width, height;
    };
    const Forgery forgeries[] = {
        {"elsewhere at its real size", 0, 500, 300, 320, 200},
        {"elsewhere and huge", 0, 500, 400, 16000, 16000},
        {"off every screen", 0, -5000, 7000, 1, 1},
        {"the screen grown huge", DefaultRootWindow(dpy), 0, 0, 65535, 65535},
        {"where it is, at a made-up size", 0, before.x, before.y, 999, 999},
    };
    // Each is read on its own: in one read with others, only the latest would count.
    Told told;
    for (const auto& f : forgeries) {
        SendSyntheticConfigure(dpy, f.about != 0 ? f.about : w.Xid(), f.x, f.y, f.width, f.height);
        XSync(dpy, False);
        TakeIn(told);
        EXPECT_TRUE(told.configures.empty()) << f.what << ": reported at " << Describe(told.configures.front());
        told.configures.clear();
    }
    const int rootWidth = m_conn.RootWidth();
    const int rootHeight = m_conn.RootHeight();
    XMoveWindow(dpy, w.Xid(), 123, 77);
    XSync(dpy, False);
    ASSERT_TRUE(Collect(told, [](const DriverEvent& d) {
        const auto* c = d.As<ConfigureEvent>();
        return c != nullptr && c->x == 123;
    })) << "the real move never came";
    ASSERT_EQ(told.configures.size(), 1u);
    EXPECT_EQ(Describe(told.configures.back()), Describe({123, 77, 320, 200}));
    EXPECT_EQ(m_conn.RootWidth(), rootWidth);
    EXPECT_EQ(m_conn.RootHeight(), rootHeight);
}

// A window manager that reparents the window into its frame and moves the frame tells
// the client with a synthetic ConfigureNotify in root coordinates (ICCCM 4.1.5), the
// only word the client gets of the move. That one is followed: the place is the
// server's, which is where the window manager put it.
TEST_F(X11ForgedTest, AWindowManagersMoveOfItsFrameIsFollowed) {
    auto& w = ShownWithAnotherClient();
    ASSERT_NE(m_other, nullptr);
    Display* dpy = m_other.get();
    const Window frame = PutInAFrame(w.Xid());
    struct Move {
        int frameX, frameY;
    };
    for (const Move& m : {Move{200, 150}, Move{0, 0}, Move{640, 33}}) {
        XMoveWindow(dpy, frame, m.frameX, m.frameY);
        SendSyntheticConfigure(dpy, w.Xid(), m.frameX + 5, m.frameY + 21, 320, 200);
        XSync(dpy, False);
        Told told;
        const int x = m.frameX + 5;
        const int y = m.frameY + 21;
        EXPECT_TRUE(Collect(told,
                            [&](const DriverEvent& d) {
                                const auto* c = d.As<ConfigureEvent>();
                                return c != nullptr && c->x == x && c->y == y;
                            }))
            << "the frame's move to " << m.frameX << "," << m.frameY << " never reached the client";
        ASSERT_FALSE(told.configures.empty());
        EXPECT_EQ(Describe(told.configures.back()), Describe({x, y, 320, 200}));
    }
}

// _NET_WM_STATE and WM_STATE are properties anyone can write. A window whose property
// says hidden while the server shows it is not minimised: a program told it is paints
// itself as an icon and takes no touches. Not even with a forged UnmapNotify before.
TEST_F(X11ForgedTest, AHiddenStateOnAVisibleWindowIsNoMinimise) {
    auto& w = ShownWithAnotherClient();
    ASSERT_NE(m_other, nullptr);
    Display* dpy = m_other.get();
    XEvent unmap{};
    unmap.xunmap.type = UnmapNotify;
    unmap.xunmap.event = w.Xid();
    unmap.xunmap.window = w.Xid();
    XSendEvent(dpy, w.Xid(), False, StructureNotifyMask, &unmap);
    SetAtoms(dpy, w.Xid(), "_NET_WM_STATE", {"_NET_WM_STATE_HIDDEN"});
    SetWmState(dpy, w.Xid(), IconicState);
    XSync(dpy, False);
    Told told;
    TakeIn(told);
    // Then a state that a window manager does give a visible window, as the end mark.
    SetAtoms(dpy, w.Xid(), "_NET_WM_STATE",
             {"_NET_WM_STATE_HIDDEN", "_NET_WM_STATE_MAXIMIZED_VERT", "_NET_WM_STATE_MAXIMIZED_HORZ"});
    SetWmState(dpy, w.Xid(), NormalState);
    XSync(dpy, False);
    ASSERT_TRUE(Collect(told, [](const DriverEvent& d) {
        const auto* m = d.As<MapStateEvent>();
        return m != nullptr && m->state == DriverMapState::Maximized;
    })) << "the mark never came";
    EXPECT_EQ(told.states, std::vector<DriverMapState>{DriverMapState::Maximized})
        << "a forged state came first (" << static_cast<int>(told.states.front()) << ")";
}

// _NET_FRAME_EXTENTS says how thick the window manager's frame is, but anyone can
// write it; believed, the window's outer rectangle, and the place the program asks for
// when it moves the window or centres a dialog on it, are off by the made-up sides. A
// window on the root has no frame at all; one inside a frame has at most the frame the
// server has around it.
TEST_F(X11ForgedTest, FrameExtentsAreHeldToTheFrameTheServerHas) {
    auto& w = ShownWithAnotherClient();
    ASSERT_NE(m_other, nullptr);
    Display* dpy = m_other.get();
    const auto write = [&](std::vector<long> sides) {  // left, right, top, bottom
        XChangeProperty(dpy, w.Xid(), XInternAtom(dpy, "_NET_FRAME_EXTENTS", False), XA_CARDINAL, 32, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(sides.data()), 4);
        XSync(dpy, False);
        Told told;
        TakeIn(told);
        const RECT& e = w.FrameExtents();
        return std::to_string(e.left) + "," + std::to_string(e.top) + "," + std::to_string(e.right) + "," +
               std::to_string(e.bottom);
    };
    EXPECT_EQ(write({1, 1, 21, 1}), "0,0,0,0") << "a window on the root took a frame";
    // A frame of 5 pixels with a title bar of 21.
    (void)PutInAFrame(w.Xid());
    EXPECT_EQ(write({5, 5, 21, 5}), "5,21,5,5") << "the real frame";
    EXPECT_EQ(write({900, 0, 700, 0}), "5,21,0,0") << "sides past the frame";
    EXPECT_EQ(write({2, 3, 4, 5}), "2,4,3,5") << "sides within it";
}

}  // namespace
