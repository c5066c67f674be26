// CWinApp and the entry point: InitInstance's result decides between the exit path and
// the message loop; commands that no window handles reach the application's map.
#include "afxwin_test_support.h"
#include "resource.h"

#include <gtest/gtest.h>

namespace {

class CTestApp : public CWinApp {
public:
    BOOL m_initResult = FALSE;
    int m_initCalls = 0;
    int m_helpCalls = 0;
    int m_exitCode = 0;

    BOOL InitInstance() override {
        ++m_initCalls;
        CWinApp::InitInstance();
        if (m_initResult) {
            ::PostQuitMessage(9);
        }
        return m_initResult;
    }
    int ExitInstance() override { return m_initResult ? CWinApp::ExitInstance() : m_exitCode; }

protected:
    afx_msg void OnTestHelp() { ++m_helpCalls; }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CTestApp, CWinApp)
ON_COMMAND(ID_HELP, &CTestApp::OnTestHelp)
END_MESSAGE_MAP()

TEST(CWinAppEntry, InitInstanceFalseEndsWithExitInstancesCode) {
    CTestApp app;
    ASSERT_EQ(AfxGetApp(), &app);
    app.m_exitCode = 3;
    app.m_dwRestartManagerSupportFlags = AFX_RESTART_MANAGER_SUPPORT_RESTART;
    WCHAR commandLine[] = {0};
    EXPECT_EQ(AfxWinMain(::GetModuleHandleW(nullptr), nullptr, commandLine, SW_SHOWNORMAL), 3);
    EXPECT_EQ(app.m_initCalls, 1);
    // With no name given, the name comes from the program file.
    ASSERT_NE(app.m_pszAppName, nullptr);
    EXPECT_EQ(CString(app.m_pszAppName), CString(_T("afxwin_tests")));
}

TEST(CWinAppEntry, InitInstanceTrueRunsTheMessageLoopUntilQuit) {
    CTestApp app;
    app.m_initResult = TRUE;
    WCHAR commandLine[] = {0};
    EXPECT_EQ(AfxWinMain(::GetModuleHandleW(nullptr), nullptr, commandLine, SW_SHOWNORMAL), 9);
}

TEST(CWinAppEntry, TheAppIsUnregisteredWithItsObject) {
    {
        CTestApp app;
        EXPECT_EQ(AfxGetApp(), &app);
        app.SetRegistryKey(_T("key"));
        EXPECT_EQ(CString(app.m_pszRegistryKey), CString(_T("key")));
    }
    EXPECT_EQ(AfxGetApp(), nullptr);
}

// A menu command that the dialog does not handle, such as ID_HELP, goes on to the
// application; a control's notification does not.
TEST(CWinAppCommands, UnhandledDialogCommandsReachTheApplication) {
    CTestApp app;
    const int helpBefore = app.m_helpCalls;
    class CHelpDialog : public CDialog {
    public:
        CHelpDialog() : CDialog(DLG_ABOUT) {}
        BOOL OnInitDialog() override {
            CDialog::OnInitDialog();
            SendMessage(WM_COMMAND, MAKEWPARAM(ID_HELP, 0), 0);
            PostMessage(WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED));
            return TRUE;
        }
    } helpDialog;
    EXPECT_EQ(helpDialog.DoModal(), IDOK);
    EXPECT_EQ(app.m_helpCalls, helpBefore + 1);
    EXPECT_EQ(app.OnCmdMsg(ID_HELP, 0), TRUE);
    EXPECT_EQ(app.OnCmdMsg(ID_HELP + 1, 0), FALSE);
}

// The main window pointer does not outlive the window object it points at.
TEST(CWinAppCommands, MainWindowPointerIsClearedWithTheWindow) {
    CTestApp app;
    {
        CDialog dialog(DLG_ABOUT);
        app.m_pMainWnd = &dialog;
        EXPECT_EQ(AfxGetMainWnd(), &dialog);
    }
    EXPECT_EQ(AfxGetMainWnd(), nullptr);
}

}  // namespace
