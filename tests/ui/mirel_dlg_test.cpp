// CMirelDlg's message paths: which redraws the refresh timer, the clear button and a
// resize cause (a redraw shows as WM_ERASEBKGND, where the frame is drawn, then
// WM_PAINT), what a touch message that cannot be read does, the system menu's About
// item, and touch being unregistered before the window goes.
#include <afxwin.h>

#include "mirel_dlg.h"
#include "resource.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

constexpr UINT kRunScript = WM_APP + 50;

class CProbeDlg : public CMirelDlg {
public:
    std::function<void(CProbeDlg&)> m_script;  // runs once the dialog is shown
    std::vector<UINT> m_redrawLog;              // WM_ERASEBKGND and WM_PAINT, in order
    BOOL m_touchAtInit = FALSE;
    BOOL m_touchAtDestroy = TRUE;

    TouchState& Touch() { return m_touch; }
    HICON AppIcon() const { return m_appIcon; }
    CButton& ClearButton() { return m_btnClear; }

    // Settles the first painting and forgets it.
    void Settle() {
        ::UpdateWindow(m_hWnd);
        m_redrawLog.clear();
    }
    // The redraws that one sent message causes.
    std::vector<UINT> RedrawsOf(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) {
        m_redrawLog.clear();
        SendMessage(message, wParam, lParam);
        return Redraws();
    }
    // The redraws logged so far, WM_PAINT before WM_ERASEBKGND.
    std::vector<UINT> Redraws() const {
        std::vector<UINT> sorted = m_redrawLog;
        std::sort(sorted.begin(), sorted.end());
        return sorted;
    }

    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        if (message == WM_ERASEBKGND || message == WM_PAINT) {
            m_redrawLog.push_back(message);
        }
        if (message == kRunScript) {
            if (m_script) {
                m_script(*this);
            }
            PostMessage(WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED));
            return 0;
        }
        if (message == WM_DESTROY) {
            m_touchAtDestroy = ::IsTouchWindow(m_hWnd, nullptr);
        }
        return CMirelDlg::WindowProc(message, wParam, lParam);
    }

protected:
    BOOL OnInitDialog() override {
        const BOOL result = CMirelDlg::OnInitDialog();
        m_touchAtInit = ::IsTouchWindow(m_hWnd, nullptr);
        // The dialog is shown after this returns; the script runs from the queue.
        PostMessage(kRunScript);
        return result;
    }
};

// One erase (the frame) and one paint, before the call returns. Windows (as Wine shows)
// erases from within the paint's BeginPaint, so WM_PAINT comes first there; our Linux
// layer erases first. The program does not depend on the order, so neither does this.
const std::vector<UINT> kOneRedraw = {WM_PAINT, WM_ERASEBKGND};
const std::vector<UINT> kNoRedraw = {};

CString Text(const char16_t* text) {
    CString s;
    for (; *text != 0; ++text) {
        s += static_cast<WCHAR>(*text);
    }
    return s;
}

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

TEST(MirelDlgWindow, SystemMenuIconAndTouchRegistration) {
    CProbeDlg dialog;
    WCHAR item[64] = {};
    UINT lastId = 0;
    UINT separatorState = 0;
    HICON dragIcon = nullptr;
    HICON bigIcon = nullptr;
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
    };
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    EXPECT_EQ(lastId, static_cast<UINT>(CMD_ABOUT));
    EXPECT_NE(separatorState & MF_SEPARATOR, 0u);
    EXPECT_EQ(CString(item), Text(u"关于 Mirel(&A)..."));
    ASSERT_NE(dialog.AppIcon(), nullptr);
    EXPECT_EQ(dragIcon, dialog.AppIcon());
    EXPECT_EQ(bigIcon, dialog.AppIcon());
    if (!dialog.m_touchAtInit) {
        std::printf("note: RegisterTouchWindow failed here (no touch support, as under Wine)\n");
    }
    EXPECT_FALSE(dialog.m_touchAtDestroy);
}

// The About item opens the About box modally: the main window is disabled while it is
// open, and is enabled again when it closes.
HWND g_mainWindow = nullptr;
BOOL g_mainEnabledDuringAbout = TRUE;
bool g_aboutSeen = false;

void CALLBACK CloseAboutBox(HWND, UINT, UINT_PTR id, DWORD) {
    const HWND active = ::GetActiveWindow();
    if (active == nullptr || active == g_mainWindow) {
        return;  // not open yet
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
