// Windows touch input: the record, its flags, and the four user32 functions.
#pragma once
#include "base.h"

#define WM_TOUCH 0x0240

#define TOUCHEVENTF_MOVE 0x0001
#define TOUCHEVENTF_DOWN 0x0002
#define TOUCHEVENTF_UP 0x0004
#define TOUCHEVENTF_INRANGE 0x0008
#define TOUCHEVENTF_PRIMARY 0x0010
#define TOUCHEVENTF_NOCOALESCE 0x0020
#define TOUCHEVENTF_PEN 0x0040
#define TOUCHEVENTF_PALM 0x0080

#define TOUCHINPUTMASKF_TIMEFROMSYSTEM 0x0001
#define TOUCHINPUTMASKF_EXTRAINFO 0x0002
#define TOUCHINPUTMASKF_CONTACTAREA 0x0004

#define TWF_FINETOUCH 0x00000001
#define TWF_WANTPALM 0x00000002

#define TOUCH_COORD_TO_PIXEL(l) ((l) / 100)

// Field order and widths as on Windows: 48 bytes on 64-bit, 40 on 32-bit.
typedef struct tagTOUCHINPUT {
    LONG x;
    LONG y;
    HANDLE hSource;
    DWORD dwID;
    DWORD dwFlags;
    DWORD dwMask;
    DWORD dwTime;
    ULONG_PTR dwExtraInfo;
    DWORD cxContact;
    DWORD cyContact;
} TOUCHINPUT, *PTOUCHINPUT;
typedef const TOUCHINPUT* PCTOUCHINPUT;

static_assert(sizeof(TOUCHINPUT) == (sizeof(void*) == 8 ? 48 : 40), "TOUCHINPUT layout");

BOOL WINAPI RegisterTouchWindow(HWND hwnd, ULONG flags);
BOOL WINAPI UnregisterTouchWindow(HWND hwnd);
BOOL WINAPI IsTouchWindow(HWND hwnd, PULONG flags);
BOOL WINAPI GetTouchInputInfo(HTOUCHINPUT input, UINT count, PTOUCHINPUT inputs, int size);
BOOL WINAPI CloseTouchInputHandle(HTOUCHINPUT input);
