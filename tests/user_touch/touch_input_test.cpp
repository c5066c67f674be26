// RegisterTouchWindow, WM_TOUCH delivery and the touch-input handles: what a window
// gets, what the handle functions accept and refuse, and that no handle outlives its
// message or its window.
#include <windows.h>

#include "user/touch/input.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace {

// What the window procedure does with a WM_TOUCH it gets.
enum class OnTouch { Keep, Close, PassOn };

// One WM_TOUCH as the window procedure saw it: the count word and the handle to its records.
struct Seen {
    WPARAM wParam;
    HTOUCHINPUT input;
};

// Globals, because TouchProc is a plain function; SetUp resets both before each test.
OnTouch g_mode = OnTouch::Keep;
std::vector<Seen> g_seen;

// Keep returns 0 and leaves the handle open for the test to read and close. Close closes it inside
// the procedure. PassOn hands the message to DefWindowProcW, which closes the handle, as
// DefWindowProcClosesWhatTheProcedureLeftOpen expects.
LRESULT CALLBACK TouchProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_TOUCH) {
        const auto input = reinterpret_cast<HTOUCHINPUT>(lParam);
        g_seen.push_back({wParam, input});
        if (g_mode == OnTouch::Close) {
            CloseTouchInputHandle(input);
            return 0;
        }
        if (g_mode == OnTouch::Keep) {
            return 0;
        }
    }
    return DefWindowProcW(hwnd, msg, wParam, lParam);
}

// dwTime is a fixed value, so a round trip through the handle can compare it along with the other
// fields.
TOUCHINPUT Record(DWORD id, LONG x, LONG y, DWORD flags) {
    TOUCHINPUT r{};
    r.dwID = id;
    r.x = x;
    r.y = y;
    r.dwFlags = flags;
    r.dwTime = 1234;
    return r;
}

class TouchInputTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The class is registered once for the whole program; the static keeps its atom, so later
        // tests do not register it a second time.
        static const ATOM atom = [] {
            WNDCLASSW wc{};
            wc.lpfnWndProc = TouchProc;
            wc.lpszClassName = u"MirelTouchTest";
            return RegisterClassW(&wc);
        }();
        ASSERT_NE(atom, 0);
        g_mode = OnTouch::Keep;
        g_seen.clear();
        m_hwnd = CreateWindowExW(0, u"MirelTouchTest", u"touch", WS_POPUP, 10, 20, 200, 100, nullptr, nullptr, nullptr,
                                 nullptr);
        ASSERT_NE(m_hwnd, nullptr);
        // The handles already open when the test starts; tests compare the open-handle count with
        // this base.
        m_base = winapi::OpenTouchHandleCount();
    }
    void TearDown() override {
        if (IsWindow(m_hwnd)) {
            DestroyWindow(m_hwnd);
        }
        // Draining first lets any WM_TOUCH still queued be dispatched before the count of open
        // handles is checked.
        DrainMessages();
        EXPECT_EQ(winapi::OpenTouchHandleCount(), 0u) << "a handle leaked";
    }

    static void DrainMessages() {
        MSG msg{};
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            DispatchMessageW(&msg);
        }
    }

    // Delivers a batch and dispatches what it posted; returns the handle the window got.
    HTOUCHINPUT DeliverAndDispatch(std::vector<TOUCHINPUT> records) {
        const std::size_t before = g_seen.size();
        EXPECT_TRUE(winapi::DeliverTouchBatch(m_hwnd, std::move(records)));
        DrainMessages();
        EXPECT_EQ(g_seen.size(), before + 1);
        // A null result means no message arrived; the caller's ASSERT_NE then stops the test.
        return g_seen.size() > before ? g_seen.back().input : nullptr;
    }

    HWND m_hwnd = nullptr;
    std::size_t m_base = 0;
};

struct RegisterCase {
    const char* what;
    // The forged handle is an arbitrary pointer value.
    int window;  // 0: the test window, 1: null, 2: a forged handle
    ULONG flags;
    BOOL result;
    DWORD error;
};

