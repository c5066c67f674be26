// The scripted panel as the real server sees it: a direct touch device with ten
// touches, whose first contact emulates the pointer.
#include <gtest/gtest.h>

#include "panel_writer.h"
#include "real_server.h"

#include <X11/extensions/XInput2.h>

#include <poll.h>

#include <string>
#include <vector>

namespace realx {
namespace {

class PanelServerTest : public ::testing::Test {
protected:
    void SetUp() override {
        bool skip = false;
        const std::string error = m_server.Start(RealServer::Manager::kNone, skip);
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
    Display* dpy = m_server.Dpy();
    unsigned char bits[XIMaskLen(XI_LASTEVENT)] = {};
    XISetMask(bits, XI_TouchBegin);
    XISetMask(bits, XI_TouchUpdate);
    XISetMask(bits, XI_TouchEnd);
    XIEventMask mask{XIAllMasterDevices, static_cast<int>(sizeof bits), bits};
    XISelectEvents(dpy, DefaultRootWindow(dpy), &mask, 1);
    XSync(dpy, False);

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
    const bool all = WaitUntil(
        [&] {
            while (XPending(dpy) > 0) {
                XEvent e;
                XNextEvent(dpy, &e);
                if (e.xcookie.type == GenericEvent && e.xcookie.extension == m_xi && XGetEventData(dpy, &e.xcookie)) {
                    const auto* d = static_cast<XIDeviceEvent*>(e.xcookie.data);
                    seen.push_back({d->evtype, static_cast<int>(d->root_x), static_cast<int>(d->root_y),
                                    (d->flags & XITouchEmulatingPointer) != 0, d->detail});
                    XFreeEventData(dpy, &e.xcookie);
                }
            }
            return seen.size() >= 5;
        },
        milliseconds(5000));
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
    const Want want[] = {{XI_TouchBegin, 100, 120, true, first}, {XI_TouchBegin, 300, 320, false, second},
                         {XI_TouchUpdate, 110, 130, true, first}, {XI_TouchEnd, 110, 130, true, first},
                         {XI_TouchEnd, 300, 320, false, second}};
    for (std::size_t i = 0; i < seen.size(); ++i) {
        EXPECT_EQ(seen[i].type, want[i].type) << i;
        EXPECT_EQ(seen[i].x, want[i].x) << i;
        EXPECT_EQ(seen[i].y, want[i].y) << i;
        EXPECT_EQ(seen[i].emulating, want[i].emulating) << i;
        EXPECT_EQ(seen[i].touch, want[i].touch) << i;
    }
}

}  // namespace
}  // namespace realx
