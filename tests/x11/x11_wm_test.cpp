// The X11 driver and the window manager: the states and geometry it reports, the
// requests sent to it, and XI touch and pointer events turned into driver events.
#include <gtest/gtest.h>

#include "x11_fixture.h"

#include <unistd.h>

namespace {

using namespace x11_test;

TEST_F(X11WindowTest, WindowManagerStateBecomesMapState) {
    auto& w = Create(MainDialog());
    MapAndWait(w);
    Display* dpy = m_conn.Dpy();
    // What a window manager does: it writes _NET_WM_STATE on the client.
    auto setState = [&](std::vector<const char*> names) {
        std::vector<Atom> atoms;
        for (const char* n : names) {
            atoms.push_back(XInternAtom(dpy, n, False));
        }
        XChangeProperty(dpy, w.Xid(), XInternAtom(dpy, "_NET_WM_STATE", False), XA_ATOM, 32, PropModeReplace,
                        reinterpret_cast<unsigned char*>(atoms.data()), static_cast<int>(atoms.size()));
        XFlush(dpy);
    };
    struct Step {
        std::vector<const char*> state;
        DriverMapState expected;
    };
    const Step steps[] = {
        {{"_NET_WM_STATE_MAXIMIZED_VERT", "_NET_WM_STATE_MAXIMIZED_HORZ"}, DriverMapState::Maximized},
        {{"_NET_WM_STATE_HIDDEN", "_NET_WM_STATE_MAXIMIZED_VERT", "_NET_WM_STATE_MAXIMIZED_HORZ"}, DriverMapState::Iconic},
        {{}, DriverMapState::Normal},
    };
    for (const auto& step : steps) {
        setState(step.state);
        EXPECT_TRUE(WaitFor([&](const DriverEvent& d) {
            return d.type == DriverEventType::MapState && d.mapState == step.expected;
        })) << static_cast<int>(step.expected);
    }
}

TEST_F(X11WindowTest, SyntheticConfigureFromAWindowManagerGivesRootCoordinates) {
    auto& w = Create(MainDialog());
    MapAndWait(w);
    XEvent configure{};
    configure.xconfigure.type = ConfigureNotify;
    configure.xconfigure.event = w.Xid();
    configure.xconfigure.window = w.Xid();
    configure.xconfigure.x = 500;  // where a frame put the client, in root coordinates
    configure.xconfigure.y = 400;
    configure.xconfigure.width = 320;
    configure.xconfigure.height = 200;
    Display* other = XOpenDisplay(m_display.c_str());
    ASSERT_NE(other, nullptr);
    XSendEvent(other, w.Xid(), False, StructureNotifyMask, &configure);
    XSync(other, False);
    XCloseDisplay(other);
    DriverEvent e;
    ASSERT_TRUE(WaitFor([](const DriverEvent& d) { return d.type == DriverEventType::Configure; }, &e));
    EXPECT_EQ(e.x, 500);
    EXPECT_EQ(e.y, 400);
}

TEST_F(X11WindowTest, WindowManagerRequestsAreClientMessagesToTheRoot) {
    auto& w = Create(MainDialog());
    MapAndWait(w);
    // Another client listens on the root as a window manager would.
    Display* wm = XOpenDisplay(m_display.c_str());
    ASSERT_NE(wm, nullptr);
    XSelectInput(wm, DefaultRootWindow(wm), SubstructureNotifyMask);
    XSync(wm, False);
    struct Request {
        const char* what;
        std::function<void()> make;
        const char* messageType;
        long data[3];
    };
    const long add = 1;
    const long maxVert = static_cast<long>(XInternAtom(wm, "_NET_WM_STATE_MAXIMIZED_VERT", False));
    const long maxHorz = static_cast<long>(XInternAtom(wm, "_NET_WM_STATE_MAXIMIZED_HORZ", False));
    const Request requests[] = {
        {"maximise", [&] { w.Maximize(); }, "_NET_WM_STATE", {add, maxVert, maxHorz}},
        {"restore", [&] { w.Restore(); }, "_NET_WM_STATE", {0, maxVert, maxHorz}},
        {"move", [&] { w.BeginMoveResize(DriverMoveResize::Move, POINT{11, 22}, 1); }, "_NET_WM_MOVERESIZE", {11, 22, 8}},
        {"size", [&] { w.BeginMoveResize(DriverMoveResize::SizeBottomRight, POINT{5, 6}, 1); }, "_NET_WM_MOVERESIZE", {5, 6, 4}},
        {"activate", [&] { w.Activate(); }, "_NET_ACTIVE_WINDOW", {1, 0, 0}},
        {"iconify", [&] { w.Iconify(); }, "WM_CHANGE_STATE", {IconicState, 0, 0}},
    };
    for (const auto& r : requests) {
        r.make();
        const Atom type = XInternAtom(wm, r.messageType, False);
        bool seen = false;
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(2);
        while (!seen && std::chrono::steady_clock::now() < end) {
            while (!seen && XPending(wm) > 0) {
                XEvent e{};
                XNextEvent(wm, &e);
                if (e.type == ClientMessage && e.xclient.message_type == type && e.xclient.window == w.Xid()) {
                    seen = true;
                    for (int i = 0; i < 3; ++i) {
                        EXPECT_EQ(e.xclient.data.l[i], r.data[i]) << r.what << " item " << i;
                    }
                }
            }
            if (!seen) {
                usleep(10 * 1000);
            }
        }
        EXPECT_TRUE(seen) << r.what;
    }
    XCloseDisplay(wm);
}

// No virtual X server can make touch events, so they are fed to the reader as the
// queue would hand them over.
TEST_F(X11WindowTest, XiTouchEventsFormOneBatchPerWindowAndEmulatedClicksAreDropped) {
    auto& touchWindow = Create(MainDialog());
    auto params = MainDialog();
    params.x = 400;
    auto& plainWindow = Create(params);
    touchWindow.SelectTouch(true);
    // SelectTouch does nothing without XI 2.2; the reader's rules are tested all the same.
    if (!touchWindow.TouchSelected()) {
        GTEST_SKIP() << "the X server has no XInput 2.2";
    }
    auto xi = [](int evtype, Window window, int detail, double x, double y, int flags) {
        XIDeviceEvent e{};
        e.type = GenericEvent;
        e.evtype = evtype;
        e.event = window;
        e.deviceid = 2;
        e.sourceid = 9;
        e.detail = detail;
        e.root_x = x;
        e.root_y = y;
        e.event_x = x - 40;
        e.event_y = y - 30;
        e.flags = flags;
        return e;
    };
    const Window t = touchWindow.Xid();
    const Window p = plainWindow.Xid();
    const XIDeviceEvent events[] = {
        xi(XI_TouchBegin, t, 1, 100.5, 200.25, XITouchEmulatingPointer),
        xi(XI_ButtonPress, t, 1, 100, 200, XIPointerEmulated),  // the click the touch emulates
        xi(XI_TouchBegin, t, 2, 300, 100, 0),
        xi(XI_Motion, t, 0, 101, 200, XIPointerEmulated),
        xi(XI_TouchUpdate, t, 1, 101.5, 200.25, XITouchEmulatingPointer),
        xi(XI_TouchBegin, p, 3, 500, 100, 0),  // a window that did not ask for touch
        xi(XI_ButtonPress, t, 1, 60, 70, 0),   // a real mouse click on the touch window
        xi(XI_TouchEnd, t, 2, 300, 101, 0),
        xi(XI_TouchEnd, t, 1, 101.5, 200.25, XITouchEmulatingPointer),
    };
    for (const auto& e : events) {
        m_reader->OnXiEvent(e.evtype, &e);
    }
    std::vector<DriverEvent> out;
    DriverEvent e;
    while (m_reader->Next(e)) {
        if (e.type == DriverEventType::Touch || e.type == DriverEventType::ButtonDown ||
            e.type == DriverEventType::Motion) {
            out.push_back(e);
        }
    }
    ASSERT_EQ(out.size(), 2u);
    ASSERT_EQ(out[0].type, DriverEventType::Touch);
    EXPECT_EQ(out[0].window, t);
    const auto& r = out[0].touches;
    ASSERT_EQ(r.size(), 5u);
    const DWORD down = TOUCHEVENTF_DOWN | TOUCHEVENTF_INRANGE;
    const DWORD move = TOUCHEVENTF_MOVE | TOUCHEVENTF_INRANGE;
    EXPECT_EQ(r[0].dwFlags, down | TOUCHEVENTF_PRIMARY);
    EXPECT_EQ(r[0].x, 10050);
    EXPECT_EQ(r[0].y, 20025);
    EXPECT_EQ(r[1].dwFlags, down);
    EXPECT_EQ(r[2].dwFlags, move | TOUCHEVENTF_PRIMARY);
    EXPECT_EQ(r[2].x, 10150);
    EXPECT_EQ(r[3].dwFlags, static_cast<DWORD>(TOUCHEVENTF_UP));
    EXPECT_EQ(r[3].dwID, r[1].dwID);
    EXPECT_EQ(r[4].dwFlags, static_cast<DWORD>(TOUCHEVENTF_UP | TOUCHEVENTF_PRIMARY));
    EXPECT_EQ(r[4].dwID, r[0].dwID);
    EXPECT_NE(r[0].dwID, r[1].dwID);
    ASSERT_EQ(out[1].type, DriverEventType::ButtonDown);
    EXPECT_EQ(out[1].pos.x, 20);
    EXPECT_EQ(out[1].pos.y, 40);
}


}  // namespace
