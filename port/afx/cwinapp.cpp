#include "cwinapp.h"

#include "afx_state.h"
#include "cwnd.h"

BEGIN_MESSAGE_MAP(CWinApp, CCmdTarget)
END_MESSAGE_MAP()

namespace {

CWinApp*& TheApp() {
    static CWinApp* app = nullptr;
    return app;
}

HINSTANCE& ResourceHandle() {
    static HINSTANCE handle = nullptr;
    return handle;
}

}  // namespace

CWinApp::CWinApp(LPCWSTR lpszAppName) {
    if (lpszAppName != nullptr) {
        m_appName = lpszAppName;
        m_pszAppName = m_appName.GetString();
    }
    if (TheApp() == nullptr) {
        TheApp() = this;
    } else {
        afx_detail::AfxReport("a second application object is ignored");
    }
}

CWinApp::~CWinApp() {
    if (TheApp() == this) {
        TheApp() = nullptr;
    }
}

void CWinApp::AfxInitialise(HINSTANCE hInstance, LPWSTR lpCmdLine, int nCmdShow) {
    m_hInstance = hInstance;
    m_lpCmdLine = lpCmdLine;
    m_nCmdShow = nCmdShow;
    if (ResourceHandle() == nullptr) {
        ResourceHandle() = hInstance;
    }
    if (m_pszAppName == nullptr) {
        WCHAR title[256] = {};
        if (::LoadStringW(AfxGetResourceHandle(), 0xE000, title, 256) > 0) {
            m_appName = title;
        } else {
            WCHAR path[MAX_PATH] = {};
            const DWORD length = ::GetModuleFileNameW(hInstance, path, MAX_PATH);
            const CString full(path, static_cast<int>(length < MAX_PATH ? length : 0));
            int start = 0;
            int end = full.GetLength();
            for (int i = 0; i < full.GetLength(); ++i) {
                if (full[i] == '\\' || full[i] == '/') {
                    start = i + 1;
                    end = full.GetLength();
                } else if (full[i] == '.') {
                    end = i;
                }
            }
            m_appName = CString(full.GetString() + start, end > start ? end - start : 0);
        }
        m_pszAppName = m_appName.GetString();
    }
    m_pszProfileName = m_pszAppName;
}

BOOL CWinApp::InitInstance() {
    if ((m_dwRestartManagerSupportFlags & AFX_RESTART_MANAGER_SUPPORT_RESTART) != 0) {
        (void)AfxRegisterApplicationRestart(0);
    }
    return TRUE;
}

int CWinApp::ExitInstance() { return m_exitCode; }

int CWinApp::Run() {
    MSG msg = {};
    for (;;) {
        const BOOL got = ::GetMessageW(&msg, nullptr, 0, 0);
        if (got == 0) {
            m_exitCode = static_cast<int>(msg.wParam);
            break;
        }
        if (got == -1) {
            m_exitCode = -1;
            break;
        }
        ::TranslateMessage(&msg);
        ::DispatchMessageW(&msg);
        AfxDeleteTempMaps();
    }
    return ExitInstance();
}

void CWinApp::SetRegistryKey(LPCWSTR lpszRegistryKey) {
    m_registryKey = lpszRegistryKey != nullptr ? lpszRegistryKey : _T("");
    m_pszRegistryKey = m_registryKey.GetString();
    m_pszProfileName = m_pszAppName;
}

// There is no help file: the command is accepted and does nothing.
void CWinApp::OnHelp() {}

CWinApp* AfxGetApp() { return TheApp(); }

CWnd* AfxGetMainWnd() {
    CWinApp* app = TheApp();
    return app != nullptr ? app->m_pMainWnd : nullptr;
}

HINSTANCE AfxGetInstanceHandle() {
    CWinApp* app = TheApp();
    if (app != nullptr && app->m_hInstance != nullptr) {
        return app->m_hInstance;
    }
    return ::GetModuleHandleW(nullptr);
}

HINSTANCE AfxGetResourceHandle() { return ResourceHandle() != nullptr ? ResourceHandle() : AfxGetInstanceHandle(); }

void AfxSetResourceHandle(HINSTANCE hInstance) { ResourceHandle() = hInstance; }

void AfxEnableControlContainer(void*) {}

HRESULT AfxRegisterApplicationRestart(DWORD dwFlags) { return ::RegisterApplicationRestart(nullptr, dwFlags); }

namespace afx_detail {

void AfxClearMainWnd(const CWnd* pWnd) {
    CWinApp* app = TheApp();
    if (app != nullptr && app->m_pMainWnd == pWnd) {
        app->m_pMainWnd = nullptr;
    }
}

}  // namespace afx_detail
