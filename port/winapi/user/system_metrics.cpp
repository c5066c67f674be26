// System metrics, cursors and a few process-wide user32 settings.
//
// Metrics are those of Windows 10 at 96 DPI, scaled to the system DPI where Windows
// scales them for a DPI-aware program (icons, cursors, captions, scroll bars), and
// left alone where it does not (one-pixel borders).
#include "gdi/dpi.h"
#include "user/internal.h"

#include <commctrl.h>

namespace winapi {
namespace {

int Scaled(int value96) {
    const int dpi = SystemDpi() > 0 ? SystemDpi() : 96;
    return (value96 * dpi + 48) / 96;
}

// System cursors are not GDI objects: they are recognisable constant handles.
constexpr ULONG_PTR kCursorBase = 0x7FFF0000u;

HCURSOR g_cursor = nullptr;

DriverCursor ShapeOf(HCURSOR cursor) {
    const auto v = reinterpret_cast<ULONG_PTR>(cursor);
    if (v < kCursorBase) {
        return DriverCursor::Arrow;
    }
    switch (v - kCursorBase) {
    case 32513: return DriverCursor::IBeam;
    case 32514:
    case 32650: return DriverCursor::Wait;
    case 32642: return DriverCursor::SizeNWSE;
    case 32643: return DriverCursor::SizeNESW;
    case 32644: return DriverCursor::SizeWE;
    case 32645: return DriverCursor::SizeNS;
    case 32646: return DriverCursor::SizeAll;
    case 32649: return DriverCursor::Hand;
    default: return DriverCursor::Arrow;
    }
}

}  // namespace
}  // namespace winapi

using namespace winapi;

int WINAPI GetSystemMetrics(int nIndex) {
    SIZE screen{1920, 1080};
    if (const Driver* d = CurrentDriver()) {
        screen = d->screenSize();
    }
    switch (nIndex) {
    case SM_CXSCREEN:
    case SM_CXVIRTUALSCREEN:
    case SM_CXFULLSCREEN:
    case SM_CXMAXIMIZED:
    case SM_CXMAXTRACK: return screen.cx;
    case SM_CYSCREEN:
    case SM_CYVIRTUALSCREEN:
    case SM_CYFULLSCREEN:
    case SM_CYMAXIMIZED:
    case SM_CYMAXTRACK: return screen.cy;
    case SM_XVIRTUALSCREEN:
    case SM_YVIRTUALSCREEN: return 0;
    case SM_CMONITORS:
    case SM_MOUSEPRESENT:
    case SM_MOUSEWHEELPRESENT: return 1;
    case SM_CXICON:
    case SM_CYICON:
    case SM_CXCURSOR:
    case SM_CYCURSOR: return Scaled(32);
    case SM_CXSMICON:
    case SM_CYSMICON: return Scaled(16);
    case SM_CXICONSPACING:
    case SM_CYICONSPACING: return Scaled(75);
    case SM_CYCAPTION: return Scaled(23);
    case SM_CYSMCAPTION: return Scaled(23);
    case SM_CXSIZE:
    case SM_CYSIZE: return Scaled(36) * (nIndex == SM_CYSIZE ? 22 : 36) / 36;
    case SM_CXMENUSIZE:
    case SM_CYMENUSIZE: return Scaled(19);
    case SM_CYMENU: return Scaled(20);
    case SM_CXBORDER:
    case SM_CYBORDER:
    case SM_CXFOCUSBORDER:
    case SM_CYFOCUSBORDER: return 1;
    case SM_CXEDGE:
    case SM_CYEDGE: return 2;
    case SM_CXDLGFRAME:
    case SM_CYDLGFRAME: return 3;
    case SM_CXFRAME:
    case SM_CYFRAME: return 4;
    case SM_CXVSCROLL:
    case SM_CYHSCROLL:
    case SM_CXHSCROLL:
    case SM_CYVSCROLL:
    case SM_CYVTHUMB:
    case SM_CXHTHUMB: return Scaled(17);
    case SM_CXMIN: return Scaled(136);
    case SM_CYMIN: return Scaled(39);
    case SM_CXMINTRACK: return Scaled(136);
    case SM_CYMINTRACK: return Scaled(39);
    case SM_CXMINIMIZED: return Scaled(160);
    case SM_CYMINIMIZED: return Scaled(28);
    case SM_CXDOUBLECLK:
    case SM_CYDOUBLECLK:
    case SM_CXDRAG:
    case SM_CYDRAG: return 4;
    case SM_CXMENUCHECK:
    case SM_CYMENUCHECK: return Scaled(15);
    case SM_SWAPBUTTON: return 0;
    // Whether the screen is a touch screen is not known to user; the program does
    // not depend on it, and touch input arrives (or not) either way.
    case SM_DIGITIZER:
    case SM_MAXIMUMTOUCHES: return 0;
    default: return 0;
    }
}

HCURSOR WINAPI LoadCursorW(HINSTANCE hInstance, LPCWSTR lpCursorName) {
    if (hInstance == nullptr && IS_INTRESOURCE(lpCursorName)) {
        const auto id = reinterpret_cast<ULONG_PTR>(lpCursorName);
        switch (id) {
        case 32512:
        case 32513:
        case 32514:
        case 32515:
        case 32516:
        case 32642:
        case 32643:
        case 32644:
        case 32645:
        case 32646:
        case 32648:
        case 32649:
        case 32650: return reinterpret_cast<HCURSOR>(kCursorBase + id);
        default: break;
        }
    }
    SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
    return nullptr;
}

HCURSOR WINAPI SetCursor(HCURSOR hCursor) {
    HCURSOR old = g_cursor;
    g_cursor = hCursor;
    const Driver* d = CurrentDriver();
    const DriverWindow dw = PointerDriverWindow();
    if (d != nullptr && dw != 0 && old != hCursor) {
        d->setCursor(dw, ShapeOf(hCursor));
    }
    return old;
}

HCURSOR WINAPI GetCursor(void) { return g_cursor; }

int WINAPI ShowCursor(BOOL bShow) {
    static int count = 0;
    count += bShow ? 1 : -1;
    return count;
}

BOOL WINAPI MessageBeep(UINT) { return TRUE; }

UINT WINAPI GetDpiForWindow(HWND hwnd) {
    if (FindWindowObject(hwnd) == nullptr) {
        return 0;
    }
    return static_cast<UINT>(SystemDpi() > 0 ? SystemDpi() : 96);
}

BOOL WINAPI SetProcessDPIAware(void) { return TRUE; }

BOOL WINAPI InitCommonControlsEx(const INITCOMMONCONTROLSEX* picce) {
    // User's controls need no initialisation; the call only checks its argument.
    if (picce == nullptr || picce->dwSize != sizeof(INITCOMMONCONTROLSEX)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    return TRUE;
}

void WINAPI InitCommonControls(void) {}
