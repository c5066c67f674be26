// The link control in a window: each way of activating it sends exactly one
// BN_CLICKED to its parent, it keeps the settings of its dialog-init data, and it
// looks like a link. Nothing that fails inside it leaves its window procedure.
//
// This binary replaces operator new, so that a test can make allocations fail.
#include "mfclink.h"

#include "replaced_new.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

constexpr int kLinkId = 1002;

bool FailEveryAllocation(std::size_t) { return true; }

std::vector<MSG> g_commands;

LRESULT CALLBACK ParentProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_COMMAND) {
        MSG m{};
        m.hwnd = hwnd;
        m.message = msg;
        m.wParam = wParam;
        m.lParam = lParam;
        g_commands.push_back(m);
        return 0;
    }
    return DefWindowProcW(hwnd, msg, wParam, lParam);
}

class MfcLinkControlTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(AfxRegisterMfcLinkClass());
        ASSERT_TRUE(AfxRegisterMfcLinkClass());  // a second time is fine
        static const WCHAR kParentClass[] = {'L', 'i', 'n', 'k', 'H', 'o', 's', 't', 0};
        static bool registered = false;
        if (!registered) {
            WNDCLASSW wc{};
            wc.lpfnWndProc = ParentProc;
            wc.hbrBackground = GetSysColorBrush(COLOR_BTNFACE);
            wc.lpszClassName = kParentClass;
            wc.hInstance = GetModuleHandleW(nullptr);
            ASSERT_NE(RegisterClassW(&wc), 0);
            registered = true;
        }
        m_parent = CreateWindowExW(0, kParentClass, TEXT("Host"), WS_POPUP | WS_VISIBLE, 0, 0, 300, 100, nullptr,
                                   nullptr, GetModuleHandleW(nullptr), nullptr);
        ASSERT_NE(m_parent, nullptr) << GetLastError();
        m_link = CreateWindowExW(0, TEXT("MfcLink"), TEXT("www.mirel-touch.org"), WS_CHILD | WS_VISIBLE | WS_TABSTOP,
                                 10, 10, 200, 24, m_parent, reinterpret_cast<HMENU>(static_cast<INT_PTR>(kLinkId)),
                                 GetModuleHandleW(nullptr), nullptr);
        ASSERT_NE(m_link, nullptr);
        g_commands.clear();
    }
    void TearDown() override { DestroyWindow(m_parent); }

    void ExpectOneClick() {
        ASSERT_EQ(g_commands.size(), 1u);
        EXPECT_EQ(LOWORD(g_commands[0].wParam), kLinkId);
        EXPECT_EQ(HIWORD(g_commands[0].wParam), BN_CLICKED);
        EXPECT_EQ(reinterpret_cast<HWND>(g_commands[0].lParam), m_link);
        g_commands.clear();
    }

    HWND m_parent = nullptr;
    HWND m_link = nullptr;
};

