// CDialog: DoModal from the program's own templates, the owner's disabling, the ways a
// dialog ends, DDX_Control and the dialog-init data.
#include "afxwin_test_support.h"
#include "resource.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace {

// Records what reaches a control once it is bound.
class CSpyWnd : public CWnd {
public:
    std::vector<std::pair<UINT, std::string>> m_received;  // message, the bytes of lParam

    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        if (message == AFX_WM_MFCLINK_INIT) {
            m_received.emplace_back(message, std::string(reinterpret_cast<const char*>(lParam), wParam));
        }
        return CWnd::WindowProc(message, wParam, lParam);
    }
};

class CTestDialog : public CDialog {
public:
    explicit CTestDialog(UINT nIDTemplate, CWnd* pParent = nullptr) : CDialog(nIDTemplate, pParent) {}

    std::function<void(CTestDialog&)> m_onInit;  // runs at the end of OnInitDialog
    RECT m_rectAtOK = {};                        // the window's rectangle when OK ended it
    CButton m_button;
    CSpyWnd m_linkSpy;
    int m_bindId = 0;
    int m_initCalls = 0;
    int m_clicks = 0;
    int m_dataExchanges = 0;

    BOOL OnInitDialog() override {
        ++m_initCalls;
        // Bound before the framework's part runs, so that the dialog-init data is seen.
        if (::GetDlgItem(m_hWnd, LINK_SITE) != nullptr) {
            m_linkSpy.SubclassDlgItem(LINK_SITE, this);
        }
        const BOOL result = CDialog::OnInitDialog();
        if (m_onInit) {
            m_onInit(*this);
        }
        return result;
    }

protected:
    void OnOK() override {
        ::GetWindowRect(m_hWnd, &m_rectAtOK);
        CDialog::OnOK();
    }
    void DoDataExchange(CDataExchange* pDX) override {
        ++m_dataExchanges;
        CDialog::DoDataExchange(pDX);
        if (m_bindId != 0) {
            DDX_Control(pDX, m_bindId, m_button);
        }
    }
    afx_msg void OnClear() { ++m_clicks; }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CTestDialog, CDialog)
ON_BN_CLICKED(BTN_CLEAR, &CTestDialog::OnClear)
END_MESSAGE_MAP()

struct EndCase {
    const char* name;
    std::function<void(CTestDialog&)> end;
    INT_PTR expected;
};

TEST(CDialogDoModal, EndsWithTheResultOfEachWayOfEnding) {
    const std::vector<EndCase> cases = {
        {"OK command", [](CTestDialog& d) { d.PostMessage(WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED)); }, IDOK},
        {"Cancel command", [](CTestDialog& d) { d.PostMessage(WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED)); },
         IDCANCEL},
        {"close box", [](CTestDialog& d) { d.PostMessage(WM_CLOSE); }, IDCANCEL},
        {"Escape key", [](CTestDialog& d) { d.PostMessage(WM_KEYDOWN, VK_ESCAPE, 0x00010001); }, IDCANCEL},
        {"EndDialog during initialisation", [](CTestDialog& d) { d.EndDialog(7); }, 7},
    };
    for (const EndCase& c : cases) {
        SCOPED_TRACE(c.name);
        CTestDialog dialog(DLG_ABOUT);
        dialog.m_onInit = c.end;
        EXPECT_EQ(dialog.DoModal(), c.expected);
        EXPECT_EQ(dialog.m_initCalls, 1);
        EXPECT_EQ(dialog.m_hWnd, nullptr);
    }
}

TEST(CDialogDoModal, DisablesTheOwnerWhileRunningAndDestroysItsWindow) {
    afxtest::PlainWindow owner;
    ASSERT_TRUE(::IsWindowEnabled(owner.get()));
    CTestDialog dialog(DLG_ABOUT, CWnd::FromHandle(owner.get()));
    HWND dialogWindow = nullptr;
    BOOL ownerEnabledInside = TRUE;
    HWND ownerInside = nullptr;
    dialog.m_onInit = [&](CTestDialog& d) {
        dialogWindow = d.m_hWnd;
        ownerEnabledInside = ::IsWindowEnabled(owner.get());
        ownerInside = ::GetWindow(d.m_hWnd, GW_OWNER);
        d.PostMessage(WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED));
    };
    EXPECT_EQ(dialog.DoModal(), IDOK);
    EXPECT_FALSE(ownerEnabledInside);
    EXPECT_EQ(ownerInside, owner.get());
    EXPECT_TRUE(::IsWindowEnabled(owner.get()));
    ASSERT_NE(dialogWindow, nullptr);
    EXPECT_FALSE(::IsWindow(dialogWindow));
    EXPECT_EQ(CWnd::FromHandlePermanent(dialogWindow), nullptr);
    AfxDeleteTempMaps();
}

