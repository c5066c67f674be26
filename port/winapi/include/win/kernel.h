// The few kernel32 functions the program and the stand-in layers need.
#pragma once
#include "base.h"

#define INFINITE 0xFFFFFFFFu

// Milliseconds on the display driver's clock (virtual time on the null driver), so
// that timers, message times and this agree.
DWORD WINAPI GetTickCount(void);
ULONGLONG WINAPI GetTickCount64(void);
// Waits on the driver's clock as well: on the null driver it advances virtual time.
void WINAPI Sleep(DWORD milliseconds);
DWORD WINAPI GetCurrentThreadId(void);
DWORD WINAPI GetCurrentProcessId(void);
// Written to stderr (as UTF-8) when the environment variable MIREL_DEBUG is set.
void WINAPI OutputDebugStringW(LPCWSTR text);
void WINAPI OutputDebugStringA(LPCSTR text);

// Restart manager: accepted and ignored on Linux (there is no restart manager); S_OK.
#define RESTART_NO_CRASH 1
#define RESTART_NO_HANG 2
#define RESTART_NO_PATCH 4
#define RESTART_NO_REBOOT 8
HRESULT WINAPI RegisterApplicationRestart(PCWSTR commandLine, DWORD flags);
HRESULT WINAPI UnregisterApplicationRestart(void);
// The program's path (module NULL or the program's own handle), UTF-16, truncated to
// size with ERROR_INSUFFICIENT_BUFFER as on Windows.
DWORD WINAPI GetModuleFileNameW(HMODULE module, LPWSTR fileName, DWORD size);
