// The test environment on the real Win32 API (the Windows build, run under Wine).
#include "win_test_env.h"

#include <vector>

namespace wintest {

namespace {
BOOL CALLBACK Collect(HWND hwnd, LPARAM lParam) {
    reinterpret_cast<std::vector<HWND>*>(lParam)->push_back(hwnd);
    return TRUE;
}
}  // namespace

void ResetEnvironment() {
    std::vector<HWND> tops;
    EnumThreadWindows(GetCurrentThreadId(), Collect, reinterpret_cast<LPARAM>(&tops));
    for (HWND h : tops) {
        DestroyWindow(h);
    }
    DrainMessages();
    ReleaseCapture();
}

void DrainMessages() {
    MSG msg;
    for (int guard = 0; guard < 100000 && PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE); ++guard) {
        if (msg.message == WM_QUIT) {
            continue;
        }
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
}

void PumpFor(DWORD ms) {
    const DWORD start = GetTickCount();
    for (;;) {
        DrainMessages();
        const DWORD elapsed = GetTickCount() - start;
        if (elapsed >= ms) {
            break;
        }
        MsgWaitForMultipleObjects(0, nullptr, FALSE, ms - elapsed, QS_ALLINPUT);
    }
    DrainMessages();
}

bool RunningOnWine() {
    // Wine's ntdll exports its version query; Windows' never does.
    HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
    return ntdll != nullptr && GetProcAddress(ntdll, "wine_get_version") != nullptr;
}

}  // namespace wintest
