// The XI 2.2 → TOUCHINPUT translation, driven with made-up events.
// GoogleTest first: Xlib's macros (None, Bool, Status) must not reach its headers.
#include <gtest/gtest.h>

#include "x11/touch_translate.h"
#include "xi_test_events.h"

#include <cmath>
#include <limits>
#include <set>
#include <vector>

namespace {

using winapi::x11::RootToTouchCoord;
using winapi::x11::TouchSourceHandle;
using winapi::x11::TouchTranslator;
using namespace x11_test;

constexpr LONG kMax = std::numeric_limits<LONG>::max();
constexpr LONG kMin = std::numeric_limits<LONG>::min();

XIDeviceEvent MakeEvent(int evtype, int touchId, double x = 10.0, double y = 20.0, int flags = 0, int sourceId = 11) {
    return MakeXiEvent(evtype, touchId, x, y, flags, sourceId);
}

TOUCHINPUT Must(std::optional<TOUCHINPUT> record) {
    EXPECT_TRUE(record.has_value());
    return record.value_or(TOUCHINPUT{});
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
        EXPECT_FALSE(translator.Translate(MakeEvent(evtype, 1)).has_value()) << evtype;
    }
    EXPECT_EQ(translator.LiveContacts(), 0u);
}

struct FlagStep {
    int evtype;
    int touchId;
    int xiFlags;
    DWORD expected;
};

// Sequences of events with the flags each record must carry, run through one translator.
void RunFlagSteps(const std::vector<FlagStep>& steps) {
    TouchTranslator translator;
    for (std::size_t i = 0; i < steps.size(); ++i) {
        const auto& s = steps[i];
        const auto record = Must(translator.Translate(MakeEvent(s.evtype, s.touchId, 1, 1, s.xiFlags)));
        EXPECT_EQ(record.dwFlags, s.expected) << "step " << i << " touch " << s.touchId;
    }
}

constexpr int kEmu = XITouchEmulatingPointer;

TEST(TouchTranslator, FlagsOfASingleContact) {
    RunFlagSteps({
        {XI_TouchBegin, 1, 0, kDown},
        {XI_TouchUpdate, 1, 0, kMove},
        {XI_TouchEnd, 1, 0, kUp},
    });
}

// While another client holds a touch, X tells of the lift with a pending end and sends
// the TouchEnd once the ownership is settled: one UP, at the pending end.
TEST(TouchTranslator, APendingEndIsTheLiftAndTheLateEndMakesNoRecord) {
    TouchTranslator t;
    (void)Must(t.Translate(MakeEvent(XI_TouchBegin, 1, 5, 5, kEmu)));
    (void)Must(t.Translate(MakeEvent(XI_TouchBegin, 2, 6, 6)));
    const auto lift = Must(t.Translate(MakeEvent(XI_TouchUpdate, 1, 7, 8, kEmu | XITouchPendingEnd)));
    EXPECT_EQ(lift.dwFlags, kUp | kP);
    EXPECT_EQ(lift.x, 700);
    EXPECT_EQ(t.LiveContacts(), 1u);
    EXPECT_FALSE(t.Translate(MakeEvent(XI_TouchEnd, 1, 7, 8, kEmu)).has_value());
    // The touch ID may come back later as a new contact; it is reported again.
    EXPECT_EQ(Must(t.Translate(MakeEvent(XI_TouchBegin, 1, 1, 1))).dwFlags, kDown);
    EXPECT_EQ(Must(t.Translate(MakeEvent(XI_TouchEnd, 1, 1, 1))).dwFlags, kUp);
    EXPECT_EQ(Must(t.Translate(MakeEvent(XI_TouchEnd, 2, 6, 6))).dwFlags, kUp);
    EXPECT_EQ(t.LiveContacts(), 0u);
}