TEST_F(TouchInputTest, RegisterTouchWindowValidatesWindowAndFlags) {
    const RegisterCase cases[] = {
        {"no flags", 0, 0, TRUE, 0},
        {"fine touch and palms", 0, TWF_FINETOUCH | TWF_WANTPALM, TRUE, 0},
        {"an unknown flag", 0, 0x4, FALSE, ERROR_INVALID_PARAMETER},
        {"null window", 1, 0, FALSE, ERROR_INVALID_WINDOW_HANDLE},
        {"forged window", 2, 0, FALSE, ERROR_INVALID_WINDOW_HANDLE},
    };
    for (const auto& c : cases) {
        HWND target = c.window == 0 ? m_hwnd : c.window == 1 ? nullptr : reinterpret_cast<HWND>(0x7777);
        // Each case starts unregistered. Whatever the target, it is the test window that is
        // queried after the call, so a failed call must leave it unregistered.
        UnregisterTouchWindow(m_hwnd);
        SetLastError(0);
        EXPECT_EQ(RegisterTouchWindow(target, c.flags), c.result) << c.what;
        if (!c.result) {
            EXPECT_EQ(GetLastError(), c.error) << c.what;
        }
        // The value is there to be overwritten: when the window is not registered, the call is
        // expected to set the flags to zero.
        ULONG flags = 0xDEAD;
        EXPECT_EQ(IsTouchWindow(m_hwnd, &flags), c.result && c.window == 0) << c.what;
        EXPECT_EQ(flags, c.result && c.window == 0 ? c.flags : 0u) << c.what;
    }
    // Registering again changes the flags; unregistering twice is fine.
    ASSERT_TRUE(RegisterTouchWindow(m_hwnd, TWF_WANTPALM));
    ASSERT_TRUE(RegisterTouchWindow(m_hwnd, 0));
    ULONG flags = 0xDEAD;
    EXPECT_TRUE(IsTouchWindow(m_hwnd, &flags));
    EXPECT_EQ(flags, 0u);
    EXPECT_TRUE(UnregisterTouchWindow(m_hwnd));
    EXPECT_TRUE(UnregisterTouchWindow(m_hwnd));
    EXPECT_FALSE(IsTouchWindow(m_hwnd, nullptr));
    SetLastError(0);
    // A null window is refused with the same error that RegisterTouchWindow gives.
    EXPECT_FALSE(UnregisterTouchWindow(nullptr));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_WINDOW_HANDLE));
}

TEST_F(TouchInputTest, AWindowNotRegisteredGetsNoTouch) {
    // Delivery fails both before registration and after unregistering, and neither attempt posts a
    // message or opens a handle.
    EXPECT_FALSE(winapi::DeliverTouchBatch(m_hwnd, {Record(1, 100, 200, TOUCHEVENTF_DOWN)}));
    ASSERT_TRUE(RegisterTouchWindow(m_hwnd, 0));
    ASSERT_TRUE(UnregisterTouchWindow(m_hwnd));
    EXPECT_FALSE(winapi::DeliverTouchBatch(m_hwnd, {Record(1, 100, 200, TOUCHEVENTF_DOWN)}));
    DrainMessages();
    EXPECT_TRUE(g_seen.empty());
    EXPECT_EQ(winapi::OpenTouchHandleCount(), m_base);
}