TEST_F(MfcLinkControlTest, ClickInsideSendsOneNotification) {
    SendMessageW(m_link, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
    EXPECT_TRUE(g_commands.empty()) << "the press alone must not click";
    EXPECT_EQ(GetCapture(), m_link);
    SendMessageW(m_link, WM_LBUTTONUP, 0, MAKELPARAM(6, 5));
    ExpectOneClick();
    EXPECT_NE(GetCapture(), m_link);
}

TEST_F(MfcLinkControlTest, ReleaseOutsideOrWithoutPressDoesNothing) {
    SendMessageW(m_link, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
    SendMessageW(m_link, WM_LBUTTONUP, 0, MAKELPARAM(250, 5));
    EXPECT_TRUE(g_commands.empty());
    SendMessageW(m_link, WM_LBUTTONUP, 0, MAKELPARAM(5, 5));
    EXPECT_TRUE(g_commands.empty());
}

TEST_F(MfcLinkControlTest, SpaceClicksOnceOnRelease) {
    SetFocus(m_link);
    SendMessageW(m_link, WM_KEYDOWN, VK_SPACE, 0x00390001);
    // Auto-repeat while Space is held.
    SendMessageW(m_link, WM_KEYDOWN, VK_SPACE, 0x40390001);
    SendMessageW(m_link, WM_KEYDOWN, VK_SPACE, 0x40390001);
    EXPECT_TRUE(g_commands.empty());
    SendMessageW(m_link, WM_KEYUP, VK_SPACE, static_cast<LPARAM>(0xC0390001u));
    ExpectOneClick();
    // A release with no press before it (Space pressed elsewhere) does nothing.
    SendMessageW(m_link, WM_KEYUP, VK_SPACE, static_cast<LPARAM>(0xC0390001u));
    EXPECT_TRUE(g_commands.empty());
}

TEST_F(MfcLinkControlTest, SpacePressedThenFocusLostDoesNotClick) {
    SetFocus(m_link);
    SendMessageW(m_link, WM_KEYDOWN, VK_SPACE, 0x00390001);
    SendMessageW(m_link, WM_KILLFOCUS, 0, 0);
    SendMessageW(m_link, WM_KEYUP, VK_SPACE, static_cast<LPARAM>(0xC0390001u));
    EXPECT_TRUE(g_commands.empty());
}

TEST_F(MfcLinkControlTest, BmClickAndDialogCode) {
    SendMessageW(m_link, BM_CLICK, 0, 0);
    ExpectOneClick();
    EXPECT_EQ(SendMessageW(m_link, WM_GETDLGCODE, 0, 0), DLGC_BUTTON);
}

TEST_F(MfcLinkControlTest, HandCursor) {
    EXPECT_EQ(SendMessageW(m_link, WM_SETCURSOR, reinterpret_cast<WPARAM>(m_link), MAKELPARAM(HTCLIENT, WM_MOUSEMOVE)),
              TRUE);
    EXPECT_EQ(GetCursor(), LoadCursorW(nullptr, IDC_HAND));
}

TEST_F(MfcLinkControlTest, KeepsTheSettingsOfItsInitData) {
    const std::string good =
        "<MFCLink_Url>www.mirel-touch.org</MFCLink_Url><MFCLink_UrlPrefix>http://</MFCLink_UrlPrefix>";
    EXPECT_EQ(SendMessageW(m_link, AFX_WM_MFCLINK_INIT, good.size(), reinterpret_cast<LPARAM>(good.data())), 0);
    MfcLinkSettings s;
    ASSERT_TRUE(AfxGetMfcLinkSettings(m_link, s));
    EXPECT_EQ(s.urlPrefix.size(), 7u);
    EXPECT_EQ(s.url.size(), 19u);
    // Malformed data, or none at all, leaves them as they are.
    const std::string bad = "<MFCLink_Url>other";
    SendMessageW(m_link, AFX_WM_MFCLINK_INIT, bad.size(), reinterpret_cast<LPARAM>(bad.data()));
    SendMessageW(m_link, AFX_WM_MFCLINK_INIT, 100, 0);
    ASSERT_TRUE(AfxGetMfcLinkSettings(m_link, s));
    EXPECT_EQ(s.url.size(), 19u);
    // Activating it still only notifies: it opens nothing itself.
    SendMessageW(m_link, BM_CLICK, 0, 0);
    ExpectOneClick();
    EXPECT_FALSE(AfxGetMfcLinkSettings(m_parent, s));
}

// Running out of memory while the control keeps its settings costs that one message:
// the exception does not leave the window procedure (the system's code around it could
// not unwind it), the old settings stay, and the next message works.
TEST_F(MfcLinkControlTest, OutOfMemoryStaysInsideTheProcedure) {
    const std::string data = "<MFCLink_Url>www.mirel-touch.org</MFCLink_Url>";
    bool escaped = false;
    testalloc::g_shouldFail = &FailEveryAllocation;
    try {
        SendMessageW(m_link, AFX_WM_MFCLINK_INIT, data.size(), reinterpret_cast<LPARAM>(data.data()));
    } catch (...) {
        escaped = true;
    }
    testalloc::g_shouldFail = nullptr;
    EXPECT_FALSE(escaped);
    MfcLinkSettings s;
    ASSERT_TRUE(AfxGetMfcLinkSettings(m_link, s));
    EXPECT_TRUE(s.url.empty());
    SendMessageW(m_link, AFX_WM_MFCLINK_INIT, data.size(), reinterpret_cast<LPARAM>(data.data()));
    ASSERT_TRUE(AfxGetMfcLinkSettings(m_link, s));
    EXPECT_EQ(s.url.size(), 19u);
}

TEST_F(MfcLinkControlTest, DrawnUnderlinedInTheLinkColour) {
    RedrawWindow(m_parent, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    HDC dc = GetDC(m_link);
    ASSERT_NE(dc, nullptr);
    const COLORREF link = GetSysColor(COLOR_HOTLIGHT);
    // Somewhere below the top there is a row that is link-coloured from the left edge
    // of the text for a good stretch: the underline. Glyphs never make such a row.
    int underlineRow = -1;
    for (int y = 0; y < 24 && underlineRow < 0; ++y) {
        int run = 0;
        for (int x = 1; x < 60; ++x) {
            run = GetPixel(dc, x, y) == link ? run + 1 : 0;
        }
        if (run >= 50) {
            underlineRow = y;
        }
    }
    EXPECT_GT(underlineRow, 5);
    // The background comes from the parent (COLOR_BTNFACE), not left unpainted.
    EXPECT_EQ(GetPixel(dc, 199, 0), GetSysColor(COLOR_BTNFACE));
    ReleaseDC(m_link, dc);
}

}  // namespace
