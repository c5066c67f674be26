// The message queue: retrieval order, WM_QUIT, filters, SendMessage, timers.
#include <windows.h>

#include <gtest/gtest.h>

#include "msg_log.h"
#include "win_test_env.h"

using namespace wintest;

namespace {

// Each test gets one visible overlapped top-level window at (50,50), sized 200x100, with creation
// messages drained and the log cleared.
class Messages_ : public ::testing::Test {
protected:
    void SetUp() override {
        ResetEnvironment();
        Log().clear();
        SetOverride(nullptr);
        m_top = CreateWindowExW(0, LogClass(), TEXT("top"), WS_OVERLAPPEDWINDOW | WS_VISIBLE, 50, 50, 200, 100, nullptr,
                                nullptr, GetModuleHandleW(nullptr), nullptr);
        DrainMessages();
        Log().clear();
    }
    void TearDown() override {
        // The override is cleared because some tests install lambdas that capture their locals by
        // reference, and those locals are gone once the test ends.
        SetOverride(nullptr);
        ResetEnvironment();
    }
    // Takes messages with PeekMessage until the queue is empty; returns their IDs.
    std::vector<UINT> Take(int limit = 20) {
        std::vector<UINT> ids;
        MSG m;
        // limit bounds the loop so that a message which keeps re-posting itself cannot spin
        // forever. WM_QUIT is recorded but not dispatched, because it belongs to no window.
        while (limit-- > 0 && PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE)) {
            ids.push_back(m.message);
            if (m.message != WM_QUIT) {
                DispatchMessageW(&m);
            }
        }
        return ids;
    }
    HWND m_top = nullptr;
};

TEST_F(Messages_, PostedBeforePaintBeforeTimer) {
    // Two timers fall due together; while the first is handled, a message is posted
    // and the window invalidated: both come before the second timer.
    SetOverride([](HWND h, UINT msg, WPARAM w, LPARAM, LRESULT&) {
        // Killing each timer inside its own handler makes it fire once, so the 100 ms pump logs
        // exactly two WM_TIMER. The WM_USER and WM_PAINT raised during the first must be retrieved
        // before the second timer.
        if (msg == WM_TIMER && w == 1) {
            KillTimer(h, 1);
            PostMessageW(h, WM_USER, 0, 0);
            InvalidateRect(h, nullptr, FALSE);
        }
        if (msg == WM_TIMER && w == 2) {
            KillTimer(h, 2);
        }
        return false;
    });
    SetTimer(m_top, 1, 50, nullptr);
    SetTimer(m_top, 2, 50, nullptr);
    PumpFor(100);
    EXPECT_EQ(wintest::Messages(m_top, {WM_USER, WM_PAINT, WM_TIMER}),
              (std::vector<UINT>{WM_TIMER, WM_USER, WM_PAINT, WM_TIMER}));
}

TEST_F(Messages_, QuitComesAfterPostedMessagesAndCarriesTheCode) {
    // WM_QUIT is requested before WM_USER is posted, yet GetMessage must return WM_USER first. It
    // then returns FALSE for WM_QUIT, with the exit code in wParam.
    PostQuitMessage(7);
    PostMessageW(m_top, WM_USER, 0, 0);
    MSG m;
    ASSERT_TRUE(GetMessageW(&m, nullptr, 0, 0));
    EXPECT_EQ(m.message, static_cast<UINT>(WM_USER));
    EXPECT_FALSE(GetMessageW(&m, nullptr, 0, 0));
    EXPECT_EQ(m.message, static_cast<UINT>(WM_QUIT));
    EXPECT_EQ(m.wParam, 7u);
    // Taken once, it is gone.
    EXPECT_FALSE(PeekMessageW(&m, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));
}

