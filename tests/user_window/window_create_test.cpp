// Creating and destroying windows: message order, the window tree, classes, longs.
#include <windows.h>

#include <gtest/gtest.h>

#include "msg_log.h"
#include "win_test_env.h"

using namespace wintest;

namespace {

// SetUp clears the log and the override, so Messages sees only this test's windows. TearDown
// clears the override before ResetEnvironment destroys the windows, so their teardown runs through
// DefWindowProcW alone.
class WindowCreate : public ::testing::Test {
protected:
    void SetUp() override {
        ResetEnvironment();
        Log().clear();
        SetOverride(nullptr);
    }
    void TearDown() override {
        SetOverride(nullptr);
        ResetEnvironment();
    }
    // Top defaults to a hidden overlapped 300x200 window at (100,100). Child passes id as hMenu,
    // which for a WS_CHILD window is its control ID.
    HWND Top(DWORD style = WS_OVERLAPPEDWINDOW, int x = 100, int y = 100, int w = 300, int h = 200) {
        return CreateWindowExW(0, LogClass(), TEXT("top"), style, x, y, w, h, nullptr, nullptr,
                               GetModuleHandleW(nullptr), nullptr);
    }
    HWND Child(HWND parent, int id, DWORD style = WS_CHILD | WS_VISIBLE, int x = 10, int y = 10, int w = 50,
               int h = 20) {
        return CreateWindowExW(0, LogClass(), TEXT("child"), style, x, y, w, h, parent,
                               reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), GetModuleHandleW(nullptr), nullptr);
    }
};

// The messages whose relative order the lifecycle checks compare. Messages drops everything else,
// such as WM_NCCALCSIZE.
const std::vector<UINT> kLifecycle = {WM_NCCREATE,   WM_CREATE,  WM_SIZE,     WM_MOVE,
                                      WM_SHOWWINDOW, WM_DESTROY, WM_NCDESTROY};

TEST_F(WindowCreate, HiddenTopLevelGetsCreationMessagesInOrder) {
    HWND h = Top();
    ASSERT_NE(h, nullptr);
    if (RunningOnWine()) {
        GTEST_SKIP() << "Wine holds back WM_SIZE and WM_MOVE of a hidden overlapped window until it is first "
                        "shown; our layer sends them from CreateWindowEx right after WM_CREATE.";
    }
    // WM_SHOWWINDOW is in the filter but not in the expected list: a window created hidden must
    // get none.
    EXPECT_EQ(Messages(h, {WM_NCCREATE, WM_NCCALCSIZE, WM_CREATE, WM_SIZE, WM_MOVE, WM_SHOWWINDOW}),
              (std::vector<UINT>{WM_NCCREATE, WM_NCCALCSIZE, WM_CREATE, WM_SIZE, WM_MOVE}));
    EXPECT_FALSE(IsWindowVisible(h));
}

TEST_F(WindowCreate, VisibleStyleShowsAfterCreateAndIsClearDuringCreate) {
    bool visibleDuringCreate = true;
    // Returning false lets DefWindowProcW still handle WM_CREATE; the override only samples the
    // style. WS_VISIBLE must be clear during creation and set only when the window is shown
    // afterwards.
    SetOverride([&](HWND hwnd, UINT msg, WPARAM, LPARAM, LRESULT&) {
        if (msg == WM_CREATE) {
            visibleDuringCreate = (GetWindowLongW(hwnd, GWL_STYLE) & WS_VISIBLE) != 0;
        }
        return false;
    });
    HWND h = Top(WS_OVERLAPPEDWINDOW | WS_VISIBLE);
    ASSERT_NE(h, nullptr);
    EXPECT_FALSE(visibleDuringCreate);
    EXPECT_TRUE(IsWindowVisible(h));
    if (RunningOnWine()) {
        GTEST_SKIP() << "Wine sends WM_SHOWWINDOW before the first WM_SIZE and WM_MOVE of an overlapped window "
                        "created visible; our layer sends WM_SIZE and WM_MOVE first.";
    }
    EXPECT_EQ(Messages(h, kLifecycle), (std::vector<UINT>{WM_NCCREATE, WM_CREATE, WM_SIZE, WM_MOVE, WM_SHOWWINDOW}));
}