TEST(TouchTranslator, AnIgnoredSequenceMakesNoRecordsUntilItsIdBeginsAgain) {
    TouchTranslator t;
    const auto begin = MakeEvent(XI_TouchBegin, 3, 0, 0, kEmu);
    t.Ignore(begin);
    for (int evtype : {XI_TouchUpdate, XI_TouchUpdate, XI_TouchEnd}) {
        EXPECT_FALSE(t.Translate(MakeEvent(evtype, 3, 0, 0, kEmu)).has_value()) << evtype;
    }
    EXPECT_EQ(t.LiveContacts(), 0u);
    // The primary role was not taken by the ignored touch.
    EXPECT_EQ(Must(t.Translate(MakeEvent(XI_TouchBegin, 4, 0, 0, 0))).dwFlags, kDown);
    EXPECT_EQ(Must(t.Translate(MakeEvent(XI_TouchEnd, 4, 0, 0, 0))).dwFlags, kUp);
    EXPECT_EQ(Must(t.Translate(MakeEvent(XI_TouchBegin, 3, 0, 0, kEmu))).dwFlags, kDown | kP);
}

TEST(TouchTranslator, PrimaryIsKeptUntilTheContactLifts) {
    RunFlagSteps({
        {XI_TouchBegin, 1, kEmu, kDown | kP},
        {XI_TouchBegin, 2, 0, kDown},
        {XI_TouchUpdate, 1, 0, kMove | kP},  // the flag missing later does not demote it
        {XI_TouchUpdate, 2, 0, kMove},
        {XI_TouchEnd, 1, 0, kUp | kP},
        {XI_TouchUpdate, 2, 0, kMove},  // no one inherits the role while others stay down
        {XI_TouchEnd, 2, 0, kUp},
    });
}

// Windows' one primary contact: the first that lands while no contact is down, and X
// flags it as the touch that drives the pointer. Until every contact has lifted nobody
// else takes the role, and no contact changes role while it is down.
TEST(TouchTranslator, PrimaryIsTheFirstEmulatingContactWhileNoneIsDown) {
    RunFlagSteps({
        {XI_TouchBegin, 1, kEmu, kDown | kP},
        {XI_TouchEnd, 1, kEmu, kUp | kP},
        {XI_TouchBegin, 2, 0, kDown},
        {XI_TouchBegin, 3, kEmu, kDown},  // 2 is still down
        {XI_TouchUpdate, 2, 0, kMove},
        {XI_TouchEnd, 3, kEmu, kUp},
        {XI_TouchEnd, 2, 0, kUp},
        // A sequence flagged only after it began does not change role on the way.
        {XI_TouchBegin, 4, 0, kDown},
        {XI_TouchUpdate, 4, kEmu, kMove},
        {XI_TouchEnd, 4, 0, kUp},
        {XI_TouchBegin, 5, kEmu, kDown | kP},
        {XI_TouchEnd, 5, kEmu, kUp | kP},
    });
}

TEST(TouchTranslator, ASecondPanelsEmulatingTouchDoesNotTakeTheRole) {
    // Two touch screens: X flags the first touch of each as emulating its pointer.
    struct Step {
        int evtype;
        int source;
        int touch;
        DWORD expected;
    };
    const Step steps[] = {
        {XI_TouchBegin, 11, 1, kDown | kP},
        {XI_TouchBegin, 12, 1, kDown},
        {XI_TouchUpdate, 11, 1, kMove | kP},
        {XI_TouchUpdate, 12, 1, kMove},
        {XI_TouchEnd, 11, 1, kUp | kP},
        {XI_TouchUpdate, 12, 1, kMove},  // the role is not handed on while B is down
        {XI_TouchBegin, 11, 2, kDown},   // nor to A's next finger
        {XI_TouchEnd, 11, 2, kUp},
        {XI_TouchEnd, 12, 1, kUp},
        {XI_TouchBegin, 12, 3, kDown | kP},  // all lifted: the next first touch is primary
        {XI_TouchEnd, 12, 3, kUp | kP},
    };
    TouchTranslator t;
    for (const Step& s : steps) {
        const auto r = Must(t.Translate(MakeEvent(s.evtype, s.touch, 0, 0, kEmu, s.source)));
        EXPECT_EQ(r.dwFlags, s.expected) << "device " << s.source << " touch " << s.touch << " event " << s.evtype;
    }
    EXPECT_EQ(t.LiveContacts(), 0u);
}

