// The scripted panel as the real server sees it: a direct touch device with ten
// touches, whose first contact emulates the pointer.
#include <gtest/gtest.h>

#include "panel_writer.h"
#include "real_server.h"

#include <X11/extensions/XInput2.h>

#include <poll.h>

#include <functional>

#include <ostream>
#include <string>
#include <vector>

namespace realx {
namespace {

class PanelServerTest : public ::testing::Test {
protected:
    virtual int Panels() const { return 1; }
    void SetUp() override {
        bool skip = false;
        const std::string error = m_server.Start(RealServer::Manager::kNone, skip, Panels());
        if (!error.empty()) {
            if (skip) {
                GTEST_SKIP() << error;
            }
            FAIL() << error;
        }
        int event = 0;
        int err = 0;
        ASSERT_TRUE(XQueryExtension(m_server.Dpy(), "XInputExtension", &m_xi, &event, &err));
        int major = 2;
        int minor = 2;
        ASSERT_EQ(XIQueryVersion(m_server.Dpy(), &major, &minor), Success);
        ASSERT_TRUE(major > 2 || minor >= 2);
        ASSERT_EQ(m_panel.Open(m_server.Fifo()), "");
    }

    // Touch events of every master, on the root window (which nothing else here takes).
    void SelectTouchOnRoot() {
        Display* dpy = m_server.Dpy();
        unsigned char bits[XIMaskLen(XI_LASTEVENT)] = {};
        XISetMask(bits, XI_TouchBegin);
        XISetMask(bits, XI_TouchUpdate);
        XISetMask(bits, XI_TouchEnd);
        XIEventMask mask{XIAllMasterDevices, static_cast<int>(sizeof bits), bits};
        XISelectEvents(dpy, DefaultRootWindow(dpy), &mask, 1);
        XSync(dpy, False);
    }

    // Hands every XI event that has come to `take`, until `done` holds or `limit` passes.
    bool Receive(const std::function<void(const XIDeviceEvent&)>& take, const std::function<bool()>& done,
                 milliseconds limit = milliseconds(5000)) {
        Display* dpy = m_server.Dpy();
        return WaitUntil(
            [&] {
                while (XPending(dpy) > 0) {
                    XEvent e;
                    XNextEvent(dpy, &e);
                    if (e.xcookie.type == GenericEvent && e.xcookie.extension == m_xi &&
                        XGetEventData(dpy, &e.xcookie)) {
                        take(*static_cast<XIDeviceEvent*>(e.xcookie.data));
                        XFreeEventData(dpy, &e.xcookie);
                    }
                }
                return done();
            },
            limit);
    }

