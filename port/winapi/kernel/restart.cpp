// The restart manager does not exist on Linux: registering is accepted and does nothing,
// so that a program written for Windows starts the same way here.
#include <windows.h>

HRESULT WINAPI RegisterApplicationRestart(PCWSTR, DWORD flags) {
    // Windows rejects flags other than the four RESTART_NO_* bits.
    if ((flags & ~static_cast<DWORD>(RESTART_NO_CRASH | RESTART_NO_HANG | RESTART_NO_PATCH | RESTART_NO_REBOOT)) != 0) {
        return E_INVALIDARG;
    }
    return S_OK;
}

HRESULT WINAPI UnregisterApplicationRestart(void) { return S_OK; }