TEST(TouchTranslator, IdsStayUniqueWhileContactsLive) {
    TouchTranslator t;
    // The same touch ID on two devices, and IDs at the top of the 32-bit range (the XI
    // struct carries them in a signed int).
    const auto a = Must(t.Translate(MakeEvent(XI_TouchBegin, -1, 0, 0, 0, 11)));
    const auto b = Must(t.Translate(MakeEvent(XI_TouchBegin, -1, 0, 0, 0, 12)));
    const auto c = Must(t.Translate(MakeEvent(XI_TouchBegin, 0, 0, 0, 0, 13)));
    const auto d = Must(t.Translate(MakeEvent(XI_TouchBegin, -2, 0, 0, 0, 11)));
    EXPECT_EQ(a.dwID, 0xFFFFFFFFu);
    EXPECT_EQ(b.dwID, 0u);  // wrapped past the top
    EXPECT_EQ(c.dwID, 1u);  // 0 was taken
    EXPECT_EQ(d.dwID, 0xFFFFFFFEu);
    EXPECT_EQ(std::set<DWORD>({a.dwID, b.dwID, c.dwID, d.dwID}).size(), 4u);

    // Every later record of a contact carries its ID.
    EXPECT_EQ(Must(t.Translate(MakeEvent(XI_TouchUpdate, -1, 0, 0, 0, 12))).dwID, b.dwID);
    EXPECT_EQ(Must(t.Translate(MakeEvent(XI_TouchUpdate, -1, 0, 0, 0, 11))).dwID, a.dwID);
    EXPECT_EQ(Must(t.Translate(MakeEvent(XI_TouchEnd, -1, 0, 0, 0, 11))).dwID, a.dwID);
    EXPECT_EQ(t.LiveContacts(), 3u);

    // A released ID is free again.
    EXPECT_EQ(Must(t.Translate(MakeEvent(XI_TouchBegin, -1, 0, 0, 0, 14))).dwID, 0xFFFFFFFFu);
}

TEST(TouchTranslator, UnseenSequencesStillReportAndLeaveNothingBehind) {
    TouchTranslator t;
    const auto move = Must(t.Translate(MakeEvent(XI_TouchUpdate, 7)));
    EXPECT_EQ(move.dwFlags, kMove);
    EXPECT_EQ(Must(t.Translate(MakeEvent(XI_TouchEnd, 7))).dwID, move.dwID);
    const auto lone = Must(t.Translate(MakeEvent(XI_TouchEnd, 8)));
    EXPECT_EQ(lone.dwFlags, kUp);
    EXPECT_EQ(t.LiveContacts(), 0u);
}

