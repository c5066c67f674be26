// The null driver's screen: the desktop, presented window pixels, clipping of window
// DCs, and the virtual clock.
#include "null_fixture.h"

namespace nd = winapi::null;
using namespace nulltest;

namespace {

// Pixels are stored row by row, ScreenSize().cx per row, so on a screen W pixels wide, (5, 2) is
// entry 2*W+5; the coordinates are not range-checked.
std::uint32_t At(const std::vector<std::uint32_t>& screen, int x, int y) {
    return screen[static_cast<std::size_t>(y) * nd::ScreenSize().cx + x];
}

// Paints the whole client area of every window with the window's own colour, kept in
// GWLP_USERDATA, and never erases.
void PaintSolid() {
    // The override returns true when it has handled the message and sets r as the result; any
    // other message falls through to the window's usual handling.
    wintest::SetOverride([](HWND h, UINT msg, WPARAM, LPARAM, LRESULT& r) {
        if (msg == WM_ERASEBKGND) {
            // Reporting the background as erased keeps the class brush off, so only the fill below
            // reaches the screen.
            r = 1;
            return true;
        }
        if (msg != WM_PAINT) {
            return false;
        }
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(h, &ps);
        RECT rc;
        GetClientRect(h, &rc);
        // A window whose GWLP_USERDATA was never set paints with COLORREF 0, black, so each test
        // sets the colour before it paints.
        HBRUSH b = CreateSolidBrush(static_cast<COLORREF>(GetWindowLongPtrW(h, GWLP_USERDATA)));
        FillRect(dc, &rc, b);
        DeleteObject(b);
        EndPaint(h, &ps);
        return true;
    });
}

using Screen = NullFixture;

TEST_F(Screen, DesktopIsTealAndWindowsShowTheirClassBrush) {
    const auto screen = nd::Snapshot();
    EXPECT_EQ(At(screen, 0, 0), nd::kDesktopPixel);
    EXPECT_EQ(At(screen, 99, 150), nd::kDesktopPixel);
    // The top window's client area starts at screen (100, 100), and this pixel lies inside it.
    EXPECT_EQ(At(screen, 100 + 299, 100 + 199), 0x00FFFFFFu);  // COLOR_WINDOW, white
    EXPECT_EQ(At(screen, 400, 150), nd::kDesktopPixel);
}

TEST_F(Screen, ChildrenPaintOverAParentWithoutClipChildren) {
    SetWindowLongPtrW(m_top, GWLP_USERDATA, RGB(0, 0, 255));
    SetWindowLongPtrW(m_a, GWLP_USERDATA, RGB(255, 0, 0));
    SetWindowLongPtrW(m_b, GWLP_USERDATA, RGB(0, 255, 0));
    PaintSolid();
    RedrawWindow(m_top, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    wintest::DrainMessages();
    const auto screen = nd::Snapshot();
    // Snapshot pixels read as 0x00RRGGBB while a COLORREF reads as 0x00BBGGRR, so RGB(0, 0, 255)
    // shows as 0x000000FF and RGB(255, 0, 0) as 0x00FF0000.
    EXPECT_EQ(At(screen, 100 + 5, 100 + 5), 0x000000FFu);
    EXPECT_EQ(At(screen, 100 + 12, 100 + 12), 0x00FF0000u);
    EXPECT_EQ(At(screen, 100 + 149, 100 + 39), 0x0000FF00u);
}

TEST_F(Screen, ClipChildrenKeepsTheParentOffItsChildren) {
    SetWindowLongW(m_top, GWL_STYLE, GetWindowLongW(m_top, GWL_STYLE) | WS_CLIPCHILDREN);
    SetWindowLongPtrW(m_a, GWLP_USERDATA, RGB(255, 0, 0));
    SetWindowLongPtrW(m_top, GWLP_USERDATA, RGB(255, 0, 0));
    PaintSolid();
    // This first pass paints the parent and m_a red; the second pass repaints only the parent, so
    // any red left at m_a shows that WS_CLIPCHILDREN kept the blue fill off the child.
    RedrawWindow(m_top, nullptr, nullptr, RDW_INVALIDATE | RDW_ALLCHILDREN | RDW_UPDATENOW);
    wintest::DrainMessages();
    // Now only the parent repaints, in blue: the child keeps its red.
    SetWindowLongPtrW(m_top, GWLP_USERDATA, RGB(0, 0, 255));
    RedrawWindow(m_top, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    wintest::DrainMessages();
    const auto screen = nd::Snapshot();
    EXPECT_EQ(At(screen, 100 + 12, 100 + 12), 0x00FF0000u);
    EXPECT_EQ(At(screen, 100 + 5, 100 + 5), 0x000000FFu);
}

TEST_F(Screen, AChildCannotDrawOutsideItself) {
    SetWindowLongPtrW(m_top, GWLP_USERDATA, RGB(0, 0, 255));
    SetWindowLongPtrW(m_a, GWLP_USERDATA, RGB(255, 0, 0));
    PaintSolid();
    RedrawWindow(m_top, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    HDC dc = GetDC(m_a);
    HBRUSH green = CreateSolidBrush(RGB(0, 255, 0));
    // The rectangle reaches far past m_a on every side; the child's DC must clip it to m_a's own
    // area, leaving the parent's blue around it.
    RECT big{-50, -50, 500, 500};
    FillRect(dc, &big, green);
    DeleteObject(green);
    ReleaseDC(m_a, dc);
    wintest::DrainMessages();
    const auto screen = nd::Snapshot();
    EXPECT_EQ(At(screen, 100 + 12, 100 + 12), 0x0000FF00u);
    EXPECT_EQ(At(screen, 100 + 61, 100 + 12), 0x000000FFu);  // just right of m_a
    EXPECT_EQ(At(screen, 100 + 9, 100 + 9), 0x000000FFu);
}

TEST_F(Screen, HiddenAndIconicWindowsAreNotShown) {
    ShowWindow(m_top, SW_MINIMIZE);
    wintest::DrainMessages();
    EXPECT_EQ(At(nd::Snapshot(), 150, 150), nd::kDesktopPixel);
    ShowWindow(m_top, SW_RESTORE);
    wintest::DrainMessages();
    EXPECT_EQ(At(nd::Snapshot(), 150, 150), 0x00FFFFFFu);
    ShowWindow(m_top, SW_HIDE);
    // The hidden window is expected to be gone from the snapshot without draining any messages
    // first.
    EXPECT_EQ(At(nd::Snapshot(), 150, 150), nd::kDesktopPixel);
}

TEST_F(Screen, NothingIsPresentedWhenNothingChanged) {
    // Draining with nothing invalid must not present; one invalidated child must then cost exactly
    // one present.
    const int before = nd::PresentCount();
    wintest::DrainMessages();
    EXPECT_EQ(nd::PresentCount(), before);
    InvalidateRect(m_a, nullptr, TRUE);
    wintest::DrainMessages();
    EXPECT_EQ(nd::PresentCount(), before + 1);
}

TEST_F(Screen, VirtualTimeRunsTimersWithoutWaiting) {
    SetTimer(m_top, 1, 1000, nullptr);
    const std::uint64_t start = nd::Now();
    // The virtual clock advances 60000 ms without real waiting, so a 1000 ms timer fires 60 times.
    wintest::PumpFor(60 * 1000);
    EXPECT_EQ(wintest::Count(m_top, WM_TIMER), 60);
    EXPECT_EQ(nd::Now() - start, 60u * 1000u);
    // WM_TIMER's time is the driver's clock too.
    EXPECT_EQ(GetTickCount(), static_cast<DWORD>(nd::Now()));
}

TEST_F(Screen, WhatAnIdleActionPostsIsTakenBeforeTheWaitCountsAsStarved) {
    bool starved = false;
    nd::SetStarvedHandler([&starved] { starved = true; });
    // The action is due now and runs when the queue is idle; its posted WM_USER has to be found by
    // GetMessageW before the wait is reported as starved.
    nd::ScheduleWhenIdle(nd::Now(), [this] { PostMessageW(m_top, WM_USER, 0, 0); });
    MSG m{};
    ASSERT_EQ(GetMessageW(&m, nullptr, 0, 0), TRUE);
    EXPECT_EQ(m.message, static_cast<UINT>(WM_USER));
    EXPECT_FALSE(starved) << "the program had a message to take";
}

}  // namespace