TEST_F(WindowCreate, CreateStructCarriesTheArguments) {
    CREATESTRUCTW seen{};
    int marker = 0;
    SetOverride([&](HWND, UINT msg, WPARAM, LPARAM lParam, LRESULT&) {
        if (msg == WM_CREATE) {
            seen = *reinterpret_cast<const CREATESTRUCTW*>(lParam);
        }
        return false;
    });
    // The last argument, &marker, must come back unchanged as lpCreateParams, and the other
    // CREATESTRUCTW fields must mirror the call.
    HWND h = CreateWindowExW(WS_EX_APPWINDOW, LogClass(), TEXT("Mirel"), WS_POPUP, 5, 6, 70, 80, nullptr, nullptr,
                             GetModuleHandleW(nullptr), &marker);
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(seen.lpCreateParams, &marker);
    EXPECT_EQ(seen.x, 5);
    EXPECT_EQ(seen.y, 6);
    EXPECT_EQ(seen.cx, 70);
    EXPECT_EQ(seen.cy, 80);
    EXPECT_EQ(seen.dwExStyle, static_cast<DWORD>(WS_EX_APPWINDOW));
    WCHAR text[16] = {};
    EXPECT_EQ(GetWindowTextW(h, text, 16), 5);
    EXPECT_EQ(std::u16string(reinterpret_cast<const char16_t*>(text)), u"Mirel");
}

TEST_F(WindowCreate, RefusalsInNcCreateAndCreateFail) {
    struct Case {
        UINT msg;
        LRESULT answer;
    };
    // WM_NCCREATE refuses with FALSE and WM_CREATE with -1. Either one makes CreateWindowExW
    // return nullptr.
    for (const Case c : {Case{WM_NCCREATE, FALSE}, Case{WM_CREATE, -1}}) {
        Log().clear();
        SetOverride([c](HWND, UINT msg, WPARAM, LPARAM, LRESULT& r) {
            if (msg != c.msg) {
                return false;
            }
            r = c.answer;
            return true;
        });
        HWND h = Top();
        EXPECT_EQ(h, nullptr) << c.msg;
        ASSERT_FALSE(Log().empty());
        // CreateWindowExW returned no handle, so the half-built window is taken from the first
        // entry of the log, which was cleared just before this row.
        HWND tried = Log().front().hwnd;
        EXPECT_FALSE(IsWindow(tried));
        EXPECT_TRUE(Received(tried, WM_NCDESTROY)) << c.msg;
        // GTEST_SKIP ends the whole test, but WM_CREATE is the last row, so no row is left
        // unchecked.
        if (c.msg == WM_CREATE && RunningOnWine()) {
            GTEST_SKIP() << "Wine tears down a window refused in WM_CREATE with WM_NCDESTROY alone, without "
                            "WM_DESTROY; our layer sends WM_DESTROY first.";
        }
        // Only a window that got past WM_NCCREATE hears WM_DESTROY.
        EXPECT_EQ(Received(tried, WM_DESTROY), c.msg == WM_CREATE);
    }
}

TEST_F(WindowCreate, DestroyOrderParentFirstThenChildrenForDestroyAndReverseForNcDestroy) {
    HWND top = Top();
    HWND a = Child(top, 1);
    HWND a1 = Child(a, 11);
    HWND b = Child(top, 2);
    Log().clear();
    ASSERT_TRUE(DestroyWindow(top));
    std::vector<std::pair<HWND, UINT>> order;
    for (const Logged& l : Log()) {
        if (l.msg == WM_DESTROY || l.msg == WM_NCDESTROY) {
            order.emplace_back(l.hwnd, l.msg);
        }
    }
    // WM_DESTROY runs parent first, then down through the children in creation order (top, a, a1,
    // b). WM_NCDESTROY runs children first, deepest first (a1 before a), and the parent last.
    const std::vector<std::pair<HWND, UINT>> expected = {
        {top, WM_DESTROY},  {a, WM_DESTROY},   {a1, WM_DESTROY},  {b, WM_DESTROY},
        {a1, WM_NCDESTROY}, {a, WM_NCDESTROY}, {b, WM_NCDESTROY}, {top, WM_NCDESTROY},
    };
    EXPECT_EQ(order, expected);
    for (HWND h : {top, a, a1, b}) {
        EXPECT_FALSE(IsWindow(h));
    }
    // A second DestroyWindow on a handle that is already gone must fail.
    EXPECT_FALSE(DestroyWindow(top));
    if (RunningOnWine()) {
        GTEST_SKIP() << "Wine fails DestroyWindow on a destroyed handle with ERROR_ACCESS_DENIED instead of "
                        "Windows' ERROR_INVALID_WINDOW_HANDLE.";
    }
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_WINDOW_HANDLE));
}

