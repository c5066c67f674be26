// The null driver's grab, at the driver's own table: while a window holds it (a popup
// menu), that window gets the pointer wherever it is, the desktop included, in its own
// coordinates, and the keys, as the X server sends them to a client's grab.
#include "null/null_driver.h"
#include "user/driver.h"

#include <gtest/gtest.h>

#include <vector>

namespace nd = winapi::null;
using winapi::DriverEvent;
using winapi::DriverWindow;

namespace {

class NullGrab : public ::testing::Test {
protected:
    void SetUp() override {
        nd::Reset(1024, 768);
        m_main = Create(100, 100, 300, 200, false);
        m_popup = Create(150, 150, 100, 80, true);
        Driver().activate(m_main);
        (void)Events();  // the windows' map states
    }
    void TearDown() override { nd::Reset(); }

    static const winapi::Driver& Driver() { return *nd::NullDriver(); }
    static DriverWindow Create(int x, int y, int width, int height, bool popup) {
        winapi::DriverWindowParams p;
        p.x = x;
        p.y = y;
        p.width = width;
        p.height = height;
        p.popup = popup;
        const DriverWindow id = Driver().createWindow(p);
        Driver().show(id, true);
        return id;
    }
    // Takes every event waiting for user.
    static std::vector<DriverEvent> Events() {
        std::vector<DriverEvent> out;
        DriverEvent ev;
        while (Driver().nextEvent(ev)) {
            out.push_back(ev);
        }
        return out;
    }
    // The one event a pointer move at (x, y) makes (after those waiting before it), or
    // one for window 0 when it makes none.
    static DriverEvent MoveTo(int x, int y) {
        (void)Events();
        nd::PointerMove(x, y);
        const std::vector<DriverEvent> evs = Events();
        EXPECT_LE(evs.size(), 1u);
        return evs.empty() ? DriverEvent{} : evs.front();
    }

    DriverWindow m_main = 0;
    DriverWindow m_popup = 0;
};

TEST_F(NullGrab, TheGrabWindowGetsThePointerWhereverItIsInItsOwnCoordinates) {
    enum class To { Popup, Main, Nobody };
    struct Case {
        const char* where;
        POINT at;
        bool grab;
        To to;
        POINT pos;
    };
    const Case cases[] = {
        {"on the desktop", {20, 20}, true, To::Popup, {-130, -130}},
        {"on the main window", {350, 250}, true, To::Popup, {200, 100}},
        {"on the popup", {160, 170}, true, To::Popup, {10, 20}},
        {"on the desktop, no grab", {20, 20}, false, To::Nobody, {}},
        {"on the main window, no grab", {350, 250}, false, To::Main, {250, 150}},
        {"on the popup, no grab", {160, 170}, false, To::Popup, {10, 20}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.where);
        Driver().setGrab(m_popup, c.grab);
        const DriverEvent ev = MoveTo(c.at.x, c.at.y);
        if (c.to == To::Nobody) {
            EXPECT_EQ(ev.window, 0u);
            continue;
        }
        const auto* motion = ev.As<winapi::MotionEvent>();
        ASSERT_NE(motion, nullptr);
        EXPECT_EQ(ev.window, c.to == To::Popup ? m_popup : m_main);
        EXPECT_EQ(motion->at.pos.x, c.pos.x);
        EXPECT_EQ(motion->at.pos.y, c.pos.y);
        EXPECT_EQ(motion->at.root.x, c.at.x);
        EXPECT_EQ(motion->at.root.y, c.at.y);
    }
}

TEST_F(NullGrab, AClickAnywhereAndTheKeysGoToTheGrabWindow) {
    Driver().setGrab(m_popup, true);
    nd::PointerButton(900, 700, 1, true);   // the desktop
    nd::PointerButton(120, 120, 1, false);  // the main window
    nd::Key('A', true, 0, u"a");
    const std::vector<DriverEvent> evs = Events();
    ASSERT_EQ(evs.size(), 4u);  // the press's move, the press, the release, the key
    const auto* press = evs[1].As<winapi::ButtonEvent>();
    const auto* release = evs[2].As<winapi::ButtonEvent>();
    EXPECT_TRUE(evs[0].Is<winapi::MotionEvent>());
    ASSERT_TRUE(press != nullptr && press->down);
    ASSERT_TRUE(release != nullptr && !release->down);
    EXPECT_TRUE(evs[3].Is<winapi::KeyDownEvent>());
    for (std::size_t i = 0; i < evs.size(); ++i) {
        EXPECT_EQ(evs[i].window, m_popup) << i;
    }
    EXPECT_EQ(press->at.pos.x, 750);
    EXPECT_EQ(release->at.pos.y, -30);
    Driver().setGrab(m_popup, false);
    nd::Key('A', true, 0, u"a");
    const std::vector<DriverEvent> after = Events();
    ASSERT_EQ(after.size(), 1u);
    EXPECT_EQ(after[0].window, m_main) << "without the grab keys go to the focus";
}

TEST_F(NullGrab, TheGrabEndsWithItsWindowsViewAndOneWindowHoldsItAtATime) {
    auto holder = [] {
        for (const nd::WindowInfo& w : nd::Windows()) {
            if (w.grabbed) {
                return w.id;
            }
        }
        return DriverWindow{0};
    };
    Driver().setGrab(m_popup, true);
    Driver().setGrab(m_main, true);
    EXPECT_EQ(holder(), m_main) << "a second grab takes it over";
    EXPECT_EQ(MoveTo(160, 170).window, m_main);

    Driver().setGrab(m_popup, true);
    Driver().show(m_popup, false);
    EXPECT_EQ(holder(), 0u) << "hiding the grab window ends the grab";
    EXPECT_EQ(MoveTo(350, 250).window, m_main);
    Driver().show(m_popup, true);
    EXPECT_EQ(MoveTo(20, 20).window, 0u) << "showing it again does not bring the grab back";

    Driver().show(m_popup, false);
    Driver().setGrab(m_popup, true);
    EXPECT_EQ(holder(), 0u) << "a window that is not shown cannot take the grab";

    Driver().show(m_popup, true);
    Driver().setGrab(m_popup, true);
    Driver().iconify(m_popup);
    EXPECT_EQ(holder(), 0u) << "iconifying the grab window ends the grab";

    Driver().restore(m_popup);
    Driver().setGrab(m_popup, true);
    Driver().destroyWindow(m_popup);
    EXPECT_EQ(MoveTo(20, 20).window, 0u) << "destroying the grab window ends the grab";
}

TEST_F(NullGrab, TheGrabTakesThePointerFromAHeldButtonForGood) {
    nd::PointerButton(120, 120, 1, true);  // the main window, held
    EXPECT_EQ(MoveTo(20, 20).window, m_main) << "the press's own grab";
    Driver().setGrab(m_popup, true);
    EXPECT_EQ(MoveTo(350, 250).window, m_popup);
    Driver().setGrab(m_popup, false);
    // Ending the grab leaves none: the button held no longer ties the pointer to the
    // window it was pressed in.
    EXPECT_EQ(MoveTo(160, 170).window, m_popup);
    EXPECT_EQ(MoveTo(20, 20).window, 0u);
}

}  // namespace
