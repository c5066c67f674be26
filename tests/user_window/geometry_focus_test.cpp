// Geometry (coordinate conversions, moving and sizing, hit testing), focus,
// activation and capture.
#include <windows.h>

#include <climits>
#include <vector>

#include <gtest/gtest.h>

#include "msg_log.h"
#include "win_test_env.h"

using namespace wintest;

namespace {

// Each test starts from a three-level chain of visible windows. The popup is at screen (100,200)
// and is 400x300, the child is at (10,20) in it and is 100x50, and the grandchild is at (5,6) in
// the child and is 30x30. The tests add these offsets directly, so they take each client origin to
// be the window's top-left corner.
class Geometry : public ::testing::Test {
protected:
    void SetUp() override {
        ResetEnvironment();
        SetOverride(nullptr);
        Log().clear();
        m_top = CreateWindowExW(0, LogClass(), TEXT("top"), WS_POPUP | WS_VISIBLE, 100, 200, 400, 300, nullptr, nullptr,
                                GetModuleHandleW(nullptr), nullptr);
        m_child = CreateWindowExW(0, LogClass(), TEXT("c"), WS_CHILD | WS_VISIBLE, 10, 20, 100, 50, m_top,
                                  reinterpret_cast<HMENU>(1), GetModuleHandleW(nullptr), nullptr);
        m_grand = CreateWindowExW(0, LogClass(), TEXT("g"), WS_CHILD | WS_VISIBLE, 5, 6, 30, 30, m_child,
                                  reinterpret_cast<HMENU>(2), GetModuleHandleW(nullptr), nullptr);
        // Creating and showing the windows queues messages. Draining them and then clearing the
        // log leaves each test with only the messages its own calls cause.
        DrainMessages();
        Log().clear();
    }
    void TearDown() override { ResetEnvironment(); }
    HWND m_top = nullptr;
    HWND m_child = nullptr;
    HWND m_grand = nullptr;
};

// Worked figures: grandchild client (1,2) maps to screen (100+10+5+1, 200+20+6+2) = (116,228), and
// ScreenToClient must bring it back exactly.
TEST_F(Geometry, ConversionsThroughNestedChildren) {
    POINT p{1, 2};
    ASSERT_TRUE(ClientToScreen(m_grand, &p));
    EXPECT_EQ(p.x, 100 + 10 + 5 + 1);
    EXPECT_EQ(p.y, 200 + 20 + 6 + 2);
    ASSERT_TRUE(ScreenToClient(m_grand, &p));
    EXPECT_EQ(p.x, 1);
    EXPECT_EQ(p.y, 2);
    POINT pts[2] = {{0, 0}, {3, 4}};
    // From grandchild to top, only the two child offsets are added, (10+5, 20+6) = (15,26), so
    // (3,4) becomes (18,30).
    MapWindowPoints(m_grand, m_top, pts, 2);
    EXPECT_EQ(pts[0].x, 15);
    EXPECT_EQ(pts[0].y, 26);
    EXPECT_EQ(pts[1].x, 18);
    EXPECT_EQ(pts[1].y, 30);
    RECT r{};
    // The child's screen rectangle is its position plus the popup's, (110,220), extended by its
    // 100x50 size to (210,270). Its client rectangle starts at zero.
    GetWindowRect(m_child, &r);
    EXPECT_EQ(r.left, 110);
    EXPECT_EQ(r.top, 220);
    EXPECT_EQ(r.right, 210);
    EXPECT_EQ(r.bottom, 270);
    GetClientRect(m_child, &r);
    EXPECT_EQ(r.left, 0);
    EXPECT_EQ(r.right, 100);
    EXPECT_EQ(r.bottom, 50);
}

// The cases run in order, and each starts from the state the previous one left. The first keeps
// the 100x50 size from SetUp but moves, so only WM_MOVE is expected. The second keeps (30,40) but
// resizes, so only WM_SIZE is expected. The third repeats the second, so neither is expected.
TEST_F(Geometry, MoveWindowSendsMoveAndSizeOnlyForWhatChanged) {
    struct Case {
        int x, y, w, h;
        std::vector<UINT> expected;
    };
    const Case cases[] = {
        {30, 40, 100, 50, {WM_WINDOWPOSCHANGING, WM_WINDOWPOSCHANGED, WM_MOVE}},
        {30, 40, 120, 60, {WM_WINDOWPOSCHANGING, WM_WINDOWPOSCHANGED, WM_SIZE}},
        {30, 40, 120, 60, {WM_WINDOWPOSCHANGING, WM_WINDOWPOSCHANGED}},
    };
    bool skippedOnWine = false;
    for (const Case& c : cases) {
        Log().clear();
        MoveWindow(m_child, c.x, c.y, c.w, c.h, TRUE);
        // The no-change case, with two expected messages, gives a different list when
        // RunningOnWine reports true. It is only recorded as skipped here, so the later checks
        // still run before the skip is reported.
        if (c.expected.size() == 2 && RunningOnWine()) {
            skippedOnWine = true;
            continue;
        }
        EXPECT_EQ(Messages(m_child, {WM_WINDOWPOSCHANGING, WM_WINDOWPOSCHANGED, WM_MOVE, WM_SIZE}), c.expected);
    }
    // The log is cleared at the start of each case, so this loop sees only the last move's
    // messages. Any WM_SIZE there must pack the 120x60 client size as width in the low word and
    // height in the high word.
    for (const Logged& l : Log()) {
        if (l.msg == WM_SIZE) {
            EXPECT_EQ(l.lParam, MAKELPARAM(120, 60));
        }
    }
    RECT r{};
    GetWindowRect(m_child, &r);
    // The child ends at (30,40) inside the popup at (100,200), giving screen (130,240).
    EXPECT_EQ(r.left, 130);
    EXPECT_EQ(r.top, 240);
    if (skippedOnWine) {
        GTEST_SKIP() << "Wine sends only WM_WINDOWPOSCHANGING for a MoveWindow that changes nothing; our layer "
                        "sends WM_WINDOWPOSCHANGED too.";
    }
}

TEST_F(Geometry, SetWindowPosRespectsNoMoveAndNoSize) {
    // With SWP_NOMOVE, the x of 1 is ignored and the left edge stays at 100+10 = 110, while the
    // width becomes 7.
    SetWindowPos(m_child, nullptr, 1, 1, 7, 7, SWP_NOMOVE | SWP_NOZORDER);
    RECT r{};
    GetWindowRect(m_child, &r);
    EXPECT_EQ(r.left, 110);
    EXPECT_EQ(r.right - r.left, 7);
    // With SWP_NOSIZE, the child moves to x=1, giving screen left 101, and the 70 is ignored, so
    // the width stays 7.
    SetWindowPos(m_child, nullptr, 1, 1, 70, 70, SWP_NOSIZE | SWP_NOZORDER);
    GetWindowRect(m_child, &r);
    EXPECT_EQ(r.left, 101);
    EXPECT_EQ(r.right - r.left, 7);
}

TEST_F(Geometry, PointQueriesSkipHiddenAndDisabledWhereDocumented) {
    // Grandchild client point (1,1) in screen coordinates: (116,227).
    const POINT inGrand{100 + 10 + 5 + 1, 200 + 20 + 6 + 1};
    EXPECT_EQ(WindowFromPoint(inGrand), m_grand);
    // Outside our windows there is only the desktop, or nothing on a screen without one.
    const HWND outside = WindowFromPoint(POINT{5, 5});
    EXPECT_TRUE(outside == nullptr || outside == GetDesktopWindow()) << outside;
    // Once the grandchild is disabled, the same point must resolve to the enabled child under it.
    EnableWindow(m_grand, FALSE);
    EXPECT_EQ(WindowFromPoint(inGrand), m_child);
    POINT clientPt{16, 27};  // in m_top's client coordinates, inside m_child
    EXPECT_EQ(ChildWindowFromPoint(m_top, clientPt), m_child);
    ShowWindow(m_child, SW_HIDE);
    EXPECT_EQ(ChildWindowFromPoint(m_top, clientPt), m_child);  // hidden children count here
    EXPECT_EQ(ChildWindowFromPointEx(m_top, clientPt, CWP_SKIPINVISIBLE), m_top);
    // A negative x lies outside the popup's client area, so no window is returned, not even the
    // parent.
    EXPECT_EQ(ChildWindowFromPoint(m_top, POINT{-1, 0}), nullptr);
}

TEST_F(Geometry, SetFocusSendsKillThenSetWithTheOtherWindow) {
    // Focus is put on the child first so that the cleared log then holds only the switch from
    // child to grandchild.
    SetFocus(m_child);
    Log().clear();
    EXPECT_EQ(SetFocus(m_grand), m_child);
    // Only the focus messages matter here; input-method notices may come with them.
    std::erase_if(Log(), [](const Logged& l) { return l.msg != WM_KILLFOCUS && l.msg != WM_SETFOCUS; });
    ASSERT_EQ(Log().size(), 2u);
    EXPECT_EQ(Log()[0].hwnd, m_child);
    EXPECT_EQ(Log()[0].msg, static_cast<UINT>(WM_KILLFOCUS));
    // WM_KILLFOCUS names the window gaining focus in wParam, and WM_SETFOCUS names the window
    // losing it.
    EXPECT_EQ(Log()[0].wParam, reinterpret_cast<WPARAM>(m_grand));
    EXPECT_EQ(Log()[1].hwnd, m_grand);
    EXPECT_EQ(Log()[1].msg, static_cast<UINT>(WM_SETFOCUS));
    EXPECT_EQ(Log()[1].wParam, reinterpret_cast<WPARAM>(m_child));
    EXPECT_EQ(GetFocus(), m_grand);
    Log().clear();
    // Setting focus on the window that already has it returns that same window and sends no focus
    // messages.
    EXPECT_EQ(SetFocus(m_grand), m_grand);
    EXPECT_TRUE(Log().empty());
}

TEST_F(Geometry, ShowingActivatesAndFocusesTheWindow) {
    // The fixture's popup was created visible, which makes it the active window.
    EXPECT_EQ(GetActiveWindow(), m_top);
    // Without WS_VISIBLE the new window does not take activation until ShowWindow below.
    HWND other = CreateWindowExW(0, LogClass(), TEXT("o"), WS_OVERLAPPEDWINDOW, 0, 0, 50, 50, nullptr, nullptr,
                                 GetModuleHandleW(nullptr), nullptr);
    Log().clear();
    ShowWindow(other, SW_SHOW);
    EXPECT_EQ(GetActiveWindow(), other);
    EXPECT_EQ(GetFocus(), other);
    std::vector<WPARAM> activations;
    for (const Logged& l : Log()) {
        if (l.msg == WM_ACTIVATE) {
            // Only the low word is kept, because the high word of WM_ACTIVATE's wParam carries the
            // minimized state.
            activations.push_back(LOWORD(l.wParam));
        }
    }
    // The popup is deactivated before the new window is activated.
    EXPECT_EQ(activations, (std::vector<WPARAM>{WA_INACTIVE, WA_ACTIVE}));
    DestroyWindow(other);
    // Destroying the active window hands activation back to the popup.
    EXPECT_EQ(GetActiveWindow(), m_top);
}

TEST_F(Geometry, DisablingTheFocusWindowTakesTheFocusAway) {
    SetFocus(m_grand);
    EnableWindow(m_grand, FALSE);
    EXPECT_EQ(GetFocus(), nullptr);
}

TEST_F(Geometry, DestroyingTheFocusWindowMovesFocusToItsParent) {
    SetFocus(m_grand);
    DestroyWindow(m_grand);
    EXPECT_EQ(GetFocus(), m_child);
}

// Each capture change returns the previous holder and tells it with WM_CAPTURECHANGED.
// ReleaseCapture tells the holder too.
TEST_F(Geometry, CaptureChangesAreAnnounced) {
    EXPECT_EQ(SetCapture(m_child), nullptr);
    EXPECT_EQ(GetCapture(), m_child);
    EXPECT_EQ(SetCapture(m_grand), m_child);
    EXPECT_TRUE(Received(m_child, WM_CAPTURECHANGED));
    ReleaseCapture();
    EXPECT_EQ(GetCapture(), nullptr);
    EXPECT_TRUE(Received(m_grand, WM_CAPTURECHANGED));
    SetCapture(m_grand);
    // Destroying the child destroys the grandchild that holds capture, so capture is cleared.
    DestroyWindow(m_child);
    EXPECT_EQ(GetCapture(), nullptr);
}

TEST_F(Geometry, RectHelpers) {
    RECT a{0, 0, 10, 10};
    RECT b{5, 5, 20, 20};
    RECT out{};
    // a and b overlap in 5..10 on both axes. The union spans 0..20.
    EXPECT_TRUE(IntersectRect(&out, &a, &b));
    EXPECT_EQ(out.left, 5);
    EXPECT_EQ(out.right, 10);
    EXPECT_TRUE(UnionRect(&out, &a, &b));
    EXPECT_EQ(out.right, 20);
    RECT c{20, 20, 30, 30};
    // a and c only touch at 10..20. A failed intersection leaves out empty.
    EXPECT_FALSE(IntersectRect(&out, &a, &c));
    EXPECT_TRUE(IsRectEmpty(&out));
    EXPECT_TRUE(PtInRect(&a, POINT{0, 0}));
    // Right and bottom edges are exclusive, so x=10 is outside a.
    EXPECT_FALSE(PtInRect(&a, POINT{10, 5}));
}

// Positions and sizes near the ends of the int range: an edge or a width worked out by
// adding or subtracting stays at the end of the range instead of wrapping round to the
// other end (Windows keeps such values to itself, so the figures are our layer's).
TEST_F(Geometry, EdgesAndSizesNearTheIntLimitsDoNotWrap) {
    if (RunningOnWine()) {
        GTEST_SKIP() << "Windows limits window coordinates in its own way; the clamped figures are our layer's";
    }
    struct EdgeCase {
        const char* name;
        int x, y, cx, cy;
    };
    // Left and top must be kept exactly. Right and bottom, which are x+cx and y+cy, only have to
    // stay at or beyond them rather than wrapping below.
    const EdgeCase cases[] = {
        {"right edge past INT_MAX", INT_MAX - 50, 0, 100, 100},
        {"bottom edge past INT_MAX", 0, INT_MAX - 1, 100, INT_MAX},
        {"wider than the range from INT_MIN", INT_MIN, INT_MIN, INT_MAX, INT_MAX},
    };
    for (const EdgeCase& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(SetWindowPos(m_top, nullptr, c.x, c.y, c.cx, c.cy, SWP_NOZORDER | SWP_NOACTIVATE));
        RECT window{};
        ASSERT_TRUE(GetWindowRect(m_top, &window));
        EXPECT_EQ(window.left, c.x);
        EXPECT_EQ(window.top, c.y);
        EXPECT_GE(window.right, window.left);
        EXPECT_GE(window.bottom, window.top);
        RECT client{};
        ASSERT_TRUE(GetClientRect(m_top, &client));
        EXPECT_GE(client.right, 0);
        EXPECT_GE(client.bottom, 0);
        // A child's screen rectangle adds its parent's position: still in order.
        RECT child{};
        ASSERT_TRUE(GetWindowRect(m_child, &child));
        EXPECT_GE(child.right, child.left);
        EXPECT_GE(child.bottom, child.top);
    }
    struct RectCase {
        const char* name;
        RECT in;
        int dx, dy;
        bool inflate;
        RECT out;
    };
    // Worked figures: INT_MAX-5 offset by 10 stops at INT_MAX, and INT_MIN+5 offset by -10 stops
    // at INT_MIN. Inflating by 5 takes INT_MIN+1 and INT_MAX-1 past both ends, so they stop at
    // INT_MIN and INT_MAX. Deflating by 5 gives INT_MIN+6 and INT_MAX-6 with no limit reached.
    const RectCase rects[] = {
        {"offset past INT_MAX", {0, 0, INT_MAX - 5, 10}, 10, 0, false, {10, 0, INT_MAX, 10}},
        {"offset past INT_MIN", {INT_MIN + 5, 0, 0, 10}, -10, 0, false, {INT_MIN, 0, -10, 10}},
        {"inflated past both ends",
         {INT_MIN + 1, INT_MIN + 1, INT_MAX - 1, INT_MAX - 1},
         5,
         5,
         true,
         {INT_MIN, INT_MIN, INT_MAX, INT_MAX}},
        {"deflated near both ends", {INT_MIN + 1, 0, INT_MAX - 1, 10}, -5, 0, true, {INT_MIN + 6, 0, INT_MAX - 6, 10}},
    };
    for (const RectCase& c : rects) {
        SCOPED_TRACE(c.name);
        RECT r = c.in;
        // dx and dy go to InflateRect when inflate is set and to OffsetRect otherwise.
        EXPECT_TRUE(c.inflate ? InflateRect(&r, c.dx, c.dy) : OffsetRect(&r, c.dx, c.dy));
        EXPECT_EQ(r.left, c.out.left);
        EXPECT_EQ(r.top, c.out.top);
        EXPECT_EQ(r.right, c.out.right);
        EXPECT_EQ(r.bottom, c.out.bottom);
    }
}

}  // namespace
