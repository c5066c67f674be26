// Input from the null driver: mouse routing to children, capture, keys to the focus,
// window-manager changes.
#include "null_fixture.h"

namespace nd = winapi::null;
using namespace nulltest;

namespace {

using InputRouting = NullFixture;

TEST_F(InputRouting, ClicksGoToTheDeepestWindowUnderThePointerInItsCoordinates) {
    struct Case {
        int x, y;
        HWND target;
        LPARAM where;
    };
    // Driver points are root coordinates, and the test expects the top's client origin at 100,100.
    // The point 115,112 lies in a, which starts at 10,10, so a sees 5,2. The point 249,139 is b's
    // last pixel, so b sees 49,29. The point 170,200 misses both children, so the top sees 70,100.
    const Case cases[] = {
        {100 + 15, 100 + 12, m_a, MAKELPARAM(5, 2)},
        {100 + 149, 100 + 39, m_b, MAKELPARAM(49, 29)},
        {100 + 70, 100 + 100, m_top, MAKELPARAM(70, 100)},
    };
    for (const Case& c : cases) {
        wintest::Log().clear();
        // Press and release at the same point, then drain so every resulting message is dispatched
        // and logged.
        nd::PointerButton(c.x, c.y, 1, true);
        nd::PointerButton(c.x, c.y, 1, false);
        wintest::DrainMessages();
        HWND target = c.target;
        const auto downs = Of(target, WM_LBUTTONDOWN);
        const auto ups = Of(target, WM_LBUTTONUP);
        ASSERT_EQ(downs.size(), 1u) << c.x;
        ASSERT_EQ(ups.size(), 1u) << c.x;
        EXPECT_EQ(downs[0].lParam, c.where);
        // The press reports the left button held. The release already reports it up, so MK_LBUTTON
        // is clear there.
        EXPECT_EQ(downs[0].wParam & MK_LBUTTON, static_cast<WPARAM>(MK_LBUTTON));
        EXPECT_EQ(ups[0].wParam & MK_LBUTTON, 0u);
    }
}

// The point 115,112 is inside a. With a disabled, the press is expected at the top window instead.
TEST_F(InputRouting, DisabledChildrenPassClicksToTheirParent) {
    EnableWindow(m_a, FALSE);
    nd::PointerButton(115, 112, 1, true);
    wintest::DrainMessages();
    EXPECT_TRUE(wintest::Received(m_top, WM_LBUTTONDOWN));
    EXPECT_FALSE(wintest::Received(m_a, WM_LBUTTONDOWN));
}

TEST_F(InputRouting, TransparentChildrenLetClicksThroughToTheWindowBelow) {
    // Returning true replaces the result with HTTRANSPARENT, but only for a's hit test. Every
    // other message goes through unchanged.
    wintest::SetOverride([&](HWND h, UINT msg, WPARAM, LPARAM, LRESULT& r) {
        if (h != m_a || msg != WM_NCHITTEST) {
            return false;
        }
        r = HTTRANSPARENT;
        return true;
    });
    nd::PointerButton(115, 112, 1, true);
    wintest::DrainMessages();
    EXPECT_TRUE(wintest::Received(m_top, WM_LBUTTONDOWN));
    EXPECT_FALSE(wintest::Received(m_a, WM_LBUTTONDOWN));
}

// Neither the click at 170,200 nor the close request may reach the disabled window. Elsewhere a
// close request yields WM_SYSCOMMAND and destroys the window, so IsWindow confirms that did not
// happen.
TEST_F(InputRouting, DisabledTopLevelGetsNoInput) {
    EnableWindow(m_top, FALSE);
    wintest::Log().clear();
    nd::PointerButton(170, 200, 1, true);
    nd::PointerButton(170, 200, 1, false);
    nd::RequestClose(TopDriverWindow());
    wintest::DrainMessages();
    EXPECT_FALSE(wintest::Received(m_top, WM_LBUTTONDOWN));
    EXPECT_FALSE(wintest::Received(m_top, WM_SYSCOMMAND));
    EXPECT_TRUE(IsWindow(m_top));
}

// The point 300,250 lies outside a, in the top's client area at 200,150. With capture set, a still
// gets the press, converted into its own client coordinates.
TEST_F(InputRouting, CaptureTakesTheMouseEverywhere) {
    SetCapture(m_a);
    nd::PointerMove(100 + 200, 100 + 150);
    nd::PointerButton(100 + 200, 100 + 150, 1, true);
    wintest::DrainMessages();
    const auto downs = Of(m_a, WM_LBUTTONDOWN);
    ASSERT_EQ(downs.size(), 1u);
    // In m_a's client coordinates: (200 - 10, 150 - 10).
    EXPECT_EQ(downs[0].lParam, MAKELPARAM(190, 140));
    EXPECT_FALSE(wintest::Received(m_top, WM_LBUTTONDOWN));
    ReleaseCapture();
}

TEST_F(InputRouting, RightButtonUpBecomesAContextMenuAtScreenPosition) {
    // Button 3 is the right button here. WM_CONTEXTMENU carries the screen point 115,112, not a's
    // client point 5,2.
    nd::PointerButton(115, 112, 3, true);
    nd::PointerButton(115, 112, 3, false);
    wintest::DrainMessages();
    EXPECT_TRUE(wintest::Received(m_a, WM_RBUTTONDOWN));
    const auto menus = Of(m_a, WM_CONTEXTMENU);
    ASSERT_EQ(menus.size(), 1u);
    EXPECT_EQ(menus[0].lParam, MAKELPARAM(115, 112));
    // The child passes it on to its parent.
    EXPECT_EQ(Of(m_top, WM_CONTEXTMENU).size(), 1u);
}

TEST_F(InputRouting, KeysGoToTheFocusAndTranslateToChars) {
    SetFocus(m_b);
    wintest::Log().clear();
    // Text given with a key press yields one WM_CHAR after the WM_KEYDOWN. The release carries no
    // text and yields none.
    nd::Key('Q', true, 0, u"q");
    nd::Key('Q', false, 0);
    wintest::DrainMessages();
    EXPECT_EQ(wintest::Messages(nullptr, {WM_KEYDOWN, WM_CHAR, WM_KEYUP}),
              (std::vector<UINT>{WM_KEYDOWN, WM_CHAR, WM_KEYUP}));
    const auto chars = Of(m_b, WM_CHAR);
    ASSERT_EQ(chars.size(), 1u);
    EXPECT_EQ(chars[0].wParam, static_cast<WPARAM>(u'q'));
    const auto ups = Of(m_b, WM_KEYUP);
    ASSERT_EQ(ups.size(), 1u);
    // Bit 31 of a key-up lParam is the transition state, set when the key is being released.
    EXPECT_TRUE(ups[0].lParam & (static_cast<LPARAM>(1) << 31));
}

TEST_F(InputRouting, AltKeysAreSystemKeysAndModifierStateIsVisible) {
    SetFocus(m_b);
    wintest::Log().clear();
    SHORT during = 0;
    // Records GetKeyState(VK_MENU) at each WM_SYSKEYDOWN. The last one, for X, is what is checked;
    // a negative value means the high bit is set, that is, the key is down.
    wintest::SetOverride([&](HWND, UINT msg, WPARAM, LPARAM, LRESULT&) {
        if (msg == WM_SYSKEYDOWN) {
            during = GetKeyState(VK_MENU);
        }
        return false;
    });
    nd::Key(VK_MENU, true, 0);
    nd::Key('X', true, winapi::kModAlt, u"x");
    nd::Key('X', false, winapi::kModAlt);
    nd::Key(VK_MENU, false, winapi::kModAlt);
    wintest::DrainMessages();
    // Releasing Alt is a system key too.
    EXPECT_EQ(wintest::Messages(m_b, {WM_SYSKEYDOWN, WM_SYSCHAR, WM_SYSKEYUP, WM_KEYUP}),
              (std::vector<UINT>{WM_SYSKEYDOWN, WM_SYSKEYDOWN, WM_SYSCHAR, WM_SYSKEYUP, WM_SYSKEYUP}));
    EXPECT_LT(during, 0);
    EXPECT_GE(GetKeyState(VK_MENU), 0);
}

TEST_F(InputRouting, WindowManagerMoveAndResizeReachTheProgram) {
    // The window-manager move and resize stand in for a user dragging the frame. The program must
    // follow both: the move in GetWindowRect with one WM_MOVE, and the resize with one WM_SIZE
    // carrying 500×250.
    const winapi::DriverWindow dw = TopDriverWindow();
    ASSERT_NE(dw, 0u);
    nd::WindowManagerMove(dw, 400, 300);
    wintest::DrainMessages();
    RECT r{};
    GetWindowRect(m_top, &r);
    EXPECT_EQ(r.left, 400);
    EXPECT_EQ(r.top, 300);
    EXPECT_EQ(Of(m_top, WM_MOVE).size(), 1u);
    nd::WindowManagerResize(dw, 500, 250);
    wintest::DrainMessages();
    const auto sizes = Of(m_top, WM_SIZE);
    ASSERT_EQ(sizes.size(), 1u);
    EXPECT_EQ(sizes[0].wParam, static_cast<WPARAM>(SIZE_RESTORED));
    EXPECT_EQ(sizes[0].lParam, MAKELPARAM(500, 250));
    // What the new size uncovers is to be painted.
    EXPECT_TRUE(wintest::Received(m_top, WM_PAINT));
}

// A window manager (or a forged event) that makes the window absurdly large gets a
// window of the largest size that is still a few screens, which still paints and takes
// input, instead of gigabytes of window-sized buffers.
TEST_F(InputRouting, AHugeSizeFromTheWindowManagerIsCapped) {
    // The window is first moved to 0,0 so that, once enlarged, it covers the whole screen. A click
    // at 5 pixels in from the screen's bottom-right corner must then land on m_top.
    const winapi::DriverWindow dw = TopDriverWindow();
    ASSERT_NE(dw, 0u);
    const SIZE screen{GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
    nd::WindowManagerMove(dw, 0, 0);
    nd::WindowManagerResize(dw, 16384, 16384);
    wintest::DrainMessages();
    RECT client{};
    GetClientRect(m_top, &client);
    // The capped client area must still be at least the screen's size but smaller than the 16384
    // requested. The last WM_SIZE must report exactly that capped size.
    EXPECT_GE(client.right, screen.cx);
    EXPECT_GE(client.bottom, screen.cy);
    EXPECT_LT(client.right, 16384);
    EXPECT_LT(client.bottom, 16384);
    const auto sizes = Of(m_top, WM_SIZE);
    ASSERT_FALSE(sizes.empty());
    EXPECT_EQ(sizes.back().lParam, MAKELPARAM(client.right, client.bottom));
    // Still drawn and still taking clicks.
    wintest::Log().clear();
    InvalidateRect(m_top, nullptr, TRUE);
    wintest::DrainMessages();
    EXPECT_TRUE(wintest::Received(m_top, WM_PAINT));
    nd::PointerButton(screen.cx - 5, screen.cy - 5, 1, true);
    nd::PointerButton(screen.cx - 5, screen.cy - 5, 1, false);
    wintest::DrainMessages();
    EXPECT_TRUE(wintest::Received(m_top, WM_LBUTTONDOWN));
}

// The close request arrives as exactly one WM_SYSCOMMAND. The low four bits of its wParam are
// masked off before comparing with SC_CLOSE. Its default handling then destroys the window, which
// leaves the driver with no windows.
TEST_F(InputRouting, CloseRequestBecomesSysCommandCloseThenClose) {
    nd::RequestClose(TopDriverWindow());
    wintest::DrainMessages();
    const auto cmds = Of(m_top, WM_SYSCOMMAND);
    ASSERT_EQ(cmds.size(), 1u);
    EXPECT_EQ(cmds[0].wParam & 0xFFF0, static_cast<WPARAM>(SC_CLOSE));
    EXPECT_FALSE(IsWindow(m_top));
    EXPECT_EQ(nd::Windows().size(), 0u);
}

TEST_F(InputRouting, ClickingAnInactiveWindowActivatesIt) {
    // The new popup becomes the active window. Clicking the top at 170,200 must then yield
    // WM_MOUSEACTIVATE, WM_ACTIVATE and the press in that order, and move the driver's focus to
    // the top's driver window.
    HWND other = CreateWindowExW(0, wintest::LogClass(), TEXT("o"), WS_POPUP | WS_VISIBLE, 600, 600, 50, 50, nullptr,
                                 nullptr, GetModuleHandleW(nullptr), nullptr);
    wintest::DrainMessages();
    ASSERT_EQ(GetActiveWindow(), other);
    wintest::Log().clear();
    nd::PointerButton(170, 200, 1, true);
    wintest::DrainMessages();
    EXPECT_EQ(GetActiveWindow(), m_top);
    EXPECT_EQ(wintest::Messages(m_top, {WM_MOUSEACTIVATE, WM_ACTIVATE, WM_LBUTTONDOWN}),
              (std::vector<UINT>{WM_MOUSEACTIVATE, WM_ACTIVATE, WM_LBUTTONDOWN}));
    EXPECT_EQ(nd::FocusWindow(), TopDriverWindow());
}

TEST_F(InputRouting, IconifyFromTheWindowManagerIsSeenAsMinimised) {
    // A driver map-state event stands in for the window manager iconifying the window. It must
    // make IsIconic true and end with a SIZE_MINIMIZED WM_SIZE. Posting the Normal state then
    // restores it.
    winapi::DriverEvent ev{TopDriverWindow(), 0, winapi::MapStateEvent{winapi::DriverMapState::Iconic}};
    nd::PostEvent(ev);
    wintest::DrainMessages();
    EXPECT_TRUE(IsIconic(m_top));
    const auto sizes = Of(m_top, WM_SIZE);
    ASSERT_FALSE(sizes.empty());
    EXPECT_EQ(sizes.back().wParam, static_cast<WPARAM>(SIZE_MINIMIZED));
    ev.payload = winapi::MapStateEvent{winapi::DriverMapState::Normal};
    nd::PostEvent(ev);
    wintest::DrainMessages();
    EXPECT_FALSE(IsIconic(m_top));
}

// A display that floods us with events must not keep the message loop from painting and
// from its timers: both come while most of the flood still waits in the driver.
TEST_F(InputRouting, AFloodOfEventsLetsPaintingAndTimersThrough) {
    // The timer and the scheduled callback both fall due 10 ms ahead. The callback posts 5000
    // pointer moves and then invalidates the window.
    constexpr int kFlood = 5000;
    ASSERT_NE(SetTimer(m_top, 7, 10, nullptr), 0u);
    nd::Schedule(nd::Now() + 10, [&] {
        for (int i = 0; i < kFlood; ++i) {
            nd::PointerMove(150 + i % 50, 150);
        }
        InvalidateRect(m_top, nullptr, FALSE);
    });
    bool timer = false;
    bool paint = false;
    std::size_t waitingAtTimer = 0;
    std::size_t waitingAtPaint = 0;
    // The guard bounds the number of messages examined to twice the flood. The timer and the paint
    // each count only the first time they are seen, together with how many driver events were
    // still waiting at that moment.
    for (int guard = 0; guard < 2 * kFlood && !(timer && paint); ++guard) {
        MSG msg{};
        ASSERT_GT(GetMessageW(&msg, nullptr, 0, 0), 0);
        if (msg.message == WM_TIMER && msg.hwnd == m_top && msg.wParam == 7 && !timer) {
            timer = true;
            waitingAtTimer = nd::PendingEventCount();
        }
        if (msg.message == WM_PAINT && msg.hwnd == m_top && !paint) {
            paint = true;
            waitingAtPaint = nd::PendingEventCount();
        }
        DispatchMessageW(&msg);
    }
    KillTimer(m_top, 7);
    EXPECT_TRUE(timer);
    EXPECT_TRUE(paint);
    // More than 2500 of the 5000 events must still be waiting when the timer and the paint arrive.
    EXPECT_GT(waitingAtTimer, static_cast<std::size_t>(kFlood / 2)) << "the timer waited for the whole flood";
    EXPECT_GT(waitingAtPaint, static_cast<std::size_t>(kFlood / 2)) << "painting waited for the whole flood";
    // With nothing to paint and no timer due, emptying the queue takes the whole rest.
    wintest::DrainMessages();
    EXPECT_EQ(nd::PendingEventCount(), 0u) << "draining the queue stopped in the middle of the flood";
}

TEST_F(InputRouting, TitleAndInteractiveMoveGoThroughTheDriver) {
    // The UTF-16 title must reach the driver as the same text in UTF-8. A synchronous SC_MOVE must
    // reach the driver as one interactive move request, counted in moveResizeRequests.
    SetWindowTextW(m_top, TEXT("关于Mirel"));
    const nd::WindowInfo* info = nd::FindWindowInfo(TopDriverWindow());
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->title, "关于Mirel");
    SendMessageW(m_top, WM_SYSCOMMAND, SC_MOVE, 0);
    EXPECT_EQ(nd::FindWindowInfo(TopDriverWindow())->moveResizeRequests, 1);
}

}  // namespace
