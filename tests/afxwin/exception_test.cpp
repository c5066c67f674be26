// A handler that throws: the framework's window procedure catches the exception,
// reports it, releases it, and gives the sender a defined result.
#include "afxwin_test_support.h"

#include <gtest/gtest.h>

#include <new>
#include <stdexcept>

namespace {

int g_liveExceptions = 0;

class CTestException : public CException {
public:
    CTestException() { ++g_liveExceptions; }
    ~CTestException() override { --g_liveExceptions; }
};

constexpr UINT kThrowFrameworkException = WM_APP + 10;
constexpr UINT kThrowBadAlloc = WM_APP + 11;
constexpr UINT kThrowStdException = WM_APP + 12;
constexpr UINT kThrowOther = WM_APP + 13;

class CThrowingWnd : public CWnd {
public:
    bool m_throwInPaint = false;
    int m_paints = 0;

protected:
    afx_msg LRESULT OnThrow(WPARAM wParam, LPARAM) {
        switch (wParam) {
        case kThrowFrameworkException:
            throw new CTestException;  // NOLINT: the framework's exceptions are thrown this way
        case kThrowBadAlloc: throw std::bad_alloc();
        case kThrowStdException: throw std::runtime_error("broken");
        default: throw 42;
        }
    }
    afx_msg void OnPaint() {
        ++m_paints;
        if (m_throwInPaint) {
            throw new CTestException;  // NOLINT
        }
        Default();
    }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CThrowingWnd, CWnd)
ON_MESSAGE(WM_APP, &CThrowingWnd::OnThrow)
ON_WM_PAINT()
END_MESSAGE_MAP()

TEST(HandlerExceptions, AreCaughtReleasedAndAnswerZero) {
    afxtest::PlainWindow window;
    CThrowingWnd wnd;
    ASSERT_TRUE(wnd.SubclassWindow(window.get()));
    for (const UINT kind : {kThrowFrameworkException, kThrowBadAlloc, kThrowStdException, kThrowOther}) {
        SCOPED_TRACE(kind);
        EXPECT_EQ(::SendMessageW(window.get(), WM_APP, kind, 0), 0);
        EXPECT_EQ(g_liveExceptions, 0);
        // The window keeps working afterwards.
        EXPECT_TRUE(::IsWindow(window.get()));
        EXPECT_EQ(CWnd::FromHandlePermanent(window.get()), &wnd);
    }
    wnd.DestroyWindow();
}

// A paint that fails is not asked for again and again: its update region is validated.
TEST(HandlerExceptions, AFailedPaintValidatesTheWindow) {
    afxtest::PlainWindow window;
    CThrowingWnd wnd;
    ASSERT_TRUE(wnd.SubclassWindow(window.get()));
    wnd.ShowWindow(SW_SHOWNA);
    ::UpdateWindow(window.get());
    wnd.m_throwInPaint = true;
    wnd.m_paints = 0;
    ::InvalidateRect(window.get(), nullptr, FALSE);
    ::UpdateWindow(window.get());
    EXPECT_EQ(wnd.m_paints, 1);
    EXPECT_EQ(g_liveExceptions, 0);
    EXPECT_FALSE(::GetUpdateRect(window.get(), nullptr, FALSE));
    afxtest::PumpMessages();
    EXPECT_EQ(wnd.m_paints, 1);
    wnd.DestroyWindow();
}

}  // namespace
