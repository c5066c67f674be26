// CWinApp: the application object. Exactly one is constructed statically; the framework's
// entry point (AfxWinMain) initialises it and calls InitInstance.
#pragma once

#include "ccmdtarget.h"
#include "cstring.h"

class CWnd;

#define AFX_RESTART_MANAGER_SUPPORT_RESTART 0x01
#define AFX_RESTART_MANAGER_SUPPORT_RECOVERY 0x02
#define AFX_RESTART_MANAGER_AUTOSAVE_AT_RESTART 0x04
#define AFX_RESTART_MANAGER_AUTOSAVE_AT_INTERVAL 0x08

#ifndef ID_HELP
#define ID_HELP 0xE146
#endif

class CWinApp : public CCmdTarget {
public:
    // With no name, the framework derives one at start-up: the string resource
    // AFX_IDS_APP_TITLE (0xE000) if present, else the module's file name without its
    // extension.
    explicit CWinApp(LPCWSTR lpszAppName = nullptr);
    ~CWinApp() override;

    virtual BOOL InitInstance();
    virtual int ExitInstance();
    // The message loop, for applications that return TRUE from InitInstance.
    virtual int Run();

    // Records the registry key under which profile settings would be kept. Writes nothing.
    void SetRegistryKey(LPCWSTR lpszRegistryKey);

    LPCWSTR m_pszAppName = nullptr;
    LPCWSTR m_pszRegistryKey = nullptr;
    LPCWSTR m_pszProfileName = nullptr;
    HINSTANCE m_hInstance = nullptr;
    LPWSTR m_lpCmdLine = nullptr;
    int m_nCmdShow = 0;
    CWnd* m_pMainWnd = nullptr;
    DWORD m_dwRestartManagerSupportFlags = 0;

    // Called by AfxWinMain before InitInstance.
    void AfxInitialise(HINSTANCE hInstance, LPWSTR lpCmdLine, int nCmdShow);

    // ID_HELP, for applications that route it here.
    afx_msg void OnHelp();

private:
    CString m_appName;
    CString m_registryKey;
    int m_exitCode = 0;

    DECLARE_MESSAGE_MAP()
};

[[nodiscard]] CWinApp* AfxGetApp();
[[nodiscard]] CWnd* AfxGetMainWnd();
[[nodiscard]] HINSTANCE AfxGetInstanceHandle();
[[nodiscard]] HINSTANCE AfxGetResourceHandle();
void AfxSetResourceHandle(HINSTANCE hInstance);
// The control-container manager hosts ActiveX controls; this program has none.
void AfxEnableControlContainer(void* pManager = nullptr);
// Registers the program with the system's restart manager (RegisterApplicationRestart).
HRESULT AfxRegisterApplicationRestart(DWORD dwFlags);

int AfxWinMain(HINSTANCE hInstance, HINSTANCE hPrevInstance, LPWSTR lpCmdLine, int nCmdShow);
