// CMirelDlg on the null driver, where touch batches arrive as they do from a display,
// time is the driver's virtual clock, and the layer's own counters show what a frame or
// a touch message leaves behind: a real WM_TOUCH read, converted and closed, the refresh
// timer's period, the icon painted while minimised, and a frame that fails half-way.
#include "canvas.h"
#include "probe_dlg.h"
#include "touch_test_util.h"

#include "cexception.h"
#include "gdi/object.h"
#include "null/null_driver.h"
#include "user/driver.h"
#include "user/touch/input.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace {

using uitest::CProbeDlg;
using uitest::Text;

class MirelDlgOnNullDriver : public ::testing::Test {
protected:
    void SetUp() override {
        winapi::null::Reset();
        winapi::SetDriver(winapi::null::NullDriver());
    }
    void TearDown() override {
        winapi::FailNextBrushCreations(0);
        winapi::SetDriver(nullptr);
        winapi::null::Reset();
    }
};

void Drain() {
    MSG msg;
    for (int guard = 0; guard < 100000 && ::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE); ++guard) {
        ::TranslateMessage(&msg);
        ::DispatchMessageW(&msg);
    }
}

// Runs the dialog's messages until the virtual clock has moved on by `ms`.
void PumpFor(std::uint64_t ms) {
    const std::uint64_t deadline = winapi::null::Now() + ms;
    winapi::null::ScheduleWhenIdle(deadline, [] {});
    while (winapi::null::Now() < deadline) {
        Drain();
        if (winapi::null::Now() >= deadline) {
            break;
        }
        ::WaitMessage();
    }
    Drain();
}

// The null driver's window of the dialog: the one at its client area's origin.
winapi::DriverWindow DriverWindowOf(HWND hwnd) {
    POINT origin{0, 0};
    ::ClientToScreen(hwnd, &origin);
    return winapi::null::WindowAt(origin.x, origin.y);
}

