// The XI 2.2 → raw contact translation, driven with made-up events. What Windows makes
// of the contacts (IDs, the primary one, made-up ends) is tested in tests/user_touch.
// GoogleTest first: Xlib's macros (None, Bool, Status) must not reach its headers.
#include <gtest/gtest.h>

#include "x11/touch_translate.h"
#include "xi_test_events.h"

#include <cmath>
#include <limits>
#include <set>
#include <vector>

namespace {

using winapi::DriverContact;
using winapi::DriverTouchPhase;
using winapi::x11::RootToTouchCoord;
using winapi::x11::TouchTranslator;
using namespace x11_test;

constexpr DriverTouchPhase kBegin = DriverTouchPhase::Begin;
constexpr DriverTouchPhase kUpdate = DriverTouchPhase::Update;
constexpr DriverTouchPhase kEnd = DriverTouchPhase::End;

constexpr LONG kMax = std::numeric_limits<LONG>::max();
constexpr LONG kMin = std::numeric_limits<LONG>::min();

XIDeviceEvent MakeEvent(int evtype, int touchId, double x = 10.0, double y = 20.0, int flags = 0, int sourceId = 11) {
    return MakeXiEvent(evtype, touchId, x, y, flags, sourceId);
}

DriverContact Must(std::optional<DriverContact> contact) {
    EXPECT_TRUE(contact.has_value());
    return contact.value_or(DriverContact{});
}

struct CoordCase {
    double root;
    LONG expected;
};

TEST(RootToTouchCoord, RoundsSaturatesAndNeverOverflows) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    const CoordCase cases[] = {
        {0.0, 0},
        {-0.0, 0},
        {0.5, 50},
        {-0.5, -50},
        {0.004, 0},
        {-0.004, 0},
        {0.005, 1},  // half a hundredth rounds away from zero
        {-0.005, -1},
        {0.015625, 2},  // 1/64, the XI 16.16 fixed-point grain: 1.5625 → 2
        {-0.015625, -2},
        {1234.567, 123457},
        {-150.0, -15000},
        {21474836.47, kMax},
        {21474836.48, kMax},
        {-21474836.48, kMin},
        {-21474836.49, kMin},
        {1e300, kMax},
        {-1e300, kMin},
        {std::numeric_limits<double>::max(), kMax},  // ×100 is infinite
        {-std::numeric_limits<double>::max(), kMin},
        {inf, kMax},
        {-inf, kMin},
        {nan, 0},
        {-nan, 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(RootToTouchCoord(c.root), c.expected) << "root " << c.root;
    }
}

TEST(TouchTranslator, IgnoresEventsThatAreNotTouches) {
    TouchTranslator translator;
    for (int evtype : {XI_ButtonPress, XI_ButtonRelease, XI_Motion, XI_KeyPress, XI_TouchOwnership, 0}) {
        EXPECT_FALSE(translator.Translate(MakeEvent(evtype, 1), false).has_value()) << evtype;
    }
    EXPECT_EQ(translator.LiveContacts(), 0u);
}

constexpr int kEmu = XITouchEmulatingPointer;

TEST(TouchTranslator, PhasesOfASequence) {
    TouchTranslator t;
    EXPECT_EQ(Must(t.Translate(MakeEvent(XI_TouchBegin, 1), false)).phase, kBegin);
    EXPECT_EQ(t.LiveContacts(), 1u);
    EXPECT_EQ(Must(t.Translate(MakeEvent(XI_TouchUpdate, 1), false)).phase, kUpdate);
    EXPECT_EQ(Must(t.Translate(MakeEvent(XI_TouchEnd, 1), false)).phase, kEnd);
    EXPECT_EQ(t.LiveContacts(), 0u);
}

// While another client holds a touch, X tells of the lift with a pending end and sends
// the TouchEnd once the ownership is settled: one end, at the pending end.
TEST(TouchTranslator, APendingEndIsTheLiftAndTheLateEndMakesNothing) {
    TouchTranslator t;
    (void)Must(t.Translate(MakeEvent(XI_TouchBegin, 1, 5, 5, kEmu), false));
    (void)Must(t.Translate(MakeEvent(XI_TouchBegin, 2, 6, 6), false));
    const auto lift = Must(t.Translate(MakeEvent(XI_TouchUpdate, 1, 7, 8, kEmu | XITouchPendingEnd), false));
    EXPECT_EQ(lift.phase, kEnd);
    EXPECT_EQ(t.LiveContacts(), 1u);
    EXPECT_EQ(t.FinishedSequences(), 1u);
    EXPECT_FALSE(t.Translate(MakeEvent(XI_TouchUpdate, 1, 7, 8, kEmu), false).has_value());
    EXPECT_FALSE(t.Translate(MakeEvent(XI_TouchEnd, 1, 7, 8, kEmu), false).has_value());
    EXPECT_EQ(t.FinishedSequences(), 0u) << "the late end clears the mark";
    // The touch ID may come back later as a new sequence; it is reported again.
    EXPECT_EQ(Must(t.Translate(MakeEvent(XI_TouchBegin, 1, 1, 1), false)).phase, kBegin);
    EXPECT_EQ(Must(t.Translate(MakeEvent(XI_TouchEnd, 1, 1, 1), false)).phase, kEnd);
    EXPECT_EQ(Must(t.Translate(MakeEvent(XI_TouchEnd, 2, 6, 6), false)).phase, kEnd);
    EXPECT_EQ(t.LiveContacts(), 0u);
}

// While a popup of ours holds the pointer, X gives it the touch that emulates the
// pointer, and the same touch still reaches the window under it as touch events: the
// whole sequence is reported as held by a grab. Other touches, and the one that
// emulates once the grab is over, are not.
TEST(TouchTranslator, TheTouchAPointerGrabTakesIsReportedHeldFromBeginToEnd) {
    TouchTranslator t;
    EXPECT_TRUE(Must(t.Translate(MakeEvent(XI_TouchBegin, 3, 0, 0, kEmu), true)).grabbed);
    EXPECT_FALSE(Must(t.Translate(MakeEvent(XI_TouchBegin, 4, 0, 0, 0), true)).grabbed) << "it does not emulate";
    EXPECT_TRUE(Must(t.Translate(MakeEvent(XI_TouchUpdate, 3, 0, 0, kEmu), false)).grabbed) << "after the grab too";
    EXPECT_TRUE(Must(t.Translate(MakeEvent(XI_TouchEnd, 3, 0, 0, kEmu), false)).grabbed);
    EXPECT_FALSE(Must(t.Translate(MakeEvent(XI_TouchBegin, 3, 0, 0, kEmu), false)).grabbed) << "a new sequence";
    EXPECT_FALSE(Must(t.Translate(MakeEvent(XI_TouchEnd, 3, 0, 0, kEmu), false)).grabbed);
    EXPECT_FALSE(Must(t.Translate(MakeEvent(XI_TouchEnd, 4, 0, 0, 0), false)).grabbed);
    EXPECT_EQ(t.LiveContacts(), 0u);
}

// Updates and ends of a sequence never seen to begin (it began before the window asked
// for touch), and stray ends, are passed on for user to judge, and leave nothing here.
TEST(TouchTranslator, UnseenSequencesArePassedOnAndLeaveNothingBehind) {
    TouchTranslator t;
    EXPECT_EQ(Must(t.Translate(MakeEvent(XI_TouchUpdate, 7), false)).phase, kUpdate);
    EXPECT_EQ(Must(t.Translate(MakeEvent(XI_TouchEnd, 7), false)).phase, kEnd);
    EXPECT_EQ(Must(t.Translate(MakeEvent(XI_TouchEnd, 8), false)).phase, kEnd);
    EXPECT_EQ(t.LiveContacts(), 0u);
}

// X sends nothing more of the touches of a window that is destroyed, or of a device
// that goes away: the translation forgets them (user ends them), and whatever late of
// them still comes makes nothing until their TouchEnd.
TEST(TouchTranslator, ForgettingAWindowOrADeviceForgetsItsSequences) {
    for (bool byDevice : {true, false}) {
        TouchTranslator t;
        auto onBox = MakeEvent(XI_TouchBegin, 1, 1, 2, kEmu, 11);
        onBox.event = 0x700;
        (void)Must(t.Translate(onBox, false));
        auto pending = MakeEvent(XI_TouchBegin, 5, 1, 2, 0, 11);
        pending.event = 0x700;
        (void)Must(t.Translate(pending, false));
        pending.evtype = XI_TouchUpdate;
        pending.flags = XITouchPendingEnd;
        (void)Must(t.Translate(pending, false));
        auto onMain = MakeEvent(XI_TouchBegin, 2, 3, 4, 0, 12);
        onMain.event = 0x500;
        (void)Must(t.Translate(onMain, false));
        if (byDevice) {
            t.ForgetDevice(11);
        } else {
            t.ForgetWindow(0x700);
        }
        EXPECT_EQ(t.LiveContacts(), 1u) << byDevice;
        EXPECT_EQ(t.FinishedSequences(), 2u) << byDevice;
        onBox.evtype = XI_TouchUpdate;
        EXPECT_FALSE(t.Translate(onBox, false).has_value()) << byDevice;
        onBox.evtype = XI_TouchEnd;
        EXPECT_FALSE(t.Translate(onBox, false).has_value()) << byDevice;
        EXPECT_EQ(t.FinishedSequences(), 1u) << byDevice << ": the late end clears the mark";
        onMain.evtype = XI_TouchEnd;
        EXPECT_EQ(Must(t.Translate(onMain, false)).phase, kEnd) << byDevice;
        EXPECT_EQ(t.LiveContacts(), 0u) << byDevice;
    }
}

TEST(TouchTranslator, ContactFields) {
    TouchTranslator t;
    auto event = MakeEvent(XI_TouchBegin, -1, 100.25, -3.5, kEmu, 13);
    event.time = (Time{1} << 32) + 5;  // the server's clock wraps at 32 bits, as dwTime does
    event.event = 0x900;
    const auto c = Must(t.Translate(event, false));
    EXPECT_EQ(c.device, 13);
    EXPECT_EQ(c.touchId, 0xFFFFFFFFu) << "the XI struct carries the 32-bit ID in a signed int";
    EXPECT_EQ(c.x, 10025);
    EXPECT_EQ(c.y, -350);
    EXPECT_EQ(c.window, 0x900u);
    EXPECT_TRUE(c.emulatesPointer);
    EXPECT_FALSE(c.grabbed);
    EXPECT_EQ(c.time, 5u);
}

}  // namespace
