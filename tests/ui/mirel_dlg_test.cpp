// CMirelDlg's message paths: which redraws the refresh timer, the clear button and a
// resize cause (a redraw shows as WM_ERASEBKGND, where the frame is drawn, then
// WM_PAINT), what a touch message that cannot be read does, the system menu's About
// item, and touch being unregistered before the window goes.
#include "probe_dlg.h"

#include <algorithm>
#include <vector>

namespace {

using uitest::CProbeDlg;
using uitest::Text;

// One erase (the frame) and one paint, before the call returns. Windows (as Wine shows)
// erases from within the paint's BeginPaint, so WM_PAINT comes first there; our Linux
// layer erases first. The program does not depend on the order, so neither does this.
const std::vector<UINT> kOneRedraw = {WM_PAINT, WM_ERASEBKGND};
const std::vector<UINT> kNoRedraw = {};

TEST(MirelDlgRedraw, TimerTickRedrawsOnlyWhenARedrawIsPending) {
    CProbeDlg dialog;
    dialog.m_script = [](CProbeDlg& d) {
        d.Settle();
        // A redraw is pending from the start: the first tick draws once and clears it.
        EXPECT_TRUE(d.Touch().m_redrawPending);
        EXPECT_EQ(d.RedrawsOf(WM_TIMER, TIMER_REFRESH), kOneRedraw);
        EXPECT_FALSE(d.Touch().m_redrawPending);
        EXPECT_EQ(d.RedrawsOf(WM_TIMER, TIMER_REFRESH), kNoRedraw);
        // Another timer's tick does not take the pending redraw.
        d.Touch().m_redrawPending = TRUE;
        EXPECT_EQ(d.RedrawsOf(WM_TIMER, TIMER_REFRESH + 1), kNoRedraw);
        EXPECT_TRUE(d.Touch().m_redrawPending);
        EXPECT_EQ(d.RedrawsOf(WM_TIMER, TIMER_REFRESH), kOneRedraw);
    };
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
}

TEST(MirelDlgRedraw, ClearButtonEmptiesTheTrailAndTextAndRedrawsAtOnce) {
    CProbeDlg dialog;
    dialog.m_script = [](CProbeDlg& d) {
        d.Settle();
        TouchState& touch = d.Touch();
        touch.m_trail.push_back(TrailPoint{10, 20, RGB(255, 0, 0)});
        touch.m_infoText = Text(u"共 1 点 \n");
        touch.m_contactColours[7] = RGB(255, 0, 0);
        touch.m_redrawPending = TRUE;
        d.m_redrawLog.clear();
        d.ClearButton().SendMessage(BM_CLICK);
        EXPECT_EQ(d.Redraws(), kOneRedraw);
        EXPECT_TRUE(touch.m_trail.empty());
        EXPECT_TRUE(touch.m_infoText.IsEmpty());
        // The colours of fingers still down and the pending timed redraw stay.
        EXPECT_EQ(touch.m_contactColours.size(), 1u);
        EXPECT_TRUE(touch.m_redrawPending);
        EXPECT_EQ(d.RedrawsOf(WM_TIMER, TIMER_REFRESH), kOneRedraw);
    };
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
}

TEST(MirelDlgRedraw, GrowingTheWindowRecomposesTheFrame) {
    CProbeDlg dialog;
    dialog.m_script = [](CProbeDlg& d) {
        d.Settle();
        RECT before;
        d.GetWindowRect(&before);
        ::SetWindowPos(d.m_hWnd, nullptr, 0, 0, before.right - before.left + 80, before.bottom - before.top + 60,
                       SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
        ::UpdateWindow(d.m_hWnd);
        EXPECT_NE(std::find(d.m_redrawLog.begin(), d.m_redrawLog.end(), static_cast<UINT>(WM_ERASEBKGND)),
                  d.m_redrawLog.end());
    };
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
}

// A touch message whose records cannot be read counts as an empty batch: a shown text
// goes (the hint comes back) and a redraw is requested; the message is not passed on.
TEST(MirelDlgTouch, AnUnreadableBatchCountsAsEmpty) {
    CProbeDlg dialog;
    dialog.m_script = [](CProbeDlg& d) {
        d.Settle();
        TouchState& touch = d.Touch();
        touch.m_infoText = Text(u"共 1 点 \n");
        touch.m_redrawPending = FALSE;
        const auto bogus = reinterpret_cast<LPARAM>(static_cast<LONG_PTR>(0x7654));
        EXPECT_EQ(d.SendMessage(WM_TOUCH, MAKEWPARAM(2, 0), bogus), 0);
        EXPECT_TRUE(touch.m_infoText.IsEmpty());
        EXPECT_TRUE(touch.m_redrawPending);
        EXPECT_TRUE(touch.m_trail.empty());
        // Nothing changes with a second empty batch.
        touch.m_redrawPending = FALSE;
        EXPECT_EQ(d.SendMessage(WM_TOUCH, 0, 0), 0);
        EXPECT_FALSE(touch.m_redrawPending);
    };
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
}

// Any window may send WM_ERASEBKGND without a DC; the dialog then draws nothing and says
// it did not erase, instead of drawing through a null DC.
TEST(MirelDlgRedraw, EraseWithoutADcDrawsNothing) {
    CProbeDlg dialog;
    dialog.m_script = [](CProbeDlg& d) {
        d.Settle();
        EXPECT_EQ(d.SendMessage(WM_ERASEBKGND, 0, 0), FALSE);
    };
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
}

TEST(MirelDlgWindow, SystemMenuAndIcons) {
    CProbeDlg dialog;
    WCHAR item[64] = {};
    UINT lastId = 0;
    UINT separatorState = 0;
    HICON dragIcon = nullptr;
    HICON bigIcon = nullptr;
    HICON smallIcon = nullptr;
    dialog.m_script = [&](CProbeDlg& d) {
        const HMENU menu = ::GetSystemMenu(d.m_hWnd, FALSE);
        ASSERT_NE(menu, nullptr);
        const int count = ::GetMenuItemCount(menu);
        ASSERT_GE(count, 2);
        lastId = ::GetMenuItemID(menu, count - 1);
        separatorState = ::GetMenuState(menu, static_cast<UINT>(count - 2), MF_BYPOSITION);
        ::GetMenuStringW(menu, CMD_ABOUT, item, 64, MF_BYCOMMAND);
        dragIcon = reinterpret_cast<HICON>(d.SendMessage(WM_QUERYDRAGICON));
        bigIcon = reinterpret_cast<HICON>(d.SendMessage(WM_GETICON, ICON_BIG));
        smallIcon = reinterpret_cast<HICON>(d.SendMessage(WM_GETICON, ICON_SMALL));
    };
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    EXPECT_EQ(lastId, static_cast<UINT>(CMD_ABOUT));
    EXPECT_NE(separatorState & MF_SEPARATOR, 0u);
    EXPECT_EQ(CString(item), Text(u"关于 Mirel(&A)..."));
    ASSERT_NE(dialog.AppIcon(), nullptr);
    EXPECT_EQ(dragIcon, dialog.AppIcon());
    EXPECT_EQ(bigIcon, dialog.AppIcon());
    // The task bar and the window manager show the small one.
    EXPECT_EQ(smallIcon, dialog.AppIcon());
}

// Touch input is registered while the dialog runs and unregistered before its window is
// destroyed. A system without touch input (Wine has none) cannot register a window at
// all, and then nothing here can be seen.
TEST(MirelDlgWindow, TouchIsUnregisteredBeforeTheWindowIsDestroyed) {
    CProbeDlg dialog;
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    if (!dialog.m_touchAtInit) {
        GTEST_SKIP() << "RegisterTouchWindow failed: this system has no touch input";
    }
    EXPECT_FALSE(dialog.m_touchAtDestroy);
}

// The About item opens the About box modally: the main window is disabled while it is
// open, and is enabled again when it closes.
HWND g_mainWindow = nullptr;
BOOL g_mainEnabledDuringAbout = TRUE;
bool g_aboutSeen = false;
int g_aboutPolls = 0;
// Two seconds of 20 ms polls: far longer than the box takes to open.
constexpr int kAboutPollLimit = 100;

void CALLBACK CloseAboutBox(HWND, UINT, UINT_PTR id, DWORD) {
    const HWND active = ::GetActiveWindow();
    if (active == nullptr || active == g_mainWindow) {
        if (++g_aboutPolls < kAboutPollLimit) {
            return;  // not open yet
        }
        // It never became active: end whatever modal loop runs, so that the test fails
        // instead of hanging.
        ::KillTimer(nullptr, id);
        ADD_FAILURE() << "the About box did not become the active window within " << kAboutPollLimit << " polls";
        const CString caption = Text(u"关于Mirel");
        const HWND about = ::FindWindowW(nullptr, caption);
        ::PostMessageW(about != nullptr ? about : g_mainWindow, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
        return;
    }
    ::KillTimer(nullptr, id);
    g_aboutSeen = ::GetDlgItem(active, LINK_SITE) != nullptr;
    g_mainEnabledDuringAbout = ::IsWindowEnabled(g_mainWindow);
    ::PostMessageW(active, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
}

TEST(MirelDlgWindow, AboutItemOpensTheAboutBoxModally) {
    CProbeDlg dialog;
    // As the application does: the About box is owned by the main window.
    AfxGetApp()->m_pMainWnd = &dialog;
    BOOL enabledAfter = FALSE;
    dialog.m_script = [&](CProbeDlg& d) {
        g_mainWindow = d.m_hWnd;
        g_aboutPolls = 0;
        ::SetTimer(nullptr, 0, 20, &CloseAboutBox);
        d.SendMessage(WM_SYSCOMMAND, CMD_ABOUT | 0x3, 0);  // the low four bits do not count
        enabledAfter = ::IsWindowEnabled(d.m_hWnd);
    };
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    EXPECT_TRUE(g_aboutSeen);
    EXPECT_FALSE(g_mainEnabledDuringAbout);
    EXPECT_TRUE(enabledAfter);
}

}  // namespace
