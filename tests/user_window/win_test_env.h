// What the window conformance tests need from their environment, and nothing else:
// on Linux the null driver (a fresh virtual screen for every test, virtual time), on
// Windows the real desktop. The tests themselves use only the Win32 API.
#pragma once

#include <windows.h>

namespace wintest {

// A clean start: no windows of earlier tests, an empty queue, a fresh screen.
void ResetEnvironment();
// Dispatches messages until none is left, without waiting.
void DrainMessages();
// Lets `ms` milliseconds pass while dispatching messages (virtual time on Linux).
void PumpFor(DWORD ms);
// True when the tests run on Wine rather than on Windows or our own layer: a few cases
// check behaviour where Wine is known to differ, and skip there with the reason.
bool RunningOnWine();

}  // namespace wintest
