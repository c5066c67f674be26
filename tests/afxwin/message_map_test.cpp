// Message maps: which handler runs for which message, how the maps of a class and its
// base chain, and what happens to messages no map handles.
#include "afxwin_test_support.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// kBaseOnly is handled only in the base class's map. kUnmapped is in no map, so it goes on to the
// window's own procedure. kDefaultText goes to a derived handler that calls Default().
constexpr UINT kBaseOnly = WM_APP + 1;
constexpr UINT kUnmapped = WM_APP + 2;
constexpr UINT kDefaultText = WM_APP + 3;

// Each handler appends a fixed string to m_log, so a test can compare the handlers that ran, in
// order, against a list of expected strings.
class CBaseTestWnd : public CWnd {
public:
    std::vector<std::string> m_log;

protected:
    afx_msg void OnTimer(UINT_PTR nIDEvent) { m_log.push_back("base timer " + std::to_string(nIDEvent)); }
    afx_msg LRESULT OnBaseOnly(WPARAM wParam, LPARAM lParam) {
        m_log.push_back("base only");
        // Returns the sum of its arguments: wParam 2 and lParam 3 give 5, and the dispatch case
        // expects that 5 back from SendMessageW, so the handler's LRESULT reaches the sender.
        return static_cast<LRESULT>(wParam + static_cast<WPARAM>(lParam));
    }
    afx_msg void OnBaseCommand() { m_log.push_back("base command 300"); }

    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CBaseTestWnd, CWnd)
ON_WM_TIMER()
ON_MESSAGE(kBaseOnly, &CBaseTestWnd::OnBaseOnly)
ON_COMMAND(300, &CBaseTestWnd::OnBaseCommand)
END_MESSAGE_MAP()

class CDerivedTestWnd : public CBaseTestWnd {
protected:
    // The base class has an OnTimer of the same name, and both maps carry ON_WM_TIMER. The derived
    // map is searched first, so only "derived timer" is logged.
    afx_msg void OnTimer(UINT_PTR nIDEvent) { m_log.push_back("derived timer " + std::to_string(nIDEvent)); }
    afx_msg void OnClicked() { m_log.push_back("clicked 100"); }
    afx_msg void OnCommand200() { m_log.push_back("command 200"); }
    afx_msg void OnSysCommand(UINT nID, LPARAM lParam) {
        m_log.push_back("syscommand " + std::to_string(nID) + " " + std::to_string(lParam));
    }
    afx_msg HCURSOR OnQueryDragIcon() {
        m_log.push_back("drag icon");
        // 0x1234 only gives the test a non-null handle value to compare with SendMessageW's
        // result; it is never used as a cursor.
        return reinterpret_cast<HCURSOR>(static_cast<LONG_PTR>(0x1234));
    }
    // Default() hands the current message, unchanged, to the window's own procedure.
    afx_msg LRESULT OnDefaultText(WPARAM, LPARAM) {
        m_log.push_back("default");
        return Default();
    }

    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CDerivedTestWnd, CBaseTestWnd)
ON_WM_TIMER()
ON_BN_CLICKED(100, &CDerivedTestWnd::OnClicked)
ON_COMMAND(200, &CDerivedTestWnd::OnCommand200)
ON_WM_SYSCOMMAND()
ON_WM_QUERYDRAGICON()
ON_MESSAGE(kDefaultText, &CDerivedTestWnd::OnDefaultText)
ON_MESSAGE(WM_GETTEXTLENGTH, &CDerivedTestWnd::OnDefaultText)
END_MESSAGE_MAP()

class MessageMapTest : public ::testing::Test {
protected:
    // The recorded messages are cleared after subclassing, so each test starts with none.
    void SetUp() override {
        ASSERT_NE(m_window.get(), nullptr);
        ASSERT_TRUE(m_wnd.SubclassWindow(m_window.get()));
        afxtest::g_classProcMessages.clear();
    }
    void TearDown() override { m_wnd.DestroyWindow(); }

    afxtest::PlainWindow m_window;
    CDerivedTestWnd m_wnd;
};

struct DispatchCase {
    const char* name;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
    std::vector<std::string> log;  // handlers that ran, in order
    LRESULT result;
    // True when no map entry took the message and it went on to the window's own procedure, whose
    // messages are recorded in afxtest::g_classProcMessages.
    bool reachesClassProc;  // passed on to the window's own procedure
};