TEST_F(TouchInputTest, WmTouchCarriesTheCountAndAHandleToTheRecords) {
    ASSERT_TRUE(RegisterTouchWindow(m_hwnd, 0));
    // The records carry negative and large coordinates, and the round trip must return them
    // unchanged.
    const std::vector<TOUCHINPUT> records = {
        Record(1, 100, 200, TOUCHEVENTF_DOWN | TOUCHEVENTF_PRIMARY),
        Record(2, -150, 999, TOUCHEVENTF_MOVE),
        Record(3, 5, 6, TOUCHEVENTF_UP),
    };
    const HTOUCHINPUT input = DeliverAndDispatch(records);
    ASSERT_NE(input, nullptr);
    // The record count is in the low word of wParam; the high word stays zero.
    EXPECT_EQ(LOWORD(g_seen.back().wParam), 3);
    EXPECT_EQ(HIWORD(g_seen.back().wParam), 0);
    // Reading does not close; it can be read again.
    for (int round = 0; round < 2; ++round) {
        TOUCHINPUT got[3] = {};
        ASSERT_TRUE(GetTouchInputInfo(input, 3, got, sizeof(TOUCHINPUT)));
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(got[i].dwID, records[i].dwID);
            EXPECT_EQ(got[i].x, records[i].x);
            EXPECT_EQ(got[i].y, records[i].y);
            EXPECT_EQ(got[i].dwFlags, records[i].dwFlags);
            EXPECT_EQ(got[i].dwTime, records[i].dwTime);
        }
    }
    EXPECT_TRUE(CloseTouchInputHandle(input));
    EXPECT_EQ(winapi::OpenTouchHandleCount(), m_base);
}

TEST_F(TouchInputTest, BuffersShorterOrLongerThanTheBatch) {
    ASSERT_TRUE(RegisterTouchWindow(m_hwnd, 0));
    std::vector<TOUCHINPUT> records;
    for (DWORD i = 0; i < 5; ++i) {
        records.push_back(Record(i + 1, static_cast<LONG>(i), 0, TOUCHEVENTF_MOVE));
    }
    const HTOUCHINPUT input = DeliverAndDispatch(records);
    const TOUCHINPUT sentinel = Record(0xABCD, -1, -1, 0);

    // The buffer has one more record than is asked for, filled with the sentinel, so a write past
    // the count would show in its last element.
    std::vector<TOUCHINPUT> shortBuffer(3, sentinel);
    ASSERT_TRUE(GetTouchInputInfo(input, 2, shortBuffer.data(), sizeof(TOUCHINPUT)));
    EXPECT_EQ(shortBuffer[0].dwID, 1u);
    EXPECT_EQ(shortBuffer[1].dwID, 2u);
    EXPECT_EQ(shortBuffer[2].dwID, 0xABCDu) << "written past the count it was given";

    // Asking for more records than the batch holds is refused, and nothing is written:
    // the caller must not take the tail of its buffer for records.
    std::vector<TOUCHINPUT> longBuffer(8, sentinel);
    SetLastError(0);
    // The batch holds 5 records, so asking for 6 fails.
    EXPECT_FALSE(GetTouchInputInfo(input, 6, longBuffer.data(), sizeof(TOUCHINPUT)));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
    for (const TOUCHINPUT& r : longBuffer) {
        EXPECT_EQ(r.dwID, 0xABCDu);
    }
    // The exact count is fine, and the failed call left the handle open.
    ASSERT_TRUE(GetTouchInputInfo(input, 5, longBuffer.data(), sizeof(TOUCHINPUT)));
    EXPECT_EQ(longBuffer[4].dwID, 5u);
    EXPECT_EQ(longBuffer[5].dwID, 0xABCDu);
    EXPECT_TRUE(CloseTouchInputHandle(input));
}

enum class HandleKind { Live, Closed, Forged, Null, Foreign };

struct HandleCase {
    const char* what;
    HandleKind kind;
    UINT count;
    bool buffer;
    int size;
    BOOL result;
    DWORD error;
};