TEST(TouchTranslator, ForgettingADeviceLiftsItsContactsAtTheirLastPositions) {
    TouchTranslator t;
    auto begin = MakeEvent(XI_TouchBegin, 1, 1, 2, kEmu, 11);
    begin.event = 0x500;
    const auto down = Must(t.Translate(begin));
    auto second = MakeEvent(XI_TouchBegin, 5, 3, 4, 0, 11);
    second.event = 0x600;
    (void)t.Translate(second);
    auto move = MakeEvent(XI_TouchUpdate, 1, 30.5, 40, kEmu, 11);
    move.event = 0x500;
    (void)t.Translate(move);
    (void)t.Translate(MakeEvent(XI_TouchBegin, 2, 0, 0, 0, 12));
    const auto lifts = t.ForgetDevice(11, 4242);
    ASSERT_EQ(lifts.size(), 2u);
    EXPECT_EQ(lifts[0].window, 0x500u);
    EXPECT_EQ(lifts[0].record.dwID, down.dwID);
    EXPECT_EQ(lifts[0].record.dwFlags, kUp | kP);
    EXPECT_EQ(lifts[0].record.x, 3050);
    EXPECT_EQ(lifts[0].record.y, 4000);
    EXPECT_EQ(lifts[0].record.dwTime, 4242u);
    EXPECT_EQ(lifts[0].record.hSource, TouchSourceHandle(11));
    EXPECT_EQ(lifts[1].window, 0x600u);
    EXPECT_EQ(lifts[1].record.dwFlags, kUp);
    EXPECT_EQ(lifts[1].record.x, 300);
    EXPECT_TRUE(t.ForgetDevice(11, 4243).empty()) << "each contact is lifted once";
    // An end the server still sends for a lifted contact makes no second UP.
    EXPECT_FALSE(t.Translate(MakeEvent(XI_TouchEnd, 1, 0, 0, kEmu, 11)).has_value());
    EXPECT_EQ(t.LiveContacts(), 1u);
    // The contact left on the other device does not take the role on the way; once it
    // lifts, the role is free for the next touch that emulates.
    EXPECT_EQ(Must(t.Translate(MakeEvent(XI_TouchUpdate, 2, 0, 0, kEmu, 12))).dwFlags, kMove);
    EXPECT_EQ(Must(t.Translate(MakeEvent(XI_TouchBegin, 1, 0, 0, 0, 13))).dwID, 1u);
    EXPECT_EQ(Must(t.Translate(MakeEvent(XI_TouchEnd, 2, 0, 0, kEmu, 12))).dwFlags, kUp);
    EXPECT_EQ(Must(t.Translate(MakeEvent(XI_TouchEnd, 1, 0, 0, 0, 13))).dwFlags, kUp);
    EXPECT_EQ(Must(t.Translate(MakeEvent(XI_TouchBegin, 3, 0, 0, kEmu, 11))).dwFlags, kDown | kP);
}

// X sends nothing more of a touch whose window is destroyed, not even its end: the
// contact lifts with the window (the program may have routed it elsewhere), its ID and
// the primary role are free again, and a late event of it makes no record.
TEST(TouchTranslator, ForgettingAWindowEndsItsContactsWithoutRecords) {
    TouchTranslator t;
    auto onBox = MakeEvent(XI_TouchBegin, 1, 1, 2, kEmu, 11);
    onBox.event = 0x700;
    const auto down = Must(t.Translate(onBox));
    EXPECT_EQ(down.dwFlags, kDown | kP);
    auto onMain = MakeEvent(XI_TouchBegin, 2, 3, 4, 0, 11);
    onMain.event = 0x500;
    (void)Must(t.Translate(onMain));
    const auto lifts = t.ForgetWindow(0x700, 77);
    ASSERT_EQ(lifts.size(), 1u);
    EXPECT_EQ(lifts[0].window, 0x700u);
    EXPECT_EQ(lifts[0].source, 11);
    EXPECT_EQ(lifts[0].record.dwID, down.dwID);
    EXPECT_EQ(lifts[0].record.dwFlags, kUp | kP);
    EXPECT_EQ(lifts[0].record.x, 100);
    EXPECT_EQ(lifts[0].record.dwTime, 77u);
    EXPECT_TRUE(t.ForgetWindow(0x700, 78).empty()) << "each contact is lifted once";
    EXPECT_EQ(t.LiveContacts(), 1u);
    auto lateEnd = MakeEvent(XI_TouchEnd, 1, 1, 2, kEmu, 11);
    lateEnd.event = 0x700;
    EXPECT_FALSE(t.Translate(lateEnd).has_value());
    auto mainEnd = MakeEvent(XI_TouchEnd, 2, 3, 4, 0, 11);
    mainEnd.event = 0x500;
    EXPECT_EQ(Must(t.Translate(mainEnd)).dwFlags, kUp);
    EXPECT_EQ(t.LiveContacts(), 0u);
    EXPECT_EQ(t.FinishedSequences(), 0u) << "the late end clears the mark";
    // The same touch ID begins again: a new contact, with the freed ID and the role.
    auto again = MakeEvent(XI_TouchBegin, 1, 5, 5, kEmu, 11);
    again.event = 0x500;
    const auto fresh = Must(t.Translate(again));
    EXPECT_EQ(fresh.dwFlags, kDown | kP);
    EXPECT_EQ(fresh.dwID, down.dwID);
}