TEST_F(Messages_, PeekNoRemoveAndFilters) {
    HWND child = CreateWindowExW(0, LogClass(), TEXT("c"), WS_CHILD | WS_VISIBLE, 0, 0, 10, 10, m_top, nullptr,
                                 GetModuleHandleW(nullptr), nullptr);
    DrainMessages();
    // Three queued messages: one for the top window, one for the child, and one thread message
    // with no window.
    PostMessageW(m_top, WM_USER + 1, 0, 0);
    PostMessageW(child, WM_USER + 2, 0, 0);
    PostThreadMessageW(GetCurrentThreadId(), WM_USER + 3, 0, 0);
    MSG m;
    // Two PM_NOREMOVE peeks return the same first message, showing that nothing was taken.
    ASSERT_TRUE(PeekMessageW(&m, nullptr, 0, 0, PM_NOREMOVE));
    EXPECT_EQ(m.message, static_cast<UINT>(WM_USER + 1));
    ASSERT_TRUE(PeekMessageW(&m, nullptr, 0, 0, PM_NOREMOVE));
    EXPECT_EQ(m.message, static_cast<UINT>(WM_USER + 1));
    // Range filter skips the first.
    ASSERT_TRUE(PeekMessageW(&m, nullptr, WM_USER + 2, WM_USER + 3, PM_REMOVE));
    EXPECT_EQ(m.message, static_cast<UINT>(WM_USER + 2));
    // A window filter takes only that window's messages (and its children's); -1 takes
    // only thread messages.
    ASSERT_TRUE(PeekMessageW(&m, reinterpret_cast<HWND>(static_cast<INT_PTR>(-1)), 0, 0, PM_REMOVE));
    EXPECT_EQ(m.message, static_cast<UINT>(WM_USER + 3));
    EXPECT_EQ(m.hwnd, nullptr);
    // The child's only message was already taken, so nothing matches it now. The top window's
    // WM_USER+1 is still queued.
    ASSERT_TRUE(PeekMessageW(&m, child, 0, 0, PM_NOREMOVE) == FALSE);
    ASSERT_TRUE(PeekMessageW(&m, m_top, 0, 0, PM_REMOVE));
    EXPECT_EQ(m.message, static_cast<UINT>(WM_USER + 1));
}

TEST_F(Messages_, SendMessageIsADirectAndReentrantCall) {
    int depth = 0;
    int maxDepth = 0;
    SetOverride([&](HWND h, UINT msg, WPARAM w, LPARAM, LRESULT& r) {
        if (msg != WM_USER) {
            return false;
        }
        ++depth;
        maxDepth = std::max(maxDepth, depth);
        // Worked example: wParam 3 recurses through 2 and 1 down to 0, which returns 100. Each
        // level adds 1, giving 103, with four handler frames active at the deepest point.
        r = w == 0 ? 100 : SendMessageW(h, WM_USER, w - 1, 0) + 1;
        --depth;
        return true;
    });
    EXPECT_EQ(SendMessageW(m_top, WM_USER, 3, 0), 103);
    EXPECT_EQ(maxDepth, 4);
    MSG m;
    EXPECT_FALSE(PeekMessageW(&m, nullptr, WM_USER, WM_USER, PM_REMOVE));  // nothing was queued
}

TEST_F(Messages_, DestroyFromInsideItsOwnHandlerIsSafe) {
    SetOverride([&](HWND h, UINT msg, WPARAM, LPARAM, LRESULT& r) {
        if (msg != WM_USER) {
            return false;
        }
        DestroyWindow(h);
        // Returning 2 shows the window was already gone by the time its own handler returned.
        r = IsWindow(h) ? 1 : 2;
        return true;
    });
    EXPECT_EQ(SendMessageW(m_top, WM_USER, 0, 0), 2);
    EXPECT_FALSE(IsWindow(m_top));
}

TEST_F(Messages_, PostedMessagesOfADestroyedWindowAreDropped) {
    PostMessageW(m_top, WM_USER, 0, 0);
    // The WM_USER queued for the window must not survive its destruction.
    DestroyWindow(m_top);
    MSG m;
    EXPECT_FALSE(PeekMessageW(&m, nullptr, WM_USER, WM_USER, PM_REMOVE));
}

