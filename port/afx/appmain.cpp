// The framework's entry point. On Windows the C runtime calls wWinMain (-municode); on
// Linux each display driver's main() does.
#include "afx_state.h"
#include "cwinapp.h"
#include "mfclink.h"

int AfxWinMain(HINSTANCE hInstance, HINSTANCE, LPWSTR lpCmdLine, int nCmdShow) {
    CWinApp* app = AfxGetApp();
    if (app == nullptr) {
        afx_detail::AfxReport("no application object");
        return -1;
    }
    app->AfxInitialise(hInstance, lpCmdLine, nCmdShow);
    // Dialog templates may name the link control's class: it must exist before the first
    // dialog is created.
    AfxRegisterMfcLinkClass();

    int exitCode = 0;
    if (!app->InitInstance()) {
        if (app->m_pMainWnd != nullptr) {
            app->m_pMainWnd->DestroyWindow();
        }
        exitCode = app->ExitInstance();
    } else {
        exitCode = app->Run();
    }
    AfxDeleteTempMaps();
    return exitCode;
}

// The Windows C runtime calls wWinMain by its C name; the Linux drivers declare it as a
// C++ function.
#ifdef _WIN32
extern "C"
#endif
    int WINAPI
    wWinMain(HINSTANCE hInstance, HINSTANCE hPrevInstance, LPWSTR lpCmdLine, int nCmdShow) {
    return AfxWinMain(hInstance, hPrevInstance, lpCmdLine, nCmdShow);
}