// A finger that a popup's pointer grab took (ignored here) is down all the same: while
// it is, another panel's first finger is not the primary contact.
TEST(TouchTranslator, AnIgnoredFingerStillDownKeepsTheRoleFromOthers) {
    TouchTranslator t;
    auto grabbed = MakeEvent(XI_TouchBegin, 1, 0, 0, kEmu, 11);
    grabbed.event = 0x800;
    t.Ignore(grabbed);
    EXPECT_EQ(Must(t.Translate(MakeEvent(XI_TouchBegin, 1, 0, 0, kEmu, 12))).dwFlags, kDown) << "while it is down";
    EXPECT_EQ(Must(t.Translate(MakeEvent(XI_TouchEnd, 1, 0, 0, kEmu, 12))).dwFlags, kUp);
    EXPECT_FALSE(t.Translate(MakeEvent(XI_TouchUpdate, 1, 0, 0, kEmu | XITouchPendingEnd, 11)).has_value());
    EXPECT_EQ(Must(t.Translate(MakeEvent(XI_TouchBegin, 2, 0, 0, kEmu, 12))).dwFlags, kDown | kP) << "once it is up";
    EXPECT_EQ(Must(t.Translate(MakeEvent(XI_TouchEnd, 2, 0, 0, kEmu, 12))).dwFlags, kUp | kP);
    // Its device going away, or its window, ends it as well.
    for (bool byDevice : {true, false}) {
        t.Ignore(grabbed);
        if (byDevice) {
            EXPECT_TRUE(t.ForgetDevice(11, 5).empty());
        } else {
            EXPECT_TRUE(t.ForgetWindow(0x800, 5).empty());
        }
        EXPECT_EQ(Must(t.Translate(MakeEvent(XI_TouchBegin, 3, 0, 0, kEmu, 12))).dwFlags, kDown | kP) << byDevice;
        EXPECT_EQ(Must(t.Translate(MakeEvent(XI_TouchEnd, 3, 0, 0, kEmu, 12))).dwFlags, kUp | kP) << byDevice;
    }
}

TEST(TouchTranslator, RecordFields) {
    TouchTranslator t;
    auto event = MakeEvent(XI_TouchBegin, 5, 100.25, -3.5);
    event.time = (Time{1} << 32) + 5;  // the server's clock wraps at 32 bits, as dwTime does
    const auto r = Must(t.Translate(event));
    EXPECT_EQ(r.x, 10025);
    EXPECT_EQ(r.y, -350);
    EXPECT_EQ(r.dwTime, 5u);
    EXPECT_EQ(r.dwMask, 0u);
    EXPECT_EQ(r.hSource, TouchSourceHandle(11));
    EXPECT_EQ(r.cxContact, 0u);
    EXPECT_EQ(r.dwExtraInfo, 0u);
}

TEST(TouchSourceHandle, StablePerDeviceAndNeverNull) {
    std::set<HANDLE> seen;
    for (int id = 0; id < 300; ++id) {
        EXPECT_NE(TouchSourceHandle(id), nullptr);
        EXPECT_EQ(TouchSourceHandle(id), TouchSourceHandle(id));
        seen.insert(TouchSourceHandle(id));
    }
    EXPECT_EQ(seen.size(), 300u);
}

}  // namespace
