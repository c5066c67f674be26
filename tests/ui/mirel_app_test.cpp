// The program's one application object, linked in with the application's code: its
// restart support, the help command its map routes, and what InitInstance leaves behind
// once it has run the main dialog and the dialog has been closed.
#include <afxwin.h>

#include "mirel_app.h"
#include "probe_dlg.h"

#include <gtest/gtest.h>

namespace {

CMirelApp* TheApp() { return dynamic_cast<CMirelApp*>(AfxGetApp()); }

TEST(MirelApp, IsTheApplicationObjectWithRestartSupportOnly) {
    ASSERT_NE(TheApp(), nullptr) << "the application object is not a CMirelApp";
    // Restart support, without recovery or autosave.
    EXPECT_EQ(TheApp()->m_dwRestartManagerSupportFlags, 0x1u);
}

TEST(MirelApp, RoutesTheHelpCommand) {
    ASSERT_NE(TheApp(), nullptr);
    EXPECT_TRUE(TheApp()->OnCmdMsg(ID_HELP, 0)) << "ID_HELP (0xE146) should reach the application's handler";
    EXPECT_EQ(ID_HELP, 0xE146);
}

// Closes the main dialog once it is up; gives up, and fails, after two seconds of polls.
int g_polls = 0;
bool g_closed = false;
void CALLBACK CloseMainDialog(HWND, UINT, UINT_PTR id, DWORD) {
    CWnd* main = AfxGetMainWnd();
    const bool up = main != nullptr && main->m_hWnd != nullptr && ::IsWindowVisible(main->m_hWnd);
    if (!up && ++g_polls < 100) {
        return;
    }
    ::KillTimer(nullptr, id);
    if (!up) {
        ADD_FAILURE() << "the main dialog did not come up";
        ::PostQuitMessage(1);
        return;
    }
    g_closed = true;
    main->PostMessage(WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED));
}

TEST(MirelApp, InitInstanceRunsTheMainDialogNamesTheRegistryKeyAndEndsTheProgram) {
    CMirelApp* app = TheApp();
    ASSERT_NE(app, nullptr);
    g_polls = 0;
    g_closed = false;
    const UINT_PTR timer = ::SetTimer(nullptr, 0, 20, &CloseMainDialog);
    ASSERT_NE(timer, 0u);
    // FALSE: the framework starts no message loop of its own, so the program ends.
    EXPECT_FALSE(app->InitInstance());
    EXPECT_TRUE(g_closed);
    ASSERT_NE(app->m_pszRegistryKey, nullptr);
    EXPECT_EQ(CString(app->m_pszRegistryKey), uitest::Text(u"应用程序向导生成的本地应用程序"));
}

}  // namespace