TEST_F(WindowCreate, DestroyingAChildFromTheParentsDestroyHandlerIsSafe) {
    HWND top = Top();
    HWND a = Child(top, 1);
    HWND b = Child(top, 2);
    // The override destroys a from inside top's WM_DESTROY, and b from inside a's, so windows
    // already being torn down are destroyed again re-entrantly. Each must still get exactly one
    // WM_DESTROY and one WM_NCDESTROY.
    SetOverride([&](HWND h, UINT msg, WPARAM, LPARAM, LRESULT&) {
        if (h == top && msg == WM_DESTROY) {
            DestroyWindow(a);
        }
        if (h == a && msg == WM_DESTROY) {
            DestroyWindow(b);
        }
        return false;
    });
    EXPECT_TRUE(DestroyWindow(top));
    for (HWND h : {top, a, b}) {
        EXPECT_FALSE(IsWindow(h));
        EXPECT_EQ(Count(h, WM_DESTROY), 1);
        EXPECT_EQ(Count(h, WM_NCDESTROY), 1);
    }
}

TEST_F(WindowCreate, OwnedWindowsAreDestroyedBeforeTheirOwner) {
    HWND owner = Top();
    // For a WS_POPUP, the hWndParent argument becomes the owner, not the parent, so GA_PARENT
    // reports the desktop.
    HWND owned = CreateWindowExW(0, LogClass(), TEXT("owned"), WS_POPUP, 0, 0, 10, 10, owner, nullptr,
                                 GetModuleHandleW(nullptr), nullptr);
    ASSERT_NE(owned, nullptr);
    EXPECT_EQ(GetWindow(owned, GW_OWNER), owner);
    EXPECT_EQ(GetParent(owned), owner);  // a popup's "parent" is its owner
    EXPECT_EQ(GetAncestor(owned, GA_PARENT), GetDesktopWindow());
    Log().clear();
    DestroyWindow(owner);
    EXPECT_FALSE(IsWindow(owned));
    ASSERT_FALSE(Log().empty());
    // The owned window is gone completely before the owner hears WM_DESTROY.
    bool ownedDone = false;
    // ownedDone is set at the owned window's WM_NCDESTROY. Any owner WM_DESTROY logged before that
    // point fails the expectation.
    for (const Logged& l : Log()) {
        if (l.hwnd == owned && l.msg == WM_NCDESTROY) {
            ownedDone = true;
        }
        if (l.hwnd == owner && l.msg == WM_DESTROY) {
            EXPECT_TRUE(ownedDone);
        }
    }
}

TEST_F(WindowCreate, ParentNotifyOnChildCreateAndDestroy) {
    HWND top = Top();
    HWND c = Child(top, 7);
    ASSERT_NE(c, nullptr);
    // Collects the wParam of each WM_PARENTNOTIFY sent to top: the low word is the event, the high
    // word is the child ID, 7 here.
    auto notices = [&] {
        std::vector<WPARAM> w;
        for (const Logged& l : Log()) {
            if (l.hwnd == top && l.msg == WM_PARENTNOTIFY) {
                w.push_back(l.wParam);
            }
        }
        return w;
    };
    EXPECT_EQ(notices(), (std::vector<WPARAM>{MAKEWPARAM(WM_CREATE, 7)}));
    DestroyWindow(c);
    EXPECT_EQ(notices(), (std::vector<WPARAM>{MAKEWPARAM(WM_CREATE, 7), MAKEWPARAM(WM_DESTROY, 7)}));
}

TEST_F(WindowCreate, ChildWithoutParentFails) {
    HWND h = CreateWindowExW(0, LogClass(), TEXT("x"), WS_CHILD, 0, 0, 1, 1, nullptr, nullptr,
                             GetModuleHandleW(nullptr), nullptr);
    EXPECT_EQ(h, nullptr);
    // A WS_CHILD window with no parent fails with ERROR_TLW_WITH_WSCHILD.
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_TLW_WITH_WSCHILD));
}