// A window procedure outside the framework, which lets an exception out.
constexpr UINT kThrowNow = WM_APP + 17;
LRESULT CALLBACK ThrowingProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == kThrowNow) {
        throw std::runtime_error("a raw window procedure failed");
    }
    return ::DefWindowProcW(hWnd, message, wParam, lParam);
}

// Whatever leaves the modal loop, the owner is enabled again and the dialog is gone: a
// disabled owner would leave the program with no window that takes input.
TEST(CDialogDoModal, AnExceptionLeavingTheLoopEnablesTheOwnerAgain) {
#if defined(_WIN32) && !defined(__SEH__)
    // Without table-based unwinding (the 32-bit build unwinds by DWARF tables) an exception
    // cannot pass the system's frames between DispatchMessage and the procedure: it ends
    // the program, which is why every procedure of the framework catches everything.
    GTEST_SKIP() << "a C++ exception cannot cross the system's frames in this build";
#endif
    static const WCHAR kClass[] = {'T', 'h', 'r', 'o', 'w', 'i', 'n', 'g', 0};
    WNDCLASSW wc = {};
    wc.lpfnWndProc = &ThrowingProc;
    wc.hInstance = ::GetModuleHandleW(nullptr);
    wc.lpszClassName = kClass;
    WNDCLASSW existing;
    ASSERT_TRUE(::GetClassInfoW(wc.hInstance, kClass, &existing) || ::RegisterClassW(&wc) != 0);
    const HWND thrower =
        ::CreateWindowExW(0, kClass, kClass, WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, wc.hInstance, nullptr);
    ASSERT_NE(thrower, nullptr);

    afxtest::PlainWindow owner;
    CTestDialog dialog(DLG_ABOUT, CWnd::FromHandle(owner.get()));
    HWND dialogWindow = nullptr;
    dialog.m_onInit = [&](CTestDialog& d) {
        dialogWindow = d.m_hWnd;
        ::PostMessageW(thrower, kThrowNow, 0, 0);
        // Should the system stop the exception itself, the dialog still ends.
        d.PostMessage(WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED));
    };
    try {
        dialog.DoModal();
    } catch (const std::runtime_error&) {
    }
    EXPECT_TRUE(::IsWindowEnabled(owner.get()));
    ASSERT_NE(dialogWindow, nullptr);
    EXPECT_FALSE(::IsWindow(dialogWindow));
    EXPECT_EQ(dialog.m_hWnd, nullptr);
    ::DestroyWindow(thrower);
    // Whatever is left for the thread, within a bound: a dialog left behind would ask
    // to be painted for ever.
    MSG msg;
    for (int i = 0; i < 1000 && ::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE); ++i) {
        ::DispatchMessageW(&msg);
    }
    if (dialog.m_hWnd != nullptr) {
        dialog.DestroyWindow();
    }
    AfxDeleteTempMaps();
}

TEST(CDialogDoModal, MissingTemplateGivesMinusOne) {
    CTestDialog dialog(4321);
    EXPECT_EQ(dialog.DoModal(), -1);
    EXPECT_EQ(dialog.m_initCalls, 0);
}

// WM_QUIT ends the modal loop and is posted again for the loop outside it.
TEST(CDialogDoModal, QuitEndsTheLoopAndIsPassedOn) {
    CTestDialog dialog(DLG_ABOUT);
    dialog.m_onInit = [](CTestDialog&) { ::PostQuitMessage(5); };
    EXPECT_EQ(dialog.DoModal(), -1);
    MSG msg;
    ASSERT_TRUE(::PeekMessageW(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));
    EXPECT_EQ(msg.wParam, 5u);
}

