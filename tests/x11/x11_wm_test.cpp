// The X11 driver and the window manager: the states and geometry it reports, the
// requests sent to it, and XI touch and pointer events turned into driver events.
#include <gtest/gtest.h>

#include "x11_fixture.h"
#include "xi_test_events.h"

#include <unistd.h>

namespace {

using namespace x11_test;

// What a window manager does to a window it minimises, maximises and restores: it
// writes _NET_WM_STATE and WM_STATE on the client, and it unmaps the client while the
// window is minimised (ICCCM 4.1.4) and maps it again to restore it.
TEST_F(X11WindowTest, WindowManagerStateBecomesMapState) {
    auto& w = Create(MainDialog());
    MapAndWait(w);
    Display* dpy = m_conn.Dpy();
    const Atom wmState = XInternAtom(dpy, "WM_STATE", False);
    auto setState = [&](std::vector<const char*> names, long icccmState) {
        std::vector<Atom> atoms;
        for (const char* n : names) {
            atoms.push_back(XInternAtom(dpy, n, False));
        }
        XChangeProperty(dpy, w.Xid(), XInternAtom(dpy, "_NET_WM_STATE", False), XA_ATOM, 32, PropModeReplace,
                        reinterpret_cast<unsigned char*>(atoms.data()), static_cast<int>(atoms.size()));
        long data[2] = {icccmState, 0};
        XChangeProperty(dpy, w.Xid(), wmState, wmState, 32, PropModeReplace, reinterpret_cast<unsigned char*>(data), 2);
        XFlush(dpy);
    };
    struct Step {
        const char* what;
        std::vector<const char*> state;
        long icccmState;
        int map;  // -1 unmap before the state is written, 1 map after it, 0 neither
        DriverMapState expected;
    };
    const char* vert = "_NET_WM_STATE_MAXIMIZED_VERT";
    const char* horz = "_NET_WM_STATE_MAXIMIZED_HORZ";
    const Step steps[] = {
        {"maximise", {vert, horz}, NormalState, 0, DriverMapState::Maximized},
        {"minimise", {"_NET_WM_STATE_HIDDEN", vert, horz}, IconicState, -1, DriverMapState::Iconic},
        {"restore", {vert, horz}, NormalState, 1, DriverMapState::Maximized},
        {"minimise, the old way", {}, IconicState, -1, DriverMapState::Iconic},
        {"restore", {}, NormalState, 1, DriverMapState::Normal},
    };
    for (const auto& step : steps) {
        if (step.map < 0) {
            XUnmapWindow(dpy, w.Xid());
        }
        setState(step.state, step.icccmState);
        if (step.map > 0) {
            XMapWindow(dpy, w.Xid());
        }
        XFlush(dpy);
        EXPECT_TRUE(WaitFor([&](const DriverEvent& d) {
            const auto* m = d.As<MapStateEvent>();
            return m != nullptr && m->state == step.expected;
        })) << step.what;
    }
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
        {"move",
         [&] {
             w.BeginMoveResize(DriverMoveResize::Move, POINT{11, 22}, 1);
         },
         "_NET_WM_MOVERESIZE",
         {11, 22, 8}},
        {"size",
         [&] {
             w.BeginMoveResize(DriverMoveResize::SizeBottomRight, POINT{5, 6}, 1);
         },
         "_NET_WM_MOVERESIZE",
         {5, 6, 4}},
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

// _NET_FRAME_EXTENTS as a window manager (or anyone else) writes it on a window not
// shown yet, which has no frame to hold it to: the driver takes well-formed values,
// keeps each side to a sane thickness and refuses the rest.
TEST_F(X11WindowTest, FrameExtentsFollowThePropertyAndRefuseMalformedOnes) {
    auto& w = Create(MainDialog());
    Display* other = XOpenDisplay(m_display.c_str());
    ASSERT_NE(other, nullptr);
    const Atom extents = XInternAtom(other, "_NET_FRAME_EXTENTS", False);
    struct Step {
        const char* what;
        Atom type;
        int format;
        std::vector<long> values;
        RECT expected;  // left, top, right, bottom
    };
    const Step steps[] = {
        {"openbox's frame", XA_CARDINAL, 32, {1, 1, 21, 1}, {1, 21, 1, 1}},
        {"three values", XA_CARDINAL, 32, {1, 1, 21}, {0, 0, 0, 0}},
        {"a frame again", XA_CARDINAL, 32, {2, 3, 4, 5}, {2, 4, 3, 5}},
        {"negative and huge sides", XA_CARDINAL, 32, {-5, 0x7FFFFFFF, 7, 0}, {0, 7, 4096, 0}},
        {"the wrong type", XA_ATOM, 32, {1, 1, 21, 1}, {0, 0, 0, 0}},
        {"a frame again", XA_CARDINAL, 32, {2, 3, 4, 5}, {2, 4, 3, 5}},
        {"bytes", XA_CARDINAL, 8, {1, 1, 21, 1}, {0, 0, 0, 0}},
    };
    for (const auto& step : steps) {
        if (step.format == 8) {
            const unsigned char bytes[16] = {1, 1, 21, 1};
            XChangeProperty(other, w.Xid(), extents, step.type, 8, PropModeReplace, bytes, 16);
        } else {
            XChangeProperty(other, w.Xid(), extents, step.type, 32, PropModeReplace,
                            reinterpret_cast<const unsigned char*>(step.values.data()),
                            static_cast<int>(step.values.size()));
        }
        XSync(other, False);
        const auto matches = [&] {
            const RECT& e = w.FrameExtents();
            return e.left == step.expected.left && e.top == step.expected.top && e.right == step.expected.right &&
                   e.bottom == step.expected.bottom;
        };
        // The property change makes no driver event: read until the driver took it.
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(2);
        while (!matches() && std::chrono::steady_clock::now() < end) {
            (void)m_reader->Wait(20);
            DriverEvent ignored;
            while (m_reader->Next(ignored)) {
            }
        }
        const RECT& e = w.FrameExtents();
        EXPECT_TRUE(matches()) << step.what << ": " << e.left << "," << e.top << "," << e.right << "," << e.bottom;
    }
    XCloseDisplay(other);
}

// A flood of events is read a bounded part at a time, so the user library gets to paint and
// run its timers in between.
TEST_F(X11WindowTest, AReadTakesABoundedNumberOfEvents) {
    auto& w = Create(MainDialog());
    Display* other = XOpenDisplay(m_display.c_str());
    ASSERT_NE(other, nullptr);
    constexpr int kFlood = X11EventReader::kMaxEventsPerRead * 3;
    for (int i = 0; i < kFlood; ++i) {
        XEvent expose{};
        expose.xexpose.type = winapi::x11::kXExpose;
        expose.xexpose.window = w.Xid();
        expose.xexpose.width = 1;
        expose.xexpose.height = 1;
        XSendEvent(other, w.Xid(), False, ExposureMask, &expose);
    }
    XSync(other, False);
    XCloseDisplay(other);
    // Everything the server sent is in Xlib's queue; one read takes only its share.
    XSync(m_conn.Dpy(), False);
    ASSERT_GE(XEventsQueued(m_conn.Dpy(), QueuedAfterReading), kFlood);
    DriverEvent e;
    ASSERT_TRUE(m_reader->Next(e));
    EXPECT_GE(XEventsQueued(m_conn.Dpy(), QueuedAlready), kFlood - X11EventReader::kMaxEventsPerRead);
    // And nothing is lost: the rest comes with the next reads.
    int exposes = e.Is<ExposeEvent>() ? 1 : 0;
    while (m_reader->Next(e)) {
        exposes += e.Is<ExposeEvent>() ? 1 : 0;
    }
    EXPECT_EQ(exposes, kFlood);
}

// An event for `window`, which the tests place at (40, 30) on the screen.
XIDeviceEvent Xi(int evtype, Window window, int detail, double x, double y, int flags, Time time = 1000,
                 int source = 9) {
    XIDeviceEvent e = MakeXiEvent(evtype, detail, x, y, flags, source, time);
    e.event = window;
    e.event_x = x - 40;
    e.event_y = y - 30;
    return e;
}

std::string W(Window window) { return std::to_string(window); }

// The contacts of a report; none for an event of another kind.
const std::vector<winapi::DriverContact>& Contacts(const DriverEvent& e) {
    static const std::vector<winapi::DriverContact> none;
    const auto* report = e.As<TouchReportEvent>();
    return report != nullptr ? report->contacts : none;
}

// The device of a TouchDeviceGoneEvent; 0 for an event of another kind.
int GoneDevice(const DriverEvent& e) {
    const auto* gone = e.As<TouchDeviceGoneEvent>();
    return gone != nullptr ? gone->device : 0;
}

// A report as "device/touch phase flags@window ...": B, U, E for the phases; e for a
// touch that emulates the pointer, g for one a grab holds.
std::string Summary(const DriverEvent& report) {
    std::string out;
    for (const winapi::DriverContact& c : Contacts(report)) {
        const char phase = c.phase == winapi::DriverTouchPhase::Begin    ? 'B'
                           : c.phase == winapi::DriverTouchPhase::Update ? 'U'
                                                                         : 'E';
        out += (out.empty() ? "" : " ") + std::to_string(c.device) + "/" + std::to_string(c.touchId) + " " + phase +
               " " + (c.emulatesPointer ? "e" : "") + (c.grabbed ? "g" : "") + "@" + W(static_cast<Window>(c.window));
    }
    return out;
}

class X11TouchReaderTest : public X11WindowTest {
protected:
    void SetUp() override {
        X11WindowTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) {
            return;
        }
        if (!m_conn.HasTouch()) {
            GTEST_SKIP() << "the X server has no XInput 2.2";
        }
    }
    void Feed(const std::vector<XIDeviceEvent>& events) {
        for (const auto& e : events) {
            m_reader->OnXiEvent(e.evtype, &e);
        }
    }
    // The touch reports, devices gone and pointer events the reader hands over once
    // every report is due.
    std::vector<DriverEvent> Input() {
        usleep(static_cast<useconds_t>(X11EventQueue::kPointerReportWaitMs + 1) * 1000);
        std::vector<DriverEvent> out;
        DriverEvent e;
        while (m_reader->Next(e)) {
            if (e.Is<TouchReportEvent>() || e.Is<TouchDeviceGoneEvent>() || e.Is<TouchWindowGoneEvent>() ||
                e.Is<ButtonEvent>() || e.Is<MotionEvent>() || e.Is<WheelEvent>()) {
                out.push_back(e);
            }
        }
        return out;
    }
};

TEST_F(X11TouchReaderTest, EveryWindowGetsItsTouchesAndEmulatedPointerEventsAreDropped) {
    auto& main = Create(MainDialog());
    auto params = MainDialog();
    params.x = 400;
    auto& about = Create(params);  // never registered for touch
    const Window t = main.Xid();
    const Window p = about.Xid();
    Feed({
        Xi(XI_TouchBegin, t, 1, 100.5, 200.25, XITouchEmulatingPointer),
        Xi(XI_ButtonPress, t, 1, 100, 200, XIPointerEmulated),  // the click the touch emulates
        Xi(XI_TouchBegin, t, 2, 300, 100, 0), Xi(XI_Motion, t, 0, 101, 200, XIPointerEmulated),
        Xi(XI_TouchBegin, p, 3, 500, 100, 0), Xi(XI_ButtonPress, p, 1, 500, 100, XIPointerEmulated),
        Xi(XI_ButtonPress, t, 1, 60, 70, 0),                  // a real mouse click
        Xi(XI_ButtonPress, t, 5, 60, 70, XIPointerEmulated),  // a wheel click made from smooth scrolling
    });
    Feed({
        Xi(XI_TouchUpdate, t, 1, 101.5, 200.25, XITouchEmulatingPointer, 1010),
        Xi(XI_TouchEnd, t, 2, 300, 101, 0, 1010),
        Xi(XI_TouchEnd, p, 3, 500, 100, 0, 1010),
    });
    Feed({Xi(XI_TouchEnd, t, 1, 101.5, 200.25, XITouchEmulatingPointer, 1020)});
    const auto out = Input();
    // One event a report, whichever window each touch is on; each contact names its own.
    ASSERT_EQ(out.size(), 5u);
    ASSERT_TRUE(out[0].Is<TouchReportEvent>());
    EXPECT_EQ(out[0].window, t);
    EXPECT_EQ(Summary(out[0]), "9/1 B e@" + W(t) + " 9/2 B @" + W(t) + " 9/3 B @" + W(p));
    EXPECT_EQ(Contacts(out[0])[0].x, 10050);
    EXPECT_EQ(Contacts(out[0])[0].y, 20025);
    ASSERT_TRUE(IsButton(out[1], true));
    EXPECT_EQ(out[1].As<ButtonEvent>()->at.pos.x, 20);
    EXPECT_EQ(out[1].As<ButtonEvent>()->at.pos.y, 40);
    ASSERT_TRUE(out[2].Is<WheelEvent>());
    EXPECT_EQ(out[2].As<WheelEvent>()->delta, -WHEEL_DELTA);
    EXPECT_EQ(Summary(out[3]), "9/1 U e@" + W(t) + " 9/2 E @" + W(t) + " 9/3 E @" + W(p));
    EXPECT_EQ(Summary(out[4]), "9/1 E e@" + W(t));
}

// Ten fingers lifted in one report, the primary one held by a window manager's button
// grab: its lift comes as a pending end among the others, its TouchEnd much later.
TEST_F(X11TouchReaderTest, ALiftPendingOwnershipJoinsItsReport) {
    auto& main = Create(MainDialog());
    const Window t = main.Xid();
    std::vector<XIDeviceEvent> downs;
    for (int id = 1; id <= 10; ++id) {
        downs.push_back(Xi(XI_TouchBegin, t, id, 10.0 * id, 50, id == 1 ? XITouchEmulatingPointer : 0, 1000));
    }
    Feed(downs);
    ASSERT_EQ(Input().size(), 1u);
    // The report arrives in two reads, the primary's pending end in the second.
    std::vector<XIDeviceEvent> first;
    for (int id = 10; id >= 5; --id) {
        first.push_back(Xi(XI_TouchEnd, t, id, 10.0 * id, 50, 0, 1100));
    }
    Feed(first);
    Feed({Xi(XI_TouchEnd, t, 4, 40, 50, 0, 1100), Xi(XI_TouchEnd, t, 3, 30, 50, 0, 1100),
          Xi(XI_TouchEnd, t, 2, 20, 50, 0, 1100),
          Xi(XI_TouchUpdate, t, 1, 10, 50, XITouchEmulatingPointer | XITouchPendingEnd, 1100)});
    auto out = Input();
    ASSERT_EQ(out.size(), 1u);
    ASSERT_EQ(Contacts(out[0]).size(), 10u);
    for (const auto& c : Contacts(out[0])) {
        EXPECT_EQ(c.phase, winapi::DriverTouchPhase::End) << c.touchId;
    }
    EXPECT_EQ(Contacts(out[0])[9].touchId, 1u);
    // The window manager lets go: the end itself adds nothing.
    Feed({Xi(XI_TouchEnd, t, 1, 10, 50, XITouchEmulatingPointer, 1100)});
    EXPECT_TRUE(Input().empty());
}

TEST_F(X11TouchReaderTest, ContactsOfAVanishedDeviceAreLiftedInTheirWindows) {
    auto& main = Create(MainDialog());
    auto params = MainDialog();
    params.x = 400;
    auto& about = Create(params);
    Feed({
        Xi(XI_TouchBegin, main.Xid(), 1, 100, 100, XITouchEmulatingPointer, 1000, 9),
        Xi(XI_TouchBegin, about.Xid(), 2, 500, 100, 0, 1000, 9),
        Xi(XI_TouchBegin, main.Xid(), 1, 150, 150, 0, 1000, 12),  // another device stays
    });
    Feed({Xi(XI_TouchUpdate, main.Xid(), 1, 120.5, 110, XITouchEmulatingPointer, 1005, 9)});
    ASSERT_EQ(Input().size(), 3u);  // device 9's report on both windows, device 12's, the update

    const HierarchyChange removed(9, XISlaveRemoved, 2000);
    m_reader->OnXiEvent(XI_HierarchyChanged, &removed.event);
    const auto out = Input();
    ASSERT_EQ(out.size(), 1u);
    EXPECT_TRUE(out[0].Is<TouchDeviceGoneEvent>());
    EXPECT_EQ(GoneDevice(out[0]), 9);
    EXPECT_EQ(out[0].time, 2000u);
    // The end the server may still send for them makes nothing.
    Feed({Xi(XI_TouchEnd, main.Xid(), 1, 120, 110, 0, 2001, 9)});
    EXPECT_TRUE(Input().empty());

    // A device that loses its touch class (XIDeviceChange) ends its contacts too; a
    // master switching slaves does not.
    XIAnyClassInfo buttons{XIButtonClass, 12};
    XIAnyClassInfo* classes[] = {&buttons};
    XIDeviceChangedEvent change{};
    change.evtype = XI_DeviceChanged;
    change.sourceid = 12;
    change.deviceid = 12;
    change.time = 3000;
    change.reason = XISlaveSwitch;
    change.num_classes = 1;
    change.classes = classes;
    m_reader->OnXiEvent(XI_DeviceChanged, &change);
    EXPECT_TRUE(Input().empty());
    change.reason = XIDeviceChange;
    m_reader->OnXiEvent(XI_DeviceChanged, &change);
    const auto changed = Input();
    ASSERT_EQ(changed.size(), 1u);
    EXPECT_TRUE(changed[0].Is<TouchDeviceGoneEvent>());
    EXPECT_EQ(GoneDevice(changed[0]), 12);
}

// Whatever takes a device away from the master pointer our windows hear it through
// ends its touches (user lifts them at their last positions), since X sends no end for
// them; after it, the device's touches begin afresh.
TEST_F(X11TouchReaderTest, ADeviceTakenFromItsMasterEndsItsContacts) {
    struct Case {
        const char* what;
        int flags;
    };
    const Case cases[] = {
        {"attached to another master", XISlaveAttached},
        {"floated", XISlaveDetached},
        {"disabled", XIDeviceDisabled},
        {"removed", XISlaveRemoved},
    };
    auto& main = Create(MainDialog());
    Time t = 1000;
    for (const Case& c : cases) {
        Feed({Xi(XI_TouchBegin, main.Xid(), 1, 100, 100, XITouchEmulatingPointer, t, 9),
              Xi(XI_TouchBegin, main.Xid(), 2, 200, 100, 0, t, 9)});
        ASSERT_EQ(Input().size(), 1u) << c.what;
        const HierarchyChange change(9, c.flags, t + 10);
        m_reader->OnXiEvent(XI_HierarchyChanged, &change.event);
        const auto gone = Input();
        ASSERT_EQ(gone.size(), 1u) << c.what;
        EXPECT_TRUE(gone[0].Is<TouchDeviceGoneEvent>()) << c.what;
        EXPECT_EQ(GoneDevice(gone[0]), 9) << c.what;
        // Nothing more of those touches comes through, wherever X sends it.
        Feed({Xi(XI_TouchUpdate, main.Xid(), 1, 110, 100, XITouchEmulatingPointer, t + 20, 9),
              Xi(XI_TouchEnd, main.Xid(), 2, 200, 100, 0, t + 20, 9)});
        EXPECT_TRUE(Input().empty()) << c.what;
        Feed({Xi(XI_TouchEnd, main.Xid(), 1, 110, 100, XITouchEmulatingPointer, t + 30, 9)});
        EXPECT_TRUE(Input().empty()) << c.what;
        t += 1000;
    }
}

// X sends nothing more of a touch whose window is destroyed: what was read of it still
// goes to user, whatever late of it still comes is dropped, and user is told that the
// window's touches are gone, and ends them; the next touch begins afresh.
TEST_F(X11TouchReaderTest, TouchesOfADestroyedWindowEnd) {
    auto& main = Create(MainDialog());
    auto params = MainDialog();
    params.x = 400;
    auto& about = Create(params);
    const Window box = about.Xid();
    Feed({Xi(XI_TouchBegin, box, 1, 500, 100, XITouchEmulatingPointer, 1000)});
    Feed({Xi(XI_TouchUpdate, box, 1, 501, 100, XITouchEmulatingPointer, 1005)});
    m_reader->WindowDestroyed(box);
    // What was read of its touches still goes to user, and the news that nothing more
    // comes of them follows.
    const auto gone = Input();
    ASSERT_EQ(gone.size(), 3u);
    EXPECT_EQ(Summary(gone[0]), "9/1 B e@" + W(box));
    EXPECT_EQ(Summary(gone[1]), "9/1 U e@" + W(box));
    EXPECT_TRUE(gone[2].Is<TouchWindowGoneEvent>());
    EXPECT_EQ(gone[2].window, box);
    EXPECT_EQ(m_reader->LiveTouchContacts(), 0u);
    Feed({Xi(XI_TouchEnd, box, 1, 500, 100, XITouchEmulatingPointer, 1010)});
    EXPECT_TRUE(Input().empty());
    Feed({Xi(XI_TouchBegin, main.Xid(), 2, 100, 100, XITouchEmulatingPointer, 1020)});
    const auto next = Input();
    ASSERT_EQ(next.size(), 1u);
    EXPECT_EQ(Summary(next[0]), "9/2 B e@" + W(main.Xid()));
}

// The touch X gives to the popup's grab as pointer events still comes to the window
// under it as touch events: it is reported as held by the grab, from begin to end.
TEST_F(X11TouchReaderTest, UnderAPopupGrabTheEmulatingTouchIsLeftToThePointerEvents) {
    auto& main = Create(MainDialog());
    auto params = MainDialog();
    params.popup = true;
    auto& menu = Create(params);
    MapAndWait(main);
    menu.Show(true);
    XSync(m_conn.Dpy(), False);
    // A finger already down on the main window keeps reporting there.
    Feed({Xi(XI_TouchBegin, main.Xid(), 1, 100, 100, 0, 1000)});
    menu.SetGrab(true);
    Feed({
        Xi(XI_TouchBegin, main.Xid(), 2, 60, 60, XITouchEmulatingPointer, 1010),
        Xi(XI_TouchBegin, main.Xid(), 3, 70, 60, 0, 1010),
    });
    Feed({
        Xi(XI_TouchEnd, main.Xid(), 2, 60, 60, XITouchEmulatingPointer, 1020),
        Xi(XI_TouchEnd, main.Xid(), 3, 70, 60, 0, 1020),
        Xi(XI_TouchEnd, main.Xid(), 1, 100, 100, 0, 1020),
    });
    menu.SetGrab(false);
    std::string all;
    for (const auto& e : Input()) {
        all += (all.empty() ? "" : " | ") + Summary(e);
    }
    const std::string m = W(main.Xid());
    EXPECT_EQ(all, "9/1 B @" + m + " | 9/2 B eg@" + m + " 9/3 B @" + m + " | 9/2 E eg@" + m + " 9/3 E @" + m +
                       " 9/1 E @" + m);
}

}  // namespace
