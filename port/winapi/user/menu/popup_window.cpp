// The window a popup menu is shown in. It never takes the activation or the focus:
// the owner keeps both, and the tracking loop reads the keys from the queue.
#include "user/menu/popup_menu.h"

namespace winapi {
namespace {

// The window a popup menu is drawn in: its class is registered on first use, and each window keeps
// a pointer to the tracking state it was created with and draws from that state's layout, fonts
// and highlighted item. That state must therefore be laid out before CreatePopupWindow, which
// takes its size from it, and must outlive the window.
constexpr WCHAR kClassName[] = u"MirelPopupMenu";

// Null before WM_NCCREATE stores the pointer and after WM_NCDESTROY clears it, so callers check
// it.
PopupState* StateOf(HWND hwnd) { return reinterpret_cast<PopupState*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA)); }

LRESULT CALLBACK PopupProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
    case WM_NCCREATE: {
        const auto* cs = reinterpret_cast<const CREATESTRUCTW*>(lParam);
        SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(cs->lpCreateParams));
        break;
    }
    case WM_ERASEBKGND: return 1;  // WM_PAINT covers every pixel
    case WM_PAINT: {
        PAINTSTRUCT ps{};
        HDC dc = BeginPaint(hwnd, &ps);
        PopupState* state = StateOf(hwnd);
        // A handler may have destroyed the menu while it is open; then nothing is drawn, but
        // EndPaint still validates the window.
        const Menu* menu = state ? FindMenuObject(state->menu, false) : nullptr;
        if (dc && menu) {
            DrawPopup(dc, *menu, state->layout, state->metrics, state->fonts, state->hot);
        }
        EndPaint(hwnd, &ps);
        return 0;
    }
    // The owner stays active, so its focus window keeps receiving the keys the loop reads.
    case WM_MOUSEACTIVATE: return MA_NOACTIVATE;
    case WM_NCDESTROY: SetWindowLongPtrW(hwnd, GWLP_USERDATA, 0); break;
    default: break;
    }
    return DefWindowProcW(hwnd, msg, wParam, lParam);
}

bool RegisterPopupClass() {
    static bool registered = false;
    if (registered) {
        return true;
    }
    WNDCLASSW wc{};
    wc.style = CS_GLOBALCLASS | CS_SAVEBITS;
    wc.lpfnWndProc = PopupProc;
    wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    wc.lpszClassName = kClassName;
    // A class already registered counts as success; any other failure leaves the flag false, so
    // the next call tries again.
    registered = RegisterClassW(&wc) != 0 || GetLastError() == ERROR_CLASS_ALREADY_EXISTS;
    return registered;
}

}  // namespace

HWND CreatePopupWindow(PopupState& state, POINT topLeft) {
    if (!RegisterPopupClass()) {
        return nullptr;
    }
    return CreateWindowExW(WS_EX_TOPMOST | WS_EX_TOOLWINDOW, kClassName, u"", WS_POPUP, topLeft.x, topLeft.y,
                           state.layout.size.cx, state.layout.size.cy, state.owner, nullptr, nullptr, &state);
}

}  // namespace winapi