// Where DoModal shows a dialog. The framework centres a modal dialog over its owner when
// it is still hidden after its initialisation, which did not move it, and its owner is
// disabled; otherwise it stays where it was put.
struct PlacementCase {
    const char* name;
    UINT templ;
    bool owned;
    RECT ownerFirst;    // where the owner is created
    RECT ownerLater;    // where it has been moved to before the dialog opens
    POINT movedInInit;  // {-1, -1}: the dialog's initialisation leaves it alone
    enum { kCentred, kAtScreenOrigin, kMoved } expect;
};

TEST(CDialogDoModal, CentresAModalDialogOverItsOwnerUnlessItWasPlaced) {
    const int screenW = ::GetSystemMetrics(SM_CXSCREEN);
    const int screenH = ::GetSystemMetrics(SM_CYSCREEN);
    ASSERT_GT(screenW, 700);
    ASSERT_GT(screenH, 500);
    const RECT kFirst{100, 80, 740, 560};
    const std::vector<PlacementCase> cases = {
        {"over its owner", DLG_ABOUT, true, kFirst, kFirst, {-1, -1}, PlacementCase::kCentred},
        {"over its owner after the owner was moved",
         DLG_ABOUT,
         true,
         kFirst,
         RECT{screenW - 700, screenH - 500, screenW - 60, screenH - 20},
         {-1, -1},
         PlacementCase::kCentred},
        {"kept on the screen when the owner is mostly off it",
         DLG_ABOUT,
         true,
         kFirst,
         RECT{screenW - 80, screenH - 60, screenW + 560, screenH + 420},
         {-1, -1},
         PlacementCase::kCentred},
        {"moved by its own initialisation", DLG_ABOUT, true, kFirst, kFirst, {33, 44}, PlacementCase::kMoved},
        {"with no owner", DLG_ABOUT, false, kFirst, kFirst, {-1, -1}, PlacementCase::kAtScreenOrigin},
        // The dialog manager shows a dialog created visible only after WM_INITDIALOG; a
        // program's main dialog stays where its template puts it because nothing owns it.
        {"the main dialog", DLG_MAIN, false, kFirst, kFirst, {-1, -1}, PlacementCase::kAtScreenOrigin},
    };
    for (const PlacementCase& c : cases) {
        SCOPED_TRACE(c.name);
        afxtest::PlainWindow owner;
        const RECT& a = c.ownerFirst;
        ASSERT_TRUE(::SetWindowPos(owner.get(), nullptr, a.left, a.top, a.right - a.left, a.bottom - a.top,
                                   SWP_NOZORDER | SWP_NOACTIVATE | SWP_SHOWWINDOW));
        const RECT& b = c.ownerLater;
        ASSERT_TRUE(::SetWindowPos(owner.get(), nullptr, b.left, b.top, b.right - b.left, b.bottom - b.top,
                                   SWP_NOZORDER | SWP_NOACTIVATE));
        afxtest::PumpMessages();
        RECT ownerRect{};
        ASSERT_TRUE(::GetWindowRect(owner.get(), &ownerRect));

        CTestDialog dialog(c.templ, c.owned ? CWnd::FromHandle(owner.get()) : nullptr);
        dialog.m_onInit = [&c](CTestDialog& d) {
            if (c.movedInInit.x >= 0) {
                ::SetWindowPos(d.m_hWnd, nullptr, c.movedInInit.x, c.movedInInit.y, 0, 0,
                               SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
            }
            d.PostMessage(WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED));
        };
        ASSERT_EQ(dialog.DoModal(), IDOK);
        const RECT& r = dialog.m_rectAtOK;
        ASSERT_GT(r.right - r.left, 0);
        switch (c.expect) {
        case PlacementCase::kCentred: {
            // Centred as far as the screen allows: the middles meet, or it sits at the edge.
            const LONG dx = (r.left + r.right) - (ownerRect.left + ownerRect.right);
            const LONG dy = (r.top + r.bottom) - (ownerRect.top + ownerRect.bottom);
            EXPECT_TRUE(std::abs(dx) <= 1 || r.right == screenW) << "dx " << dx << ", right " << r.right;
            EXPECT_TRUE(std::abs(dy) <= 1 || r.bottom == screenH) << "dy " << dy << ", bottom " << r.bottom;
            EXPECT_GE(r.left, 0);
            EXPECT_GE(r.top, 0);
            EXPECT_LE(r.right, screenW);
            EXPECT_LE(r.bottom, screenH);
            break;
        }
        case PlacementCase::kAtScreenOrigin:
            EXPECT_EQ(r.left, 0);
            EXPECT_EQ(r.top, 0);
            break;
        case PlacementCase::kMoved:
            EXPECT_EQ(r.left, c.movedInInit.x);
            EXPECT_EQ(r.top, c.movedInInit.y);
            break;
        }
        AfxDeleteTempMaps();
    }
}