TEST_F(TouchInputTest, GetTouchInputInfoAndCloseValidateTheirArguments) {
    // Each case gets its own live handle; the case decides whether that handle is closed first,
    // altered or replaced before GetTouchInputInfo is called.
    constexpr int kSize = sizeof(TOUCHINPUT);
    const HandleCase cases[] = {
        {"live", HandleKind::Live, 1, true, kSize, TRUE, 0},
        {"closed", HandleKind::Closed, 1, true, kSize, FALSE, ERROR_INVALID_HANDLE},
        {"forged", HandleKind::Forged, 1, true, kSize, FALSE, ERROR_INVALID_HANDLE},
        {"null", HandleKind::Null, 1, true, kSize, FALSE, ERROR_INVALID_HANDLE},
        {"another thread's", HandleKind::Foreign, 1, true, kSize, FALSE, ERROR_INVALID_HANDLE},
        {"record size of the 32-bit build", HandleKind::Live, 1, true, 40 + (kSize == 40 ? 8 : 0), FALSE,
         ERROR_INVALID_PARAMETER},
        {"record size 0", HandleKind::Live, 1, true, 0, FALSE, ERROR_INVALID_PARAMETER},
        {"record size negative", HandleKind::Live, 1, true, -kSize, FALSE, ERROR_INVALID_PARAMETER},
        {"count 0", HandleKind::Live, 0, true, kSize, FALSE, ERROR_INVALID_PARAMETER},
        {"no buffer", HandleKind::Live, 1, false, kSize, FALSE, ERROR_INVALID_PARAMETER},
        {"closed and a wrong size", HandleKind::Closed, 1, true, 1, FALSE, ERROR_INVALID_HANDLE},
    };
    ASSERT_TRUE(RegisterTouchWindow(m_hwnd, 0));
    for (const auto& c : cases) {
        const HTOUCHINPUT live = DeliverAndDispatch({Record(7, 1, 2, TOUCHEVENTF_DOWN)});
        HTOUCHINPUT input = live;
        if (c.kind == HandleKind::Closed) {
            ASSERT_TRUE(CloseTouchInputHandle(live));
        } else if (c.kind == HandleKind::Forged) {
            // The live handle plus one: the altered value must be refused.
            input = reinterpret_cast<HTOUCHINPUT>(reinterpret_cast<std::uintptr_t>(live) + 1);
        } else if (c.kind == HandleKind::Null) {
            input = nullptr;
        }
        TOUCHINPUT buffer[2] = {};
        auto call = [&] {
            SetLastError(0);
            const BOOL r = GetTouchInputInfo(input, c.count, c.buffer ? buffer : nullptr, c.size);
            return std::make_pair(r, GetLastError());
        };
        std::pair<BOOL, DWORD> got;
        // A handle is good only on the thread that received it, so the same call made from a new
        // thread must fail.
        if (c.kind == HandleKind::Foreign) {
            std::thread other([&] { got = call(); });
            other.join();
        } else {
            got = call();
        }
        EXPECT_EQ(got.first, c.result) << c.what;
        if (!c.result) {
            EXPECT_EQ(got.second, c.error) << c.what;
        } else {
            EXPECT_EQ(buffer[0].dwID, 7u) << c.what;
        }
        // Closing follows the same rules about the handle; a failed read leaves a good
        // handle open.
        if (c.kind == HandleKind::Foreign) {
            BOOL closed = TRUE;
            DWORD error = 0;
            std::thread other([&] {
                closed = CloseTouchInputHandle(input);
                error = GetLastError();
            });
            other.join();
            EXPECT_FALSE(closed);
            EXPECT_EQ(error, static_cast<DWORD>(ERROR_INVALID_HANDLE));
        } else if (c.kind != HandleKind::Live) {
            SetLastError(0);
            EXPECT_FALSE(CloseTouchInputHandle(input)) << c.what;
            EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE)) << c.what;
        }
        // For the closed, forged, null and foreign cases the live handle is still open, and
        // closing it here must succeed; closing it a second time must then fail in every case.
        if (c.kind != HandleKind::Closed) {
            EXPECT_TRUE(CloseTouchInputHandle(live)) << c.what;
        }
        EXPECT_FALSE(CloseTouchInputHandle(live)) << c.what << ": closed twice";
    }
}

