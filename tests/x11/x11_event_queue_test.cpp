// How the touch contacts of one read become reports, and the small pure helpers of the
// X11 driver (key map, key text, Xft.dpi).
#include <gtest/gtest.h>

#include "x11/x11_connection.h"
#include "x11/x11_event_queue.h"
#include "x11/x11_keymap.h"

#include <cstdint>
#include <vector>

namespace {

using winapi::ConfigureEvent;
using winapi::DriverEvent;
using winapi::ExposeEvent;
using winapi::TouchDeviceGoneEvent;
using winapi::TouchReportEvent;
using winapi::x11::X11EventQueue;

// A contact of device `source` for window `window`.
winapi::DriverContact Rec(winapi::DriverWindow window, int source, std::uint32_t touchId, LONG x) {
    winapi::DriverContact c;
    c.window = window;
    c.device = source;
    c.touchId = touchId;
    c.x = x;
    return c;
}

// An event of kind `Payload` with nothing in it, for window `window`.
template <typename Payload>
DriverEvent Plain(winapi::DriverWindow window) {
    return DriverEvent{window, 0, Payload{}};
}

// Far enough in the future that no report is still waiting.
constexpr std::uint64_t kLater = 1'000'000;

std::vector<DriverEvent> Drain(X11EventQueue& q, std::uint64_t now = kLater) {
    std::vector<DriverEvent> out;
    DriverEvent e;
    while (q.Pop(e, now)) {
        out.push_back(e);
    }
    return out;
}

// The x of each contact of a report, to compare reports at a glance.
std::vector<LONG> Xs(const DriverEvent& e) {
    std::vector<LONG> xs;
    const auto* report = e.As<TouchReportEvent>();
    if (report == nullptr) {
        return xs;
    }
    for (const auto& c : report->contacts) {
        xs.push_back(c.x);
    }
    return xs;
}

// The window of each contact of a report.
std::vector<winapi::DriverWindow> Windows(const DriverEvent& e) {
    std::vector<winapi::DriverWindow> ws;
    const auto* report = e.As<TouchReportEvent>();
    if (report == nullptr) {
        return ws;
    }
    for (const auto& c : report->contacts) {
        ws.push_back(c.window);
    }
    return ws;
}

// One event per device and report, whichever of our windows each contact is for (a
// finger on a popup and one on the window under it), with each contact's window.
TEST(X11EventQueue, OneEventPerDeviceAndReportInArrivalOrder) {
    X11EventQueue q;
    q.Push(Plain<ExposeEvent>(1));
    q.AddTouch(5, 100, Rec(1, 9, 10, 100));
    q.AddTouch(5, 100, Rec(2, 9, 20, 200));  // the same report, another window
    q.Push(Plain<ConfigureEvent>(1));
    q.AddTouch(5, 100, Rec(1, 9, 11, 101));
    q.AddTouch(5, 100, Rec(1, 9, 12, 102));
    q.AddTouch(5, 100, Rec(1, 7, 30, 300));  // another device at the same time
    q.AddTouch(5, 100, Rec(2, 9, 21, 201));
    const auto events = Drain(q);
    ASSERT_EQ(events.size(), 4u);
    EXPECT_TRUE(events[0].Is<ExposeEvent>());
    ASSERT_TRUE(events[1].Is<TouchReportEvent>());
    EXPECT_EQ(events[1].window, 1u);
    EXPECT_EQ(Xs(events[1]), (std::vector<LONG>{100, 200, 101, 102, 201}));
    EXPECT_EQ(Windows(events[1]), (std::vector<winapi::DriverWindow>{1, 2, 1, 1, 2}));
    EXPECT_EQ(events[1].time, 100u);
    EXPECT_TRUE(events[2].Is<ConfigureEvent>());
    EXPECT_EQ(Xs(events[3]), (std::vector<LONG>{300}));
}

TEST(X11EventQueue, AReportSplitAcrossReadsIsOneEvent) {
    X11EventQueue q;
    q.AddTouch(5, 100, Rec(1, 9, 1, 1));
    DriverEvent e;
    EXPECT_FALSE(q.Pop(e, 101)) << "the rest of the report may still be on its way";
    q.AddTouch(5, 101, Rec(1, 9, 2, 2));  // the next read, same server time
    const auto events = Drain(q, 102);
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(Xs(events[0]), (std::vector<LONG>{1, 2}));
}

TEST(X11EventQueue, AReportWaitsAtMostTheReportWait) {
    X11EventQueue q;
    q.AddTouch(5, 100, Rec(1, 9, 1, 1));
    q.Push(Plain<ExposeEvent>(1));  // waits behind it, so the order stays
    EXPECT_FALSE(q.Ready(100));
    EXPECT_EQ(q.DueIn(100), X11EventQueue::kReportWaitMs);
    EXPECT_EQ(q.DueIn(101), X11EventQueue::kReportWaitMs - 1);
    EXPECT_TRUE(q.Ready(100 + X11EventQueue::kReportWaitMs));
    EXPECT_FALSE(q.DueIn(100 + X11EventQueue::kReportWaitMs).has_value());
    const auto events = Drain(q, 100 + X11EventQueue::kReportWaitMs);
    ASSERT_EQ(events.size(), 2u);
    EXPECT_TRUE(events[0].Is<TouchReportEvent>());
    EXPECT_TRUE(events[1].Is<ExposeEvent>());
}

TEST(X11EventQueue, TheNextReportOfTheDeviceCompletesItsOpenReportAtOnce) {
    X11EventQueue q;
    q.AddTouch(5, 100, Rec(1, 9, 1, 1));
    q.AddTouch(5, 100, Rec(2, 9, 2, 2));
    q.AddTouch(5, 100, Rec(3, 7, 3, 3));  // another device: its report stays open
    q.AddTouch(9, 100, Rec(1, 9, 1, 4));
    DriverEvent e;
    ASSERT_TRUE(q.Pop(e, 100));
    EXPECT_EQ(Xs(e), (std::vector<LONG>{1, 2}));
    EXPECT_FALSE(q.Pop(e, 100));
    q.AddTouch(5, 101, Rec(3, 7, 4, 5));
    const auto rest = Drain(q);
    ASSERT_EQ(rest.size(), 2u);
    EXPECT_EQ(Xs(rest[0]), (std::vector<LONG>{3, 5}));
    EXPECT_EQ(Xs(rest[1]), (std::vector<LONG>{4}));
}

// The server stamps a report's events one by one, so they may straddle a millisecond;
// a contact seen again, though, is the next report whatever its time.
TEST(X11EventQueue, AReportMayStraddleAMillisecondButAContactComesOncePerReport) {
    X11EventQueue q;
    q.AddTouch(206, 100, Rec(1, 9, 1, 1));
    q.AddTouch(207, 100, Rec(1, 9, 2, 2));
    q.AddTouch(207, 100, Rec(1, 9, 3, 3));
    q.AddTouch(207, 100, Rec(2, 9, 4, 5));  // another window, same report
    q.AddTouch(207, 100, Rec(1, 9, 3, 4));  // contact 3 again: the next report, for every window
    q.AddTouch(207, 100, Rec(2, 9, 5, 6));
    const auto events = Drain(q);
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(Xs(events[0]), (std::vector<LONG>{1, 2, 3, 5}));
    EXPECT_EQ(Xs(events[1]), (std::vector<LONG>{4, 6}));
}

// The server finishes the pointer's work for the emulating touch before it sends the
// report's other touches: a report holding that touch waits longer for them.
TEST(X11EventQueue, AReportWithThePointerTouchWaitsLongerForTheRest) {
    X11EventQueue q;
    auto pointer = Rec(1, 9, 1, 1);
    pointer.emulatesPointer = true;
    q.AddTouch(5, 100, pointer);
    EXPECT_FALSE(q.Ready(100 + X11EventQueue::kReportWaitMs));
    // The rest comes a millisecond before the longer wait is over.
    const std::uint64_t late = 100 + X11EventQueue::kPointerReportWaitMs - 1;
    q.AddTouch(5, late, Rec(1, 9, 2, 2));
    EXPECT_FALSE(q.Ready(late));
    const auto events = Drain(q, 100 + X11EventQueue::kPointerReportWaitMs);
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(Xs(events[0]), (std::vector<LONG>{1, 2}));
    // The same when that touch comes after another one.
    q.AddTouch(50, 200, Rec(1, 9, 2, 3));
    q.AddTouch(50, 201, pointer);
    EXPECT_FALSE(q.Ready(200 + X11EventQueue::kReportWaitMs));
    EXPECT_TRUE(q.Ready(200 + X11EventQueue::kPointerReportWaitMs));
}

TEST(X11EventQueue, AReportAlreadyTakenIsNotWrittenTo) {
    X11EventQueue q;
    q.AddTouch(5, 100, Rec(1, 9, 1, 1));
    DriverEvent first;
    ASSERT_TRUE(q.Pop(first, 200));
    q.AddTouch(5, 200, Rec(1, 9, 1, 2));  // too late for it: must not be lost either
    const auto rest = Drain(q);
    ASSERT_EQ(rest.size(), 1u);
    EXPECT_EQ(Xs(rest[0]), (std::vector<LONG>{2}));
}

// A window that goes away takes its own events with it, but not the touch reports that
// name it: a finger reported on it is still down for user. The reports stay open for the
// rest, at their places.
TEST(X11EventQueue, DroppingAWindowKeepsTouchReportsOpenAndTheOthersEvents) {
    X11EventQueue q;
    q.AddTouch(5, 100, Rec(1, 9, 1, 1));
    q.Push(Plain<ExposeEvent>(1));
    q.AddTouch(5, 100, Rec(2, 9, 2, 2));
    q.AddTouch(5, 100, Rec(1, 7, 5, 5));  // another device's report, on the window alone
    q.Push(Plain<ExposeEvent>(2));
    q.DropWindow(1);
    q.AddTouch(5, 100, Rec(2, 9, 3, 3));
    q.AddTouch(5, 100, Rec(1, 7, 6, 6));
    const auto events = Drain(q);
    ASSERT_EQ(events.size(), 3u);
    EXPECT_EQ(Xs(events[0]), (std::vector<LONG>{1, 2, 3}));
    EXPECT_EQ(Windows(events[0]), (std::vector<winapi::DriverWindow>{1, 2, 2}));
    EXPECT_EQ(Xs(events[1]), (std::vector<LONG>{5, 6}));
    EXPECT_TRUE(events[2].Is<ExposeEvent>());
    EXPECT_EQ(events[2].window, 2u);
}

// A device that goes away completes its open report, and the news of it comes after.
TEST(X11EventQueue, ADeviceGoneCompletesItsReportAndFollowsIt) {
    X11EventQueue q;
    q.AddTouch(5, 100, Rec(1, 9, 1, 1));
    q.EndDevice(9, DriverEvent{0, 0, TouchDeviceGoneEvent{9}});
    q.AddTouch(5, 100, Rec(1, 9, 2, 2));  // a new touch of the device: a new report
    const auto events = Drain(q);
    ASSERT_EQ(events.size(), 3u);
    EXPECT_EQ(Xs(events[0]), (std::vector<LONG>{1}));
    EXPECT_TRUE(events[1].Is<TouchDeviceGoneEvent>());
    EXPECT_EQ(Xs(events[2]), (std::vector<LONG>{2}));
}

struct KeyCase {
    unsigned long keysym;
    UINT vk;
};

TEST(X11Keymap, VirtualKeys) {
    const KeyCase cases[] = {
        {XK_a, 'A'},
        {XK_z, 'Z'},
        {XK_A, 'A'},
        {XK_0, '0'},
        {XK_9, '9'},
        {XK_Escape, VK_ESCAPE},
        {XK_Return, VK_RETURN},
        {XK_KP_Enter, VK_RETURN},
        {XK_space, VK_SPACE},
        {XK_Tab, VK_TAB},
        {XK_ISO_Left_Tab, VK_TAB},
        {XK_BackSpace, VK_BACK},
        {XK_F1, VK_F1},
        {XK_F12, VK_F12},
        {XK_KP_0, VK_NUMPAD0},
        {XK_KP_9, VK_NUMPAD9},
        {XK_Shift_L, VK_SHIFT},
        {XK_Shift_R, VK_SHIFT},
        {XK_Control_R, VK_CONTROL},
        {XK_Alt_L, VK_MENU},
        {XK_Left, VK_LEFT},
        {XK_KP_Up, VK_UP},
        {XK_Delete, VK_DELETE},
        {XK_Menu, VK_APPS},
        {XK_semicolon, VK_OEM_1},
        {XK_apostrophe, VK_OEM_7},
        {XK_minus, VK_OEM_MINUS},
        {XK_Print, VK_SNAPSHOT},
        {XK_Super_L, VK_LWIN},
        {XK_F13, 0},
        {0, 0},
        {0x01004E2D /* 中 */, 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(winapi::x11::VirtualKeyFromKeySym(c.keysym), c.vk) << std::hex << c.keysym;
    }
}

TEST(X11Keymap, KeyTextFromUtf8) {
    using winapi::x11::KeyTextFromUtf8;
    EXPECT_EQ(KeyTextFromUtf8("a"), u"a");
    EXPECT_EQ(KeyTextFromUtf8("\r"), u"\r");
    EXPECT_EQ(KeyTextFromUtf8("\x7f"), u"");  // Delete types nothing on Windows
    EXPECT_EQ(KeyTextFromUtf8("\xe6\xb8\x85"), u"清");
    EXPECT_EQ(KeyTextFromUtf8("\xf0\x9f\x98\x80"), u"\U0001F600");      // a surrogate pair
    EXPECT_EQ(KeyTextFromUtf8("\xe6\xb8"), u"\uFFFD\uFFFD");            // cut short
    EXPECT_EQ(KeyTextFromUtf8("\xc0\x80"), u"\uFFFD\uFFFD");            // overlong
    EXPECT_EQ(KeyTextFromUtf8("\xed\xa0\x80"), u"\uFFFD\uFFFD\uFFFD");  // a surrogate
    EXPECT_EQ(KeyTextFromUtf8("\xff"), u"\uFFFD");
}

TEST(X11Keymap, CharFromKeySym) {
    using winapi::x11::CharFromKeySym;
    EXPECT_EQ(CharFromKeySym(XK_a), U'a');
    EXPECT_EQ(CharFromKeySym(XK_eacute), U'\u00E9');
    EXPECT_EQ(CharFromKeySym(0x01004E2D), U'\u4E2D');
    EXPECT_EQ(CharFromKeySym(0x0100D800), 0u);
    EXPECT_EQ(CharFromKeySym(XK_Return), 0x0Du);
    EXPECT_EQ(CharFromKeySym(XK_Shift_L), 0u);
}

TEST(XftDpi, Parse) {
    using winapi::x11::ParseXftDpi;
    EXPECT_EQ(ParseXftDpi(nullptr), 96);
    EXPECT_EQ(ParseXftDpi("96"), 96);
    EXPECT_EQ(ParseXftDpi("144"), 144);
    EXPECT_EQ(ParseXftDpi("120.6"), 121);
    EXPECT_EQ(ParseXftDpi(""), 96);
    EXPECT_EQ(ParseXftDpi("abc"), 96);
    EXPECT_EQ(ParseXftDpi("-96"), 96);
    EXPECT_EQ(ParseXftDpi("0"), 96);
    EXPECT_EQ(ParseXftDpi("nan"), 96);
    EXPECT_EQ(ParseXftDpi("1e308"), 96);
}

}  // namespace
