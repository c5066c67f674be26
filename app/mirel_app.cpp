#include "mirel_app.h"

#include "ui/mirel_dlg.h"

BEGIN_MESSAGE_MAP(CMirelApp, CWinApp)
ON_COMMAND(ID_HELP, &CWinApp::OnHelp)
END_MESSAGE_MAP()

// The one application object, constructed before the framework's entry point runs.
CMirelApp theApp;

CMirelApp::CMirelApp() { m_dwRestartManagerSupportFlags = AFX_RESTART_MANAGER_SUPPORT_RESTART; }

CMirelApp::~CMirelApp() = default;

BOOL CMirelApp::InitInstance() {
    INITCOMMONCONTROLSEX initCtrls;
    initCtrls.dwSize = sizeof(initCtrls);
    initCtrls.dwICC = ICC_WIN95_CLASSES;
    InitCommonControlsEx(&initCtrls);

    CWinApp::InitInstance();

    AfxEnableControlContainer();

    SetRegistryKey(_T("应用程序向导生成的本地应用程序"));

    CMirelDlg dlg;
    m_pMainWnd = &dlg;
    dlg.DoModal();

    // No message loop of the application's own: the program ends with the dialog.
    return FALSE;
}