TEST_F(TouchInputTest, DefWindowProcClosesWhatTheProcedureLeftOpen) {
    ASSERT_TRUE(RegisterTouchWindow(m_hwnd, 0));
    g_mode = OnTouch::PassOn;
    // DefWindowProcW closes the handle, so the count is back to the base, and a later read finds
    // the handle invalid.
    const HTOUCHINPUT input = DeliverAndDispatch({Record(1, 0, 0, TOUCHEVENTF_DOWN)});
    EXPECT_EQ(winapi::OpenTouchHandleCount(), m_base);
    TOUCHINPUT r{};
    EXPECT_FALSE(GetTouchInputInfo(input, 1, &r, sizeof r));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
}

TEST_F(TouchInputTest, DestroyingTheWindowReleasesItsHandlesAndRegistration) {
    ASSERT_TRUE(RegisterTouchWindow(m_hwnd, 0));
    // One batch read and kept, one still waiting in the queue.
    const HTOUCHINPUT kept = DeliverAndDispatch({Record(1, 0, 0, TOUCHEVENTF_DOWN)});
    // This batch is left in the queue, undispatched, so two handles are open: one kept by the
    // procedure and one still in the queue.
    ASSERT_TRUE(winapi::DeliverTouchBatch(m_hwnd, {Record(1, 1, 1, TOUCHEVENTF_MOVE)}));
    EXPECT_EQ(winapi::OpenTouchHandleCount(), m_base + 2);
    // Destroying the window closes both handles and removes its registration; the kept handle can
    // no longer be closed, and a delivery to the destroyed window fails.
    ASSERT_TRUE(DestroyWindow(m_hwnd));
    EXPECT_EQ(winapi::OpenTouchHandleCount(), m_base);
    EXPECT_FALSE(IsTouchWindow(m_hwnd, nullptr));
    EXPECT_FALSE(CloseTouchInputHandle(kept));
    EXPECT_FALSE(winapi::DeliverTouchBatch(m_hwnd, {Record(1, 1, 1, TOUCHEVENTF_MOVE)}));
}

