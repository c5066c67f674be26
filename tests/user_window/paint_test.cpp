// Update regions and painting: which windows a redraw covers, erase flags, UpdateWindow,
// BeginPaint.
#include <windows.h>

#include <gtest/gtest.h>

#include <limits>

#include "msg_log.h"
#include "win_test_env.h"

using namespace wintest;

namespace {

// Resets the environment and clears the override both before and after each test, so an override
// lambda that captures a finished test's locals is never called again.
class Paint : public ::testing::Test {
protected:
    void SetUp() override {
        ResetEnvironment();
        SetOverride(nullptr);
    }
    void TearDown() override {
        SetOverride(nullptr);
        ResetEnvironment();
    }
    // A visible top-level window with two children: `a` at (10,10)-(60,40) and `b` at
    // (100,10)-(150,40); all painted and validated.
    void Build(DWORD parentStyle) {
        m_top = CreateWindowExW(0, LogClass(), TEXT("top"), WS_POPUP | WS_VISIBLE | parentStyle, 0, 0, 200, 100,
                                nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
        m_a = CreateWindowExW(0, LogClass(), TEXT("a"), WS_CHILD | WS_VISIBLE, 10, 10, 50, 30, m_top, nullptr,
                              GetModuleHandleW(nullptr), nullptr);
        m_b = CreateWindowExW(0, LogClass(), TEXT("b"), WS_CHILD | WS_VISIBLE, 100, 10, 50, 30, m_top, nullptr,
                              GetModuleHandleW(nullptr), nullptr);
        // Handling the pending creation paints here leaves every window validated, and clearing
        // the log afterwards leaves only what the test itself causes.
        DrainMessages();
        Log().clear();
    }
    // Passing nullptr only asks whether an update region exists, and FALSE keeps the query from
    // triggering an erase.
    bool Dirty(HWND h) { return GetUpdateRect(h, nullptr, FALSE) != FALSE; }
    void ExpectUpdateRect(HWND h, const RECT& want) {
        RECT r{};
        // An ASSERT failure in this void helper returns from the helper only, and the calling test
        // goes on with its remaining checks.
        ASSERT_TRUE(GetUpdateRect(h, &r, FALSE));
        EXPECT_EQ(r.left, want.left);
        EXPECT_EQ(r.top, want.top);
        EXPECT_EQ(r.right, want.right);
        EXPECT_EQ(r.bottom, want.bottom);
    }
    HWND m_top = nullptr;
    HWND m_a = nullptr;
    HWND m_b = nullptr;
};

// One row per RedrawWindow call: top, a and b are the expected dirty states of the parent and of
// each child afterwards.
struct CoverCase {
    const char* name;
    DWORD parentStyle;
    UINT flags;
    bool useRect;  // invalidate only (0,0)-(70,50): covers a, not b
    bool top, a, b;
};

TEST_F(Paint, RedrawWindowCoversChildrenAsDocumented) {
    const CoverCase cases[] = {
        {"default, no clipchildren", 0, RDW_INVALIDATE, false, true, true, true},
        {"default, clipchildren", WS_CLIPCHILDREN, RDW_INVALIDATE, false, true, false, false},
        {"allchildren, clipchildren", WS_CLIPCHILDREN, RDW_INVALIDATE | RDW_ALLCHILDREN, false, true, true, true},
        {"nochildren", 0, RDW_INVALIDATE | RDW_NOCHILDREN, false, true, false, false},
        {"rect covers one child", 0, RDW_INVALIDATE, true, true, true, false},
        {"rect, allchildren", WS_CLIPCHILDREN, RDW_INVALIDATE | RDW_ALLCHILDREN, true, true, true, false},
    };
    // Each row builds fresh windows and resets at the end, so one row's update regions never leak
    // into the next.
    for (const CoverCase& c : cases) {
        Build(c.parentStyle);
        // (0,0)-(70,50) contains child a at (10,10)-(60,40) but stops short of b, which starts at
        // x=100, so "rect covers one child" expects a dirty and b clean.
        const RECT part{0, 0, 70, 50};
        RedrawWindow(m_top, c.useRect ? &part : nullptr, nullptr, c.flags);
        EXPECT_EQ(Dirty(m_top), c.top) << c.name;
        EXPECT_EQ(Dirty(m_a), c.a) << c.name;
        EXPECT_EQ(Dirty(m_b), c.b) << c.name;
        ResetEnvironment();
    }
}

TEST_F(Paint, InvalidateRectFollowsTheDefaultRule) {
    Build(0);
    InvalidateRect(m_top, nullptr, TRUE);
    EXPECT_TRUE(Dirty(m_a));
    ResetEnvironment();
    Build(WS_CLIPCHILDREN);
    InvalidateRect(m_top, nullptr, TRUE);
    EXPECT_FALSE(Dirty(m_a));
}

TEST_F(Paint, InvalidateRectClipsTheWidestRectangleToTheClientArea) {
    // The widest rectangle a caller can pass: its width does not fit in a LONG, so
    // anything that subtracts its edges before clipping overflows.
    Build(WS_CLIPCHILDREN);
    // From lo to hi, right minus left is 2^32-1, which a LONG cannot hold. The popup has no frame,
    // so the clipped result must be the whole 200x100 client area.
    const LONG lo = std::numeric_limits<LONG>::min();
    const LONG hi = std::numeric_limits<LONG>::max();
    const RECT widest{lo, lo, hi, hi};
    InvalidateRect(m_top, &widest, FALSE);
    ExpectUpdateRect(m_top, RECT{0, 0, 200, 100});
}

TEST_F(Paint, UpdateNowPaintsParentThenChildrenBeforeReturning) {
    if (RunningOnWine()) {
        GTEST_SKIP() << "Wine's RDW_UPDATENOW sends WM_PAINT first and erases from inside BeginPaint, and "
                        "leaves the children to be painted later; our layer erases before WM_PAINT and paints "
                        "the children before RedrawWindow returns.";
    }
    Build(0);
    // The expected order has each window erased before it is painted, the parent finished before
    // its children, and the children in creation order, a then b.
    RedrawWindow(m_top, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
    std::vector<std::pair<HWND, UINT>> order;
    for (const Logged& l : Log()) {
        if (l.msg == WM_PAINT || l.msg == WM_ERASEBKGND) {
            order.emplace_back(l.hwnd, l.msg);
        }
    }
    const std::vector<std::pair<HWND, UINT>> expected = {
        {m_top, WM_ERASEBKGND}, {m_top, WM_PAINT},    {m_a, WM_ERASEBKGND},
        {m_a, WM_PAINT},        {m_b, WM_ERASEBKGND}, {m_b, WM_PAINT},
    };
    EXPECT_EQ(order, expected);
    EXPECT_FALSE(Dirty(m_top));
    EXPECT_FALSE(Dirty(m_a));
}

TEST_F(Paint, EraseNowErasesWithoutPainting) {
    Build(WS_CLIPCHILDREN);
    // ERASENOW sends WM_ERASEBKGND at once but leaves the update region, so WM_PAINT still arrives
    // from the queue. The erase request is used up, so that paint brings no second erase.
    RedrawWindow(m_top, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ERASENOW);
    EXPECT_EQ(Count(m_top, WM_ERASEBKGND), 1);
    EXPECT_EQ(Count(m_top, WM_PAINT), 0);
    EXPECT_TRUE(Dirty(m_top));
    DrainMessages();
    EXPECT_EQ(Count(m_top, WM_PAINT), 1);
    EXPECT_EQ(Count(m_top, WM_ERASEBKGND), 1);  // not erased a second time
}

TEST_F(Paint, ValidateAndNoErase) {
    Build(WS_CLIPCHILDREN);
    InvalidateRect(m_top, nullptr, TRUE);
    // RDW_VALIDATE with no rectangle validates the whole window, so the drain that follows finds
    // no WM_PAINT.
    RedrawWindow(m_top, nullptr, nullptr, RDW_VALIDATE);
    EXPECT_FALSE(Dirty(m_top));
    DrainMessages();
    EXPECT_EQ(Count(m_top, WM_PAINT), 0);

    if (RunningOnWine()) {
        GTEST_SKIP() << "Wine keeps a pending erase through RedrawWindow(RDW_NOERASE); Windows documents that "
                        "flag as suppressing pending WM_ERASEBKGND messages.";
    }
    // The second half makes a fresh erase request. RDW_NOERASE must drop the erase but keep the
    // region, giving one paint with no erase.
    InvalidateRect(m_top, nullptr, TRUE);
    RedrawWindow(m_top, nullptr, nullptr, RDW_NOERASE);
    DrainMessages();
    EXPECT_EQ(Count(m_top, WM_PAINT), 1);
    EXPECT_EQ(Count(m_top, WM_ERASEBKGND), 0);
}

TEST_F(Paint, InternalPaintGivesOnePaintWithoutAnUpdateRegion) {
    Build(WS_CLIPCHILDREN);
    // RDW_INTERNALPAINT asks for a WM_PAINT without adding an update region. The second drain
    // checks that the paint is delivered once and not repeated.
    RedrawWindow(m_top, nullptr, nullptr, RDW_INTERNALPAINT);
    EXPECT_FALSE(Dirty(m_top));
    DrainMessages();
    EXPECT_EQ(Count(m_top, WM_PAINT), 1);
    DrainMessages();
    EXPECT_EQ(Count(m_top, WM_PAINT), 1);
}

TEST_F(Paint, UpdateWindowSendsPaintOnlyWhenThereIsSomethingToPaint) {
    Build(WS_CLIPCHILDREN);
    // Build left nothing invalid, so UpdateWindow sends no WM_PAINT.
    UpdateWindow(m_top);
    EXPECT_EQ(Count(m_top, WM_PAINT), 0);
    const RECT r{5, 5, 20, 20};
    InvalidateRect(m_top, &r, FALSE);
    UpdateWindow(m_top);  // sent, not posted: it has arrived when UpdateWindow returns
    EXPECT_EQ(Count(m_top, WM_PAINT), 1);
    EXPECT_FALSE(Dirty(m_top));
}

TEST_F(Paint, BeginPaintReportsUpdateRectAndEraseState) {
    // A nonzero answer to WM_ERASEBKGND tells the system the background was erased, and BeginPaint
    // then reports fErase FALSE. Zero leaves fErase TRUE, and with no erase requested no
    // WM_ERASEBKGND is sent at all.
    struct Case {
        const char* name;
        BOOL invalidateErase;
        bool eraseAnswer;  // what WM_ERASEBKGND returns
        int erasures;
        BOOL fErase;
    };
    const Case cases[] = {
        {"erased by the window", TRUE, true, 1, FALSE},
        {"not erased", TRUE, false, 1, TRUE},
        {"no erase asked", FALSE, true, 0, FALSE},
    };
    for (const Case& c : cases) {
        Build(WS_CLIPCHILDREN);
        PAINTSTRUCT ps{};
        bool painted = false;
        // The lambda captures ps, painted and the current row by reference. SetOverride(nullptr)
        // at the end of each row drops it before those go out of scope. BeginPaint fills ps and
        // validates the region, and EndPaint pairs with it.
        SetOverride([&](HWND h, UINT msg, WPARAM, LPARAM, LRESULT& r) {
            if (msg == WM_ERASEBKGND) {
                r = c.eraseAnswer ? 1 : 0;
                return true;
            }
            if (msg == WM_PAINT) {
                HDC dc = BeginPaint(h, &ps);
                painted = dc != nullptr;
                EndPaint(h, &ps);
                return true;
            }
            return false;
        });
        // Clear of both children: with WS_CLIPCHILDREN a child's area is no part of the parent's update.
        const RECT r{20, 50, 40, 70};
        // The children end at y=40, so (20,50)-(40,70) lies wholly in the 200x100 client area
        // outside both, and rcPaint comes back equal to it.
        InvalidateRect(m_top, &r, c.invalidateErase);
        DrainMessages();
        EXPECT_TRUE(painted) << c.name;
        EXPECT_EQ(Count(m_top, WM_ERASEBKGND), c.erasures) << c.name;
        EXPECT_EQ(ps.fErase, c.fErase) << c.name;
        EXPECT_EQ(ps.rcPaint.left, 20) << c.name;
        EXPECT_EQ(ps.rcPaint.top, 50) << c.name;
        EXPECT_EQ(ps.rcPaint.right, 40) << c.name;
        EXPECT_EQ(ps.rcPaint.bottom, 70) << c.name;
        EXPECT_FALSE(Dirty(m_top)) << c.name;
        SetOverride(nullptr);
        ResetEnvironment();
    }
}

// Created without WS_VISIBLE: invalidating a hidden window records nothing, showing it gives it an
// update region, and the drain paints that away.
TEST_F(Paint, HiddenWindowsCollectNoUpdateAndShowingInvalidates) {
    HWND top = CreateWindowExW(0, LogClass(), TEXT("t"), WS_POPUP, 0, 0, 50, 50, nullptr, nullptr,
                               GetModuleHandleW(nullptr), nullptr);
    InvalidateRect(top, nullptr, TRUE);
    EXPECT_FALSE(Dirty(top));
    ShowWindow(top, SW_SHOW);
    EXPECT_TRUE(Dirty(top));
    DrainMessages();
    EXPECT_FALSE(Dirty(top));
}

// With WS_CLIPCHILDREN, the parent's area under a was excluded. Hiding a exposes exactly a's
// rectangle in parent client coordinates.
TEST_F(Paint, HidingAChildInvalidatesTheParentBehindIt) {
    Build(WS_CLIPCHILDREN);
    ShowWindow(m_a, SW_HIDE);
    ExpectUpdateRect(m_top, RECT{10, 10, 60, 40});
}

TEST_F(Paint, GetDCWorksOutsidePaint) {
    Build(0);
    HDC dc = GetDC(m_a);
    ASSERT_NE(dc, nullptr);
    EXPECT_EQ(WindowFromDC(dc), m_a);
    // ReleaseDC returns 1 for a DC it released and 0 when the same DC is released again.
    EXPECT_EQ(ReleaseDC(m_a, dc), 1);
    EXPECT_EQ(ReleaseDC(m_a, dc), 0);
}

}  // namespace
