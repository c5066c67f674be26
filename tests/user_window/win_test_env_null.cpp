// The test environment on the null driver.
#include "win_test_env.h"

#include "null/null_driver.h"
#include "user/driver.h"

#include <vector>

namespace wintest {

namespace {
// EnumWindows callback that appends each top-level handle to the vector passed through lParam.
// Returning TRUE keeps the enumeration going.
BOOL CALLBACK Collect(HWND hwnd, LPARAM lParam) {
    reinterpret_cast<std::vector<HWND>*>(lParam)->push_back(hwnd);
    return TRUE;
}
}  // namespace

void ResetEnvironment() {
    std::vector<HWND> tops;
    // Handles are collected first and destroyed afterwards, so DestroyWindow never runs from
    // inside EnumWindows.
    EnumWindows(Collect, reinterpret_cast<LPARAM>(&tops));
    for (HWND h : tops) {
        DestroyWindow(h);
    }
    winapi::null::Reset();
    winapi::SetDriver(winapi::null::NullDriver());
    DrainMessages();
    ReleaseCapture();
}

void DrainMessages() {
    MSG msg;
    // The guard caps one drain at 100000 messages, so handlers that keep posting cannot make it
    // loop forever. WM_QUIT is removed and dropped.
    for (int guard = 0; guard < 100000 && PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE); ++guard) {
        if (msg.message == WM_QUIT) {
            continue;
        }
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
}

void PumpFor(DWORD ms) {
    const std::uint64_t deadline = winapi::null::Now() + ms;
    winapi::null::ScheduleWhenIdle(deadline, [] {});
    while (winapi::null::Now() < deadline) {
        DrainMessages();
        // The clock is checked again after each drain, so the loop stops without waiting once the
        // deadline has been reached.
        if (winapi::null::Now() >= deadline) {
            break;
        }
        WaitMessage();
    }
    DrainMessages();
}

bool RunningOnWine() { return false; }

}  // namespace wintest