    RealServer m_server;
    PanelWriter m_panel;
    int m_xi = 0;
};

TEST_F(PanelServerTest, IsADirectTouchScreenWithTenTouches) {
    int count = 0;
    XIDeviceInfo* devices = XIQueryDevice(m_server.Dpy(), XIAllDevices, &count);
    ASSERT_NE(devices, nullptr);
    int touchDevices = 0;
    for (int i = 0; i < count; ++i) {
        for (int c = 0; c < devices[i].num_classes; ++c) {
            if (devices[i].classes[c]->type == XITouchClass && devices[i].use == XISlavePointer) {
                const auto* touch = reinterpret_cast<XITouchClassInfo*>(devices[i].classes[c]);
                ++touchDevices;
                EXPECT_STREQ(devices[i].name, "touchpanel");
                EXPECT_EQ(touch->mode, XIDirectTouch);
                EXPECT_EQ(touch->num_touches, 10);
            }
        }
    }
    XIFreeDeviceInfo(devices);
    EXPECT_EQ(touchDevices, 1);
}

// Two contacts on the root window: begin, update and end of each, the first one
// flagged as the pointer-emulating touch, positions as written.
TEST_F(PanelServerTest, DeliversTouchesWithTheFirstEmulatingThePointer) {
    SelectTouchOnRoot();

    m_panel.Down(0, 100, 120);
    m_panel.Down(1, 300, 320);
    ASSERT_EQ(m_panel.Frame(), "");
    m_panel.Move(0, 110, 130);
    ASSERT_EQ(m_panel.Frame(), "");
    m_panel.Up(0);
    m_panel.Up(1);
    ASSERT_EQ(m_panel.Frame(), "");

    struct Seen {
        int type;
        int x, y;
        bool emulating;
        int touch;
    };
    std::vector<Seen> seen;
    const bool all = Receive(
        [&](const XIDeviceEvent& d) {
            seen.push_back({d.evtype, static_cast<int>(d.root_x), static_cast<int>(d.root_y),
                            (d.flags & XITouchEmulatingPointer) != 0, d.detail});
        },
        [&] { return seen.size() >= 5; });
    ASSERT_TRUE(all) << "only " << seen.size() << " touch events arrived";
    ASSERT_EQ(seen.size(), 5u);
    const int first = seen[0].touch;
    const int second = seen[1].touch;
    EXPECT_NE(first, second);
    struct Want {
        int type, x, y;
        bool emulating;
        int touch;
    };
    const Want want[] = {{XI_TouchBegin, 100, 120, true, first},
                         {XI_TouchBegin, 300, 320, false, second},
                         {XI_TouchUpdate, 110, 130, true, first},
                         {XI_TouchEnd, 110, 130, true, first},
                         {XI_TouchEnd, 300, 320, false, second}};
    for (std::size_t i = 0; i < seen.size(); ++i) {
        EXPECT_EQ(seen[i].type, want[i].type) << i;
        EXPECT_EQ(seen[i].x, want[i].x) << i;
        EXPECT_EQ(seen[i].y, want[i].y) << i;
        EXPECT_EQ(seen[i].emulating, want[i].emulating) << i;
        EXPECT_EQ(seen[i].touch, want[i].touch) << i;
    }
}

// A touch event as the two-panel test sees it.
struct TouchSeen {
    int type, source, x;
    bool operator==(const TouchSeen&) const = default;
};

void PrintTo(const TouchSeen& e, std::ostream* os) {
    *os << "{evtype " << e.type << ", device " << e.source << ", x " << e.x << "}";
}

// A server with two panels: two direct touch slaves of the core pointer, each reading
// its own FIFO, either of which can be moved to a master of its own.
class TwoPanelServerTest : public PanelServerTest {
protected:
    int Panels() const override { return 2; }
};

TEST_F(TwoPanelServerTest, EachPanelIsADeviceOfItsOwn) {
    ASSERT_EQ(m_server.MasterOf("touchpanel"), "Virtual core pointer");
    ASSERT_EQ(m_server.MasterOf("touchpanel2"), "Virtual core pointer");
    int ids[2] = {0, 0};
    int count = 0;
    XIDeviceInfo* devices = XIQueryDevice(m_server.Dpy(), XIAllDevices, &count);
    ASSERT_NE(devices, nullptr);
    for (int i = 0; i < count; ++i) {
        for (int k = 0; k < 2; ++k) {
            if (RealServer::PanelName(k) == devices[i].name) {
                ids[k] = devices[i].deviceid;
            }
        }
    }
    XIFreeDeviceInfo(devices);
    ASSERT_NE(ids[0], 0);
    ASSERT_NE(ids[1], 0);

    SelectTouchOnRoot();

    // The second panel, then the first: each touch comes from the panel it was written to.
    PanelWriter second;
    ASSERT_EQ(second.Open(m_server.Fifo(1)), "");
    second.Down(0, 200, 210);
    ASSERT_EQ(second.Frame(), "");
    ASSERT_EQ(m_server.CreateMaster("second"), "");
    ASSERT_EQ(m_server.Reattach("touchpanel2", "second pointer"), "");
    EXPECT_EQ(m_server.MasterOf("touchpanel2"), "second pointer");
    EXPECT_EQ(m_server.MasterOf("touchpanel"), "Virtual core pointer");
    m_panel.Down(0, 100, 110);
    ASSERT_EQ(m_panel.Frame(), "");
    second.Up(0);
    ASSERT_EQ(second.Frame(), "");
    second.Down(0, 300, 310);
    ASSERT_EQ(second.Frame(), "");
    m_panel.Up(0);
    ASSERT_EQ(m_panel.Frame(), "");

    std::vector<TouchSeen> seen;
    Receive(
        [&](const XIDeviceEvent& d) {
            seen.push_back({d.evtype, d.sourceid, static_cast<int>(d.root_x)});
        },
        [&] { return !seen.empty() && seen.back().type == XI_TouchEnd && seen.back().source == ids[0]; });
    // The second panel's first touch went with the panel to its new master and never
    // ends on the window (what a client must cope with); the panel's next touch comes
    // through its new master.
    const std::vector<TouchSeen> want = {{XI_TouchBegin, ids[1], 200},
                                         {XI_TouchBegin, ids[0], 100},
                                         {XI_TouchBegin, ids[1], 300},
                                         {XI_TouchEnd, ids[0], 100}};
    EXPECT_EQ(seen, want);
    second.Up(0);
    EXPECT_EQ(second.Frame(), "");
}

}  // namespace
}  // namespace realx
