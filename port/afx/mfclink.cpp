#include "mfclink.h"

namespace {

constexpr WCHAR kClassName[] = {'M', 'f', 'c', 'L', 'i', 'n', 'k', 0};
constexpr COLORREF kLinkColour = RGB(0, 102, 204);

// Window extra bytes: the font set with WM_SETFONT, then the pressed flag.
constexpr int kFontSlot = 0;
constexpr int kPressedSlot = static_cast<int>(sizeof(LONG_PTR));

void Notify(HWND hWnd) {
    const HWND parent = ::GetParent(hWnd);
    if (parent != nullptr) {
        ::SendMessageW(parent, WM_COMMAND, MAKEWPARAM(::GetDlgCtrlID(hWnd), BN_CLICKED),
                       reinterpret_cast<LPARAM>(hWnd));
    }
}

void Paint(HWND hWnd) {
    PAINTSTRUCT ps;
    const HDC hdc = ::BeginPaint(hWnd, &ps);
    if (hdc == nullptr) {
        return;
    }
    WCHAR text[512] = {};
    const int length = ::GetWindowTextW(hWnd, text, 512);
    RECT client;
    ::GetClientRect(hWnd, &client);

    const auto font = reinterpret_cast<HFONT>(::GetWindowLongPtrW(hWnd, kFontSlot));
    const HGDIOBJ oldFont = font != nullptr ? ::SelectObject(hdc, font) : nullptr;
    ::SetBkMode(hdc, TRANSPARENT);
    const COLORREF oldColour = ::SetTextColor(hdc, kLinkColour);
    RECT extent = client;
    ::DrawTextW(hdc, text, length, &extent, DT_SINGLELINE | DT_NOPREFIX | DT_CALCRECT);
    ::DrawTextW(hdc, text, length, &client, DT_SINGLELINE | DT_NOPREFIX);

    // The underline: one pixel row under the text, as wide as the text.
    const LONG underlineY = extent.bottom - 1 < client.bottom ? extent.bottom - 1 : client.bottom - 1;
    const RECT underline = {client.left, underlineY, extent.right < client.right ? extent.right : client.right,
                            underlineY + 1};
    const HBRUSH brush = ::CreateSolidBrush(kLinkColour);
    if (brush != nullptr) {
        ::FillRect(hdc, &underline, brush);
        ::DeleteObject(brush);
    }
    if (::GetFocus() == hWnd) {
        ::DrawFocusRect(hdc, &extent);
    }
    ::SetTextColor(hdc, oldColour);
    if (oldFont != nullptr) {
        ::SelectObject(hdc, oldFont);
    }
    ::EndPaint(hWnd, &ps);
}

LRESULT CALLBACK MfcLinkProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_SETFONT:
        ::SetWindowLongPtrW(hWnd, kFontSlot, static_cast<LONG_PTR>(wParam));
        if (LOWORD(lParam) != 0) {
            ::InvalidateRect(hWnd, nullptr, TRUE);
        }
        return 0;
    case WM_GETFONT:
        return ::GetWindowLongPtrW(hWnd, kFontSlot);
    case WM_GETDLGCODE:
        return DLGC_BUTTON;
    case WM_PAINT:
        Paint(hWnd);
        return 0;
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
        ::InvalidateRect(hWnd, nullptr, TRUE);
        return 0;
    case WM_LBUTTONDOWN:
        ::SetFocus(hWnd);
        ::SetCapture(hWnd);
        ::SetWindowLongPtrW(hWnd, kPressedSlot, 1);
        return 0;
    case WM_LBUTTONUP: {
        const bool pressed = ::GetWindowLongPtrW(hWnd, kPressedSlot) != 0;
        ::SetWindowLongPtrW(hWnd, kPressedSlot, 0);
        if (::GetCapture() == hWnd) {
            ::ReleaseCapture();
        }
        RECT client;
        ::GetClientRect(hWnd, &client);
        const POINT at = {static_cast<SHORT>(LOWORD(lParam)), static_cast<SHORT>(HIWORD(lParam))};
        if (pressed && ::PtInRect(&client, at)) {
            Notify(hWnd);
        }
        return 0;
    }
    case WM_KEYUP:
        if (wParam == VK_SPACE) {
            Notify(hWnd);
            return 0;
        }
        break;
    case WM_SETCURSOR:
        ::SetCursor(::LoadCursorW(nullptr, IDC_HAND));
        return TRUE;
    case AFX_WM_MFCLINK_INIT:
        return 0;
    default:
        break;
    }
    return ::DefWindowProcW(hWnd, message, wParam, lParam);
}

}  // namespace

BOOL AfxRegisterMfcLinkClass() {
    const HINSTANCE instance = ::GetModuleHandleW(nullptr);
    WNDCLASSW existing;
    if (::GetClassInfoW(instance, kClassName, &existing)) {
        return TRUE;
    }
    WNDCLASSW wc = {};
    wc.style = CS_GLOBALCLASS | CS_HREDRAW | CS_VREDRAW;
    wc.lpfnWndProc = &MfcLinkProc;
    wc.cbWndExtra = static_cast<int>(2 * sizeof(LONG_PTR));
    wc.hInstance = instance;
    wc.hCursor = ::LoadCursorW(nullptr, IDC_HAND);
    wc.hbrBackground = nullptr;
    wc.lpszClassName = kClassName;
    return ::RegisterClassW(&wc) != 0 ? TRUE : FALSE;
}