// A thread's queue holds a bounded number of posted messages: past it, posting fails with
// ERROR_NOT_ENOUGH_QUOTA, and taking one message out makes room for one more.
TEST_F(Messages_, PostingStopsAtTheQueueQuota) {
    constexpr int kQuota = 10000;
    // Each post carries its index in wParam, so the message taken out later can be identified as
    // the oldest.
    for (int i = 0; i < kQuota; ++i) {
        ASSERT_TRUE(PostMessageW(m_top, WM_USER, static_cast<WPARAM>(i), 0)) << "post " << i;
    }
    // The last error is cleared so that the value read afterwards comes from this over-quota post
    // only.
    SetLastError(0);
    const BOOL overQuota = PostMessageW(m_top, WM_USER, 0, 0);
    const DWORD error = GetLastError();
    // Thread messages go to the same queue and are expected to hit the same limit.
    const BOOL threadOverQuota = PostThreadMessageW(GetCurrentThreadId(), WM_USER, 0, 0);
    MSG m;
    // The oldest message, wParam 0, comes out first, and removing it frees exactly one slot for
    // the next post.
    EXPECT_TRUE(PeekMessageW(&m, nullptr, WM_USER, WM_USER, PM_REMOVE));
    EXPECT_EQ(m.wParam, 0u);
    EXPECT_TRUE(PostMessageW(m_top, WM_USER, 1, 0));
    // The queue is emptied before the checks, so a failed expectation or a skip still leaves no
    // posted messages behind.
    while (PeekMessageW(&m, nullptr, WM_USER, WM_USER, PM_REMOVE)) {
    }
    if (overQuota && RunningOnWine()) {
        GTEST_SKIP() << "Wine sets no quota on posted messages";
    }
    EXPECT_FALSE(overQuota);
    EXPECT_EQ(error, static_cast<DWORD>(ERROR_NOT_ENOUGH_QUOTA));
    EXPECT_FALSE(threadOverQuota);
}

