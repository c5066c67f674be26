// The touch API that Mirel.exe is given in its own process by mirel-touch-standin.dll:
// the program's imports of RegisterTouchWindow, UnregisterTouchWindow, GetTouchInputInfo
// and CloseTouchInputHandle are pointed at the functions here, which hand out handles of
// scripted records, and its import of DrawTextW at one that notes every text it draws
// before drawing it. The scene runner (scene_runner.cpp) posts WM_TOUCH with those handles
// and judges what the program did with them.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

namespace standin {

// What the program did with one handle that was posted to it.
struct HandleUse {
    int reads = 0;            // GetTouchInputInfo calls that were answered
    int readsAfterClose = 0;  // calls on the handle after it was closed
    int closes = 0;           // CloseTouchInputHandle calls, the first included
    UINT countRead = 0;       // the count the first read asked for
    int recordSize = 0;       // the record size the first read gave
    DWORD closedAt = 0;       // GetTickCount at the first close
};

// One text the program drew with DrawTextW.
struct Drawn {
    DWORD at;
    std::wstring text;
};

// Points the executable's imports at the stand-ins; false (with the reason) when one of
// them is not imported from user32.
bool PatchImports(HMODULE exe, std::string& why);

// A handle of these records, for a WM_TOUCH to come.
HTOUCHINPUT IssueHandle(const std::vector<TOUCHINPUT>& records);
// A value the stand-in has never handed out: every call on it is refused.
HTOUCHINPUT RefusedHandle();
// What became of a handle so far (a refused one counts the calls on it).
HandleUse UseOf(HTOUCHINPUT handle);
// Calls on handles that were neither handed out nor the refused one.
int StrayCalls();

// The window the program registered for touch (null until it does), the flags it gave,
// and whether it has unregistered it again while the window still existed.
HWND RegisteredWindow();
ULONG RegisteredFlags();
bool UnregisteredLiveWindow();

// Every text drawn at or after `since` (GetTickCount), oldest first.
std::vector<Drawn> DrawnSince(DWORD since);

}  // namespace standin