TEST_F(WindowCreate, TreeQueriesFollowCreationOrder) {
    HWND top = Top();
    HWND a = Child(top, 1);
    HWND b = Child(top, 2);
    HWND c = Child(top, 3);
    // Siblings are linked in creation order, and GW_HWNDFIRST and GW_HWNDLAST reach the ends from
    // any sibling.
    EXPECT_EQ(GetWindow(top, GW_CHILD), a);
    EXPECT_EQ(GetWindow(a, GW_HWNDNEXT), b);
    EXPECT_EQ(GetWindow(b, GW_HWNDNEXT), c);
    EXPECT_EQ(GetWindow(c, GW_HWNDNEXT), nullptr);
    EXPECT_EQ(GetWindow(c, GW_HWNDPREV), b);
    EXPECT_EQ(GetWindow(b, GW_HWNDFIRST), a);
    EXPECT_EQ(GetWindow(a, GW_HWNDLAST), c);
    EXPECT_EQ(GetParent(b), top);
    EXPECT_EQ(GetDlgItem(top, 2), b);
    EXPECT_EQ(GetDlgItem(top, 99), nullptr);
    EXPECT_EQ(GetDlgCtrlID(c), 3);
    EXPECT_TRUE(IsChild(top, b));
    EXPECT_FALSE(IsChild(b, top));
    EXPECT_EQ(GetAncestor(b, GA_ROOT), top);
    // Bringing a child to the top of the z-order makes it the first child.
    SetWindowPos(c, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    EXPECT_EQ(GetWindow(top, GW_CHILD), c);
}

TEST_F(WindowCreate, VisibilityFollowsAncestors) {
    HWND top = Top();
    HWND c = Child(top, 1);
    // The child has WS_VISIBLE set, but IsWindowVisible stays false while its parent is hidden.
    EXPECT_TRUE(GetWindowLongW(c, GWL_STYLE) & WS_VISIBLE);
    EXPECT_FALSE(IsWindowVisible(c));
    ShowWindow(top, SW_SHOW);
    EXPECT_TRUE(IsWindowVisible(c));
    // The first hide returns nonzero because c was visible. The second returns FALSE because it
    // was already hidden.
    EXPECT_FALSE(ShowWindow(c, SW_HIDE) == FALSE);  // returns the previous visibility
    EXPECT_FALSE(IsWindowVisible(c));
    EXPECT_FALSE(ShowWindow(c, SW_HIDE));
}

TEST_F(WindowCreate, EnableWindowSendsEnableAndReportsPreviousState) {
    HWND top = Top();
    // EnableWindow returns nonzero when the window was disabled before the call, so the first
    // disable gives FALSE and the repeat gives TRUE. The repeat sends no WM_ENABLE, so only two
    // are logged.
    EXPECT_FALSE(EnableWindow(top, FALSE));
    EXPECT_FALSE(IsWindowEnabled(top));
    EXPECT_TRUE(EnableWindow(top, FALSE));  // already disabled
    EXPECT_TRUE(EnableWindow(top, TRUE));
    EXPECT_TRUE(IsWindowEnabled(top));
    std::vector<WPARAM> enables;
    for (const Logged& l : Log()) {
        if (l.msg == WM_ENABLE) {
            enables.push_back(l.wParam);
        }
    }
    EXPECT_EQ(enables, (std::vector<WPARAM>{FALSE, TRUE}));
}

TEST_F(WindowCreate, CloseThroughDefWindowProcDestroys) {
    HWND top = Top();
    // DefWindowProcW answers WM_CLOSE by destroying the window.
    SendMessageW(top, WM_CLOSE, 0, 0);
    EXPECT_FALSE(IsWindow(top));
}

TEST_F(WindowCreate, SysCommandCloseSendsClose) {
    HWND top = Top(WS_OVERLAPPEDWINDOW | WS_VISIBLE);
    // DefWindowProcW turns SC_CLOSE into WM_CLOSE, which then destroys the window.
    SendMessageW(top, WM_SYSCOMMAND, SC_CLOSE, 0);
    EXPECT_TRUE(Received(top, WM_CLOSE));
    EXPECT_FALSE(IsWindow(top));
}

TEST_F(WindowCreate, MinimizeMaximizeRestore) {
    HWND top = Top(WS_OVERLAPPEDWINDOW | WS_VISIBLE);
    auto lastSize = [&] {
        // 99 marks that no WM_SIZE was seen. The scan covers the whole log and keeps the wParam of
        // the latest WM_SIZE for top.
        WPARAM kind = 99;
        for (const Logged& l : Log()) {
            if (l.hwnd == top && l.msg == WM_SIZE) {
                kind = l.wParam;
            }
        }
        return kind;
    };
    SendMessageW(top, WM_SYSCOMMAND, SC_MINIMIZE, 0);
    EXPECT_TRUE(IsIconic(top));
    EXPECT_EQ(lastSize(), static_cast<WPARAM>(SIZE_MINIMIZED));
    SendMessageW(top, WM_SYSCOMMAND, SC_RESTORE, 0);
    EXPECT_FALSE(IsIconic(top));
    EXPECT_EQ(lastSize(), static_cast<WPARAM>(SIZE_RESTORED));
    SendMessageW(top, WM_SYSCOMMAND, SC_MAXIMIZE, 0);
    EXPECT_TRUE(IsZoomed(top));
    EXPECT_EQ(lastSize(), static_cast<WPARAM>(SIZE_MAXIMIZED));
    SendMessageW(top, WM_SYSCOMMAND, SC_RESTORE, 0);
    EXPECT_FALSE(IsZoomed(top));
    RECT r{};
    // Restoring from maximized must bring back the original 300x200 window rectangle.
    GetWindowRect(top, &r);
    EXPECT_EQ(r.right - r.left, 300);
    EXPECT_EQ(r.bottom - r.top, 200);
}

}  // namespace