TEST_F(MessageMapTest, EachMessageRunsTheMostDerivedHandlerOnly) {
    // Control 100 is mapped only for BN_CLICKED, so its notification 5 goes on to the window's
    // procedure. The system-command arguments trace to 0x0010 = 16 and 0x00200030 = 2097200.
    const std::vector<DispatchCase> cases = {
        {"derived entry hides the base's", WM_TIMER, 7, 0, {"derived timer 7"}, 0, false},
        {"base entry reached through the chain", kBaseOnly, 2, 3, {"base only"}, 5, false},
        {"base command through the chain", WM_COMMAND, MAKEWPARAM(300, 0), 0, {"base command 300"}, 0, false},
        {"button click", WM_COMMAND, MAKEWPARAM(100, BN_CLICKED), 0x99, {"clicked 100"}, 0, false},
        {"other notification of the same control", WM_COMMAND, MAKEWPARAM(100, 5), 0x99, {}, 0, true},
        {"menu command", WM_COMMAND, MAKEWPARAM(200, 0), 0, {"command 200"}, 0, false},
        {"unknown command", WM_COMMAND, MAKEWPARAM(201, 0), 0, {}, 0, true},
        {"system command with its arguments", WM_SYSCOMMAND, 0x0010, 0x00200030, {"syscommand 16 2097200"}, 0, false},
        {"drag icon returns the handle", WM_QUERYDRAGICON, 0, 0, {"drag icon"}, 0x1234, false},
        {"unmapped message", kUnmapped, 0, 0, {}, 0, true},
    };
    for (const DispatchCase& c : cases) {
        SCOPED_TRACE(c.name);
        m_wnd.m_log.clear();
        afxtest::g_classProcMessages.clear();
        const LRESULT result = ::SendMessageW(m_wnd.m_hWnd, c.message, c.wParam, c.lParam);
        EXPECT_EQ(m_wnd.m_log, c.log);
        EXPECT_EQ(result, c.result);
        // A case counts as reaching the window's procedure only if the first message that
        // procedure recorded is the one sent.
        const bool reached = !afxtest::g_classProcMessages.empty() && afxtest::g_classProcMessages.front() == c.message;
        EXPECT_EQ(reached, c.reachesClassProc);
    }
}

TEST_F(MessageMapTest, DefaultPassesTheCurrentMessageToTheWindowsOwnProcedure) {
    m_wnd.SetWindowText(_T("four"));
    afxtest::g_classProcMessages.clear();
    // "four" gives 4. The map runs OnDefaultText, which logs "default", and Default() returns the
    // answer of the window's own procedure.
    EXPECT_EQ(::SendMessageW(m_wnd.m_hWnd, WM_GETTEXTLENGTH, 0, 0), 4);
    EXPECT_EQ(m_wnd.m_log, std::vector<std::string>{"default"});
    ASSERT_FALSE(afxtest::g_classProcMessages.empty());
    EXPECT_EQ(afxtest::g_classProcMessages.front(), static_cast<UINT>(WM_GETTEXTLENGTH));
}

TEST_F(MessageMapTest, PostedMessagesAreDispatchedThroughTheMap) {
    ASSERT_TRUE(m_wnd.PostMessage(WM_TIMER, 9, 0));
    afxtest::PumpMessages();
    EXPECT_EQ(m_wnd.m_log, std::vector<std::string>{"derived timer 9"});
}

// A timer of the window arrives as WM_TIMER with its ID, through the map.
TEST_F(MessageMapTest, SetTimerDeliversToOnTimer) {
    ASSERT_NE(m_wnd.SetTimer(5, 10, nullptr), 0u);
    const DWORD start = ::GetTickCount();
    // Waits at most 2000 ms. The DWORD subtraction stays correct even if the tick count wraps.
    // GetMessageW blocks until the timer's WM_TIMER arrives.
    while (m_wnd.m_log.empty() && ::GetTickCount() - start < 2000) {
        MSG msg;
        if (::GetMessageW(&msg, nullptr, 0, 0) > 0) {
            ::DispatchMessageW(&msg);
        }
    }
    // The timer is killed before the checks, so no further WM_TIMER adds to the log.
    m_wnd.KillTimer(5);
    ASSERT_FALSE(m_wnd.m_log.empty());
    EXPECT_EQ(m_wnd.m_log.front(), "derived timer 5");
}

}  // namespace