TEST(CDialogDataExchange, DdxControlBindsTheControlAndItsNotificationsReachTheMap) {
    CTestDialog dialog(DLG_MAIN);
    dialog.m_bindId = BTN_CLEAR;
    HWND buttonWindow = nullptr;
    CWnd* bound = nullptr;
    int textLength = 0;
    dialog.m_onInit = [&](CTestDialog& d) {
        buttonWindow = ::GetDlgItem(d.m_hWnd, BTN_CLEAR);
        bound = CWnd::FromHandlePermanent(buttonWindow);
        // The button's own procedure still answers through the binding.
        textLength = static_cast<int>(d.m_button.SendMessage(WM_GETTEXTLENGTH));
        d.m_button.SendMessage(BM_CLICK);
        d.PostMessage(WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED));
    };
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    ASSERT_NE(buttonWindow, nullptr);
    EXPECT_EQ(bound, &dialog.m_button);
    EXPECT_EQ(textLength, 2);  // "清屏"
    EXPECT_EQ(dialog.m_clicks, 1);
    // OnInitDialog exchanged once; OnOK would have been the second, Cancel is not.
    EXPECT_EQ(dialog.m_dataExchanges, 1);
    EXPECT_EQ(dialog.m_button.m_hWnd, nullptr);
}

TEST(CDialogDataExchange, AMissingControlIsReportedAndLeftUnbound) {
    CTestDialog dialog(DLG_MAIN);
    dialog.m_bindId = 4242;
    dialog.m_onInit = [](CTestDialog& d) { d.PostMessage(WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED)); };
    EXPECT_EQ(dialog.DoModal(), IDOK);
    EXPECT_EQ(dialog.m_button.m_hWnd, nullptr);
}

TEST(CDialogInitData, TheLinkControlReceivesItsSettings) {
    CTestDialog dialog(DLG_ABOUT);
    dialog.m_onInit = [](CTestDialog& d) { d.PostMessage(WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED)); };
    EXPECT_EQ(dialog.DoModal(), IDOK);
    ASSERT_EQ(dialog.m_linkSpy.m_received.size(), 1u);
    const std::string& settings = dialog.m_linkSpy.m_received.front().second;
    EXPECT_EQ(settings.size(), 157u);
    EXPECT_EQ(settings.rfind("<MFCLink_Url></MFCLink_Url>", 0), 0u);
    const std::string ending = "<MFCLink_FullTextTooltip>FALSE</MFCLink_FullTextTooltip>";
    ASSERT_GE(settings.size(), ending.size());
    EXPECT_EQ(settings.substr(settings.size() - ending.size()), ending);
}

class CLinkDialog : public CTestDialog {
public:
    CLinkDialog() : CTestDialog(DLG_ABOUT) {}
    int m_linkClicks = 0;

protected:
    afx_msg void OnLink() { ++m_linkClicks; }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CLinkDialog, CTestDialog)
ON_BN_CLICKED(LINK_SITE, &CLinkDialog::OnLink)
END_MESSAGE_MAP()

// The link control notifies its dialog like a button: on a click released inside it,
// and on Space.
TEST(MfcLink, ClickAndSpaceSendBnClicked) {
    CLinkDialog dialog;
    dialog.m_onInit = [](CTestDialog& d) {
        const HWND link = ::GetDlgItem(d.m_hWnd, LINK_SITE);
        ::SendMessageW(link, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(2, 2));
        ::SendMessageW(link, WM_LBUTTONUP, 0, MAKELPARAM(2, 2));
        ::SendMessageW(link, WM_KEYDOWN, VK_SPACE, 0);
        ::SendMessageW(link, WM_KEYUP, VK_SPACE, 0);
        ::SendMessageW(link, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(2, 2));
        ::SendMessageW(link, WM_LBUTTONUP, 0, MAKELPARAM(-50, -50));
        d.PostMessage(WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED));
    };
    EXPECT_EQ(dialog.DoModal(), IDOK);
    EXPECT_EQ(dialog.m_linkClicks, 2);
}

}  // namespace