// A report of two contacts, as the display gives them: the dialog reads them through
// the message's handle, lists their screen positions, keeps their dots at client
// positions, and closes the handle before its handler returns.
TEST_F(MirelDlgOnNullDriver, ARealTouchBatchIsReadConvertedAndItsHandleClosed) {
    CProbeDlg dialog;
    std::size_t handlesAtMessage = 0;
    int touchMessages = 0;
    dialog.m_onMessage = [&](UINT message, WPARAM, LPARAM) {
        if (message == WM_TOUCH) {
            ++touchMessages;
            handlesAtMessage = winapi::OpenTouchHandleCount();
        }
    };
    dialog.m_script = [&](CProbeDlg& d) {
        ::SetWindowPos(d.m_hWnd, nullptr, 300, 200, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        PumpFor(10);
        POINT origin{0, 0};
        ::ClientToScreen(d.m_hWnd, &origin);
        ASSERT_EQ(origin.x, 300);
        ASSERT_EQ(origin.y, 200);
        const winapi::DriverWindow window = DriverWindowOf(d.m_hWnd);
        ASSERT_NE(window, 0u);
        ASSERT_TRUE(d.m_touchAtInit);

        const std::size_t base = winapi::OpenTouchHandleCount();
        d.Touch().m_redrawPending = FALSE;
        using winapi::DriverTouchPhase;
        winapi::null::TouchReport(
            {{0, 7, DriverTouchPhase::Begin, 40099, 26050}, {0, 8, DriverTouchPhase::Begin, 70000, 45000}});
        PumpFor(10);
        ASSERT_EQ(touchMessages, 1);
        EXPECT_EQ(handlesAtMessage, base + 1) << "the batch should come behind a handle of its own";
        EXPECT_EQ(winapi::OpenTouchHandleCount(), base) << "the handler left the batch's handle open";

        const TouchState& touch = d.Touch();
        EXPECT_EQ(touch.m_infoText, Text(u"共 2 点 \n ID\tX\tY\n7\t400\t260\t主触摸点\n8\t700\t450\t\n"));
        EXPECT_TRUE(touch.m_redrawPending);
        ASSERT_EQ(touch.m_trail.size(), 2u);
        EXPECT_EQ(touch.m_trail[0].x, 100);
        EXPECT_EQ(touch.m_trail[0].y, 60);
        EXPECT_EQ(touch.m_trail[0].colour, RGB(0, 0, 0));
        EXPECT_EQ(touch.m_trail[1].x, 400);
        EXPECT_EQ(touch.m_trail[1].y, 250);
        EXPECT_EQ(touch.m_trail[1].colour, 0x000000FFu);

        // Many batches in a row leave no handle behind either.
        for (LONG i = 0; i < 50; ++i) {
            winapi::null::TouchReport({{0, 7, DriverTouchPhase::Update, 40000 + 100 * i, 26000}});
        }
        PumpFor(10);
        EXPECT_EQ(touchMessages, 51);
        EXPECT_EQ(winapi::OpenTouchHandleCount(), base);
        EXPECT_EQ(touch.m_trail.size(), 52u);
    };
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
}

// The refresh timer, measured on the virtual clock: one tick every 100 ms.
TEST_F(MirelDlgOnNullDriver, TheRefreshTimerTicksEveryHundredMilliseconds) {
    CProbeDlg dialog;
    std::vector<std::uint64_t> ticks;
    dialog.m_onMessage = [&](UINT message, WPARAM wParam, LPARAM) {
        if (message == WM_TIMER && wParam == TIMER_REFRESH) {
            ticks.push_back(winapi::null::Now());
        }
    };
    dialog.m_script = [&](CProbeDlg&) {
        ticks.clear();
        PumpFor(1000);
    };
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    ASSERT_GE(ticks.size(), 9u) << "fewer ticks in a second than a 100 ms timer gives";
    for (std::size_t i = 1; i < ticks.size(); ++i) {
        EXPECT_EQ(ticks[i] - ticks[i - 1], 100u) << "between ticks " << i - 1 << " and " << i;
    }
}

// Minimised, the window paints its icon centred in the client area; the window manager
// has it as the big and the small icon.
TEST_F(MirelDlgOnNullDriver, MinimisedTheWindowShowsItsIconCentred) {
    CProbeDlg dialog;
    dialog.m_script = [&](CProbeDlg& d) {
        d.Settle();
        const winapi::DriverWindow window = DriverWindowOf(d.m_hWnd);
        ::ShowWindow(d.m_hWnd, SW_MINIMIZE);
        ASSERT_TRUE(::IsIconic(d.m_hWnd));
        ::InvalidateRect(d.m_hWnd, nullptr, TRUE);
        ::UpdateWindow(d.m_hWnd);

        RECT client{};
        ::GetClientRect(d.m_hWnd, &client);
        const int cx = ::GetSystemMetrics(SM_CXICON);
        const int cy = ::GetSystemMetrics(SM_CYICON);
        const int left = (client.right - cx + 1) / 2;
        const int top = (client.bottom - cy + 1) / 2;
        ASSERT_GT(left, 2);
        ASSERT_GT(top, 2);

        Canvas shown(client.right, client.bottom, RGB(1, 2, 3));
        const HDC windowDc = ::GetDC(d.m_hWnd);
        ASSERT_TRUE(::BitBlt(shown.dc(), 0, 0, client.right, client.bottom, windowDc, 0, 0, SRCCOPY));
        ::ReleaseDC(d.m_hWnd, windowDc);

        // The icon as DrawIcon puts it on the background that surrounds it.
        const COLORREF background = shown.At(left - 2, top - 2);
        Canvas expected(cx, cy, background);
        ASSERT_TRUE(::DrawIcon(expected.dc(), 0, 0, d.AppIcon()));
        int differing = 0;
        int drawn = 0;
        for (int y = 0; y < cy; ++y) {
            for (int x = 0; x < cx; ++x) {
                differing += shown.At(left + x, top + y) != expected.At(x, y);
                drawn += expected.At(x, y) != background;
            }
        }
        ASSERT_GT(drawn, cx * cy / 4) << "the icon should cover much of its square";
        EXPECT_EQ(differing, 0) << "the icon is not at (" << left << ", " << top << ")";
        // Nothing of it outside its square.
        for (int x = left - 1; x <= left + cx; ++x) {
            EXPECT_EQ(shown.At(x, top - 1), background);
            EXPECT_EQ(shown.At(x, top + cy), background);
        }

        const winapi::null::WindowInfo* info = winapi::null::FindWindowInfo(window);
        ASSERT_NE(info, nullptr);
        // The big icon and the small one, both the program's icon.
        EXPECT_EQ(info->icons.size(), 2u) << "the window manager was not given both icons";
        ::ShowWindow(d.m_hWnd, SW_RESTORE);
    };
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
}

// A frame whose second dot cannot get its brush stops there: the framework's resource
// exception leaves the dialog's handler for the framework's window procedure, which
// reports it; nothing made for the frame stays alive, the window is not drawn on, and
// the touch state is as it was. The next erase draws the whole frame.
TEST_F(MirelDlgOnNullDriver, ABrushFailingAfterTheFirstDotLeavesTheHandlerToTheFramework) {
    CProbeDlg dialog;
    dialog.m_script = [&](CProbeDlg& d) {
        d.Settle();
        d.Touch().m_trail.assign({TrailPoint{100, 100, RGB(255, 0, 0)}, TrailPoint{130, 100, RGB(0, 255, 0)},
                                  TrailPoint{160, 100, RGB(0, 0, 255)}});
        RECT client{};
        ::GetClientRect(d.m_hWnd, &client);
        Canvas canvas(client.right, client.bottom, RGB(255, 0, 255));
        const std::size_t objects = winapi::LiveGdiObjectCount();
        winapi::FailNextBrushCreations(1, 1);
        ::testing::internal::CaptureStderr();
        const LRESULT erased = d.SendMessage(WM_ERASEBKGND, reinterpret_cast<WPARAM>(canvas.dc()));
        const std::string report = ::testing::internal::GetCapturedStderr();
        winapi::FailNextBrushCreations(0);
        EXPECT_EQ(d.m_exceptionSeen, "CResourceException") << "the exception did not leave the dialog's handler";
        EXPECT_EQ(erased, 0);
        EXPECT_NE(report.find("0x0014"), std::string::npos) << "the framework did not report it: " << report;
        EXPECT_EQ(winapi::LiveGdiObjectCount(), objects) << "a frame that failed left GDI objects behind";
        EXPECT_EQ(canvas.At(100, 100), RGB(255, 0, 255));
        EXPECT_EQ(d.Touch().m_trail.size(), 3u);

        d.m_exceptionSeen.clear();
        EXPECT_NE(d.SendMessage(WM_ERASEBKGND, reinterpret_cast<WPARAM>(canvas.dc())), 0);
        EXPECT_TRUE(d.m_exceptionSeen.empty());
        EXPECT_EQ(canvas.At(100, 100), RGB(255, 0, 0));
        EXPECT_EQ(canvas.At(160, 100), RGB(0, 0, 255));
        EXPECT_EQ(winapi::LiveGdiObjectCount(), objects);
    };
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
}

}  // namespace