// A window procedure that keeps every handle: the window never has more than the bound
// open, what comes meanwhile is held and merged, and once handles are closed the held
// records arrive as one batch that still carries the landing and the lift of every
// contact the window saw.
TEST_F(TouchInputTest, AWindowAtTheHandleBoundLosesNoLandingOrLift) {
    ASSERT_TRUE(RegisterTouchWindow(m_hwnd, 0));
    const std::size_t bound = winapi::kMaxOpenTouchHandlesPerWindow;
    // One landing and bound + 499 moves of contact 1; only `bound` of them can have handles open,
    // and the rest are held.
    ASSERT_TRUE(winapi::DeliverTouchBatch(m_hwnd, {Record(1, 0, 0, TOUCHEVENTF_DOWN)}));
    for (std::size_t i = 1; i < bound + 500; ++i) {
        ASSERT_TRUE(winapi::DeliverTouchBatch(m_hwnd, {Record(1, static_cast<LONG>(i), 0, TOUCHEVENTF_MOVE)}));
    }
    // Contact 2 lands and moves while held; contact 3 lands and lifts while held; the
    // window's contact 1 lifts.
    ASSERT_TRUE(
        winapi::DeliverTouchBatch(m_hwnd, {Record(2, 50, 50, TOUCHEVENTF_DOWN), Record(3, 7, 7, TOUCHEVENTF_DOWN)}));
    ASSERT_TRUE(
        winapi::DeliverTouchBatch(m_hwnd, {Record(2, 60, 60, TOUCHEVENTF_MOVE), Record(3, 7, 7, TOUCHEVENTF_UP)}));
    ASSERT_TRUE(winapi::DeliverTouchBatch(m_hwnd, {Record(1, 999, 9, TOUCHEVENTF_UP)}));
    // A caller that invents a flood of contacts cannot make the held records grow
    // without bound either.
    for (DWORD id = 100; id < 100 + 3 * winapi::kMaxHeldTouchRecords; ++id) {
        ASSERT_TRUE(winapi::DeliverTouchBatch(m_hwnd, {Record(id, 1, 1, TOUCHEVENTF_MOVE)}));
    }
    DrainMessages();
    // With no handle closed, exactly `bound` messages were dispatched and `bound` handles are
    // open.
    EXPECT_EQ(winapi::OpenTouchHandleCount(), m_base + bound);
    ASSERT_EQ(g_seen.size(), bound);

    for (const Seen& s : g_seen) {
        ASSERT_TRUE(CloseTouchInputHandle(s.input));
    }
    g_seen.clear();
    // Once every handle is closed, flushing posts the held records as a single batch.
    EXPECT_TRUE(winapi::FlushHeldTouchBatches());
    DrainMessages();
    ASSERT_EQ(g_seen.size(), 1u);
    const UINT count = LOWORD(g_seen[0].wParam);
    EXPECT_LE(count, winapi::kMaxHeldTouchRecords);
    std::vector<TOUCHINPUT> held(count);
    ASSERT_TRUE(GetTouchInputInfo(g_seen[0].input, count, held.data(), sizeof(TOUCHINPUT)));
    std::vector<TOUCHINPUT> mine;
    for (const TOUCHINPUT& r : held) {
        // IDs of 100 and above belong to the flood; only contacts 1, 2 and 3 are checked.
        if (r.dwID < 100) {
            mine.push_back(r);
        }
    }
    // Contact 3 landed and lifted while held, so it leaves no record. Contact 1's held moves end
    // in its lift at x 999, and contact 2's landing and move merge into one landing at x 60.
    ASSERT_EQ(mine.size(), 2u);
    EXPECT_EQ(mine[0].dwID, 1u);
    EXPECT_EQ(mine[0].dwFlags, static_cast<DWORD>(TOUCHEVENTF_UP));
    EXPECT_EQ(mine[0].x, 999);
    EXPECT_EQ(mine[1].dwID, 2u);
    EXPECT_EQ(mine[1].dwFlags, static_cast<DWORD>(TOUCHEVENTF_DOWN)) << "the landing of contact 2 was lost";
    EXPECT_EQ(mine[1].x, 60) << "the held landing should be at the contact's latest position";
    EXPECT_TRUE(CloseTouchInputHandle(g_seen[0].input));
    EXPECT_FALSE(winapi::FlushHeldTouchBatches()) << "nothing is left to flush";
}

TEST_F(TouchInputTest, EmptyAndHugeBatches) {
    ASSERT_TRUE(RegisterTouchWindow(m_hwnd, 0));
    g_mode = OnTouch::Close;
    // An empty batch is accepted but posts no message.
    EXPECT_TRUE(winapi::DeliverTouchBatch(m_hwnd, {}));
    DrainMessages();
    EXPECT_TRUE(g_seen.empty()) << "an empty batch posts nothing";

    // More records than a word can count: several messages, in order, none lost.
    std::vector<TOUCHINPUT> records(70000);
    for (std::size_t i = 0; i < records.size(); ++i) {
        records[i] = Record(static_cast<DWORD>(i), static_cast<LONG>(i), 0, TOUCHEVENTF_MOVE);
    }
    ASSERT_TRUE(winapi::DeliverTouchBatch(m_hwnd, records));
    // Both messages are still queued; switching to Keep before they are dispatched keeps both
    // handles open so the test can read them.
    g_mode = OnTouch::Keep;
    DrainMessages();
    ASSERT_EQ(g_seen.size(), 2u);
    EXPECT_EQ(LOWORD(g_seen[0].wParam), 65535);
    EXPECT_EQ(LOWORD(g_seen[1].wParam), 70000 - 65535);
    TOUCHINPUT first{};
    ASSERT_TRUE(GetTouchInputInfo(g_seen[1].input, 1, &first, sizeof first));
    EXPECT_EQ(first.dwID, 65535u);
    EXPECT_TRUE(CloseTouchInputHandle(g_seen[0].input));
    EXPECT_TRUE(CloseTouchInputHandle(g_seen[1].input));
}

}  // namespace