TEST_F(Messages_, TranslateMessagePostsCharForKeyDown) {
    MSG key{};
    key.hwnd = m_top;
    key.message = WM_KEYDOWN;
    key.wParam = 'A';
    // An lParam of 1 is a single key press with a repeat count of one. With no Shift key the
    // character produced is lowercase 'a'.
    key.lParam = 1;
    EXPECT_TRUE(TranslateMessage(&key));
    MSG m;
    ASSERT_TRUE(PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(m.message, static_cast<UINT>(WM_CHAR));
    EXPECT_EQ(m.wParam, static_cast<WPARAM>(u'a'));
    key.message = WM_KEYUP;
    // WM_KEYUP is accepted but posts no WM_CHAR. A non-key message such as WM_USER is not
    // translated at all.
    EXPECT_TRUE(TranslateMessage(&key));
    EXPECT_FALSE(PeekMessageW(&m, nullptr, WM_CHAR, WM_CHAR, PM_REMOVE));
    key.message = WM_USER;
    EXPECT_FALSE(TranslateMessage(&key));
}

// ---- Timers -----------------------------------------------------------------------------

int g_procCalls = 0;
// Counts only WM_TIMER calls, in a global that the thread-timer test resets before use.
VOID CALLBACK CountingProc(HWND, UINT msg, UINT_PTR, DWORD) {
    if (msg == WM_TIMER) {
        ++g_procCalls;
    }
}

TEST_F(Messages_, WindowTimerTicksAtItsPeriod) {
    // SetTimer on a window returns the id it was given.
    ASSERT_EQ(SetTimer(m_top, 5, 100, nullptr), 5u);
    PumpFor(1050);
    const int ticks = Count(m_top, WM_TIMER);
    // At a 100 ms period, 1050 ms allows at most 10 ticks; one tick may arrive late.
    EXPECT_GE(ticks, 9);
    EXPECT_LE(ticks, 10);
    for (const Logged& l : Log()) {
        if (l.msg == WM_TIMER) {
            EXPECT_EQ(l.wParam, 5u);
        }
    }
}

TEST_F(Messages_, SettingTheSameIdReplacesTheTimer) {
    SetTimer(m_top, 1, 50, nullptr);
    // Reusing id 1 replaces the 50 ms period with 400 ms, so 1000 ms gives 2 ticks. If the first
    // timer were kept there would be far more.
    SetTimer(m_top, 1, 400, nullptr);
    PumpFor(1000);
    EXPECT_EQ(Count(m_top, WM_TIMER), 2);
}

TEST_F(Messages_, KillTimerStopsItAndFailsTheSecondTime) {
    SetTimer(m_top, 1, 50, nullptr);
    PumpFor(120);
    EXPECT_GE(Count(m_top, WM_TIMER), 1);
    EXPECT_TRUE(KillTimer(m_top, 1));
    // The second KillTimer fails because the timer no longer exists.
    EXPECT_FALSE(KillTimer(m_top, 1));
    Log().clear();
    PumpFor(300);
    EXPECT_EQ(Count(m_top, WM_TIMER), 0);
}

TEST_F(Messages_, PeriodBelowTheMinimumIsRaisedToIt) {
    SetTimer(m_top, 1, 1, nullptr);
    PumpFor(100);
    // A 1 ms period raised to USER_TIMER_MINIMUM gives at most 100 / USER_TIMER_MINIMUM ticks in
    // 100 ms.
    EXPECT_LE(Count(m_top, WM_TIMER), 100 / USER_TIMER_MINIMUM);
    // A slow machine (these tests also run on an emulated 32-bit PC) delivers a few fewer
    // in the time; a period raised well past the minimum would give fewer still.
    EXPECT_GE(Count(m_top, WM_TIMER), 100 / USER_TIMER_MINIMUM / 2);
}

TEST_F(Messages_, TimersOfADestroyedWindowAreGone) {
    SetTimer(m_top, 3, 10, nullptr);
    DestroyWindow(m_top);
    // The timer went with its window, so killing it afterwards fails.
    EXPECT_FALSE(KillTimer(m_top, 3));
}

TEST_F(Messages_, ThreadTimerCallsItsProcedureThroughDispatch) {
    g_procCalls = 0;
    // With no window and id 0, SetTimer returns its own nonzero id, which is the one KillTimer
    // needs.
    const UINT_PTR id = SetTimer(nullptr, 0, 100, CountingProc);
    ASSERT_NE(id, 0u);
    PumpFor(350);
    // A 100 ms period over 350 ms gives three procedure calls, each through DispatchMessageW
    // inside the pump.
    EXPECT_EQ(g_procCalls, 3);
    EXPECT_TRUE(KillTimer(nullptr, id));
}

TEST_F(Messages_, ForgedTimerMessageDoesNotCallAnUnknownProcedure) {
    MSG m{};
    m.hwnd = m_top;
    m.message = WM_TIMER;
    m.wParam = 1;
    m.lParam = 0x1234;  // not a timer procedure
    if (RunningOnWine()) {
        GTEST_SKIP() << "Wine drops a WM_TIMER whose lParam is no registered timer procedure; our layer hands "
                        "it to the window procedure.";
    }
    Log().clear();
    // lParam names no registered timer procedure, so the message is expected to reach the window
    // procedure instead of being called through 0x1234.
    DispatchMessageW(&m);
    EXPECT_TRUE(Received(m_top, WM_TIMER));  // it goes to the window instead
}

TEST_F(Messages_, TickCountAdvancesWithTheLoop) {
    const DWORD before = GetTickCount();
    PumpFor(500);
    const DWORD after = GetTickCount();
    // Unsigned subtraction keeps the elapsed time right even if the tick count wraps between the
    // two reads.
    EXPECT_GE(after - before, 500u);
}

}  // namespace
