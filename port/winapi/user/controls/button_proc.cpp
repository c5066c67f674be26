// The "Button" window procedure: push buttons (BS_PUSHBUTTON, BS_DEFPUSHBUTTON).
//
// A push button is pressed by the left mouse button (it takes the focus and the
// capture, shows itself pressed while the pointer is over it, and clicks when released
// over it) or by Space while it has the focus (down presses, up clicks; auto-repeat
// does not click again). A click is WM_COMMAND(MAKEWPARAM(id, BN_CLICKED), hwnd) to the
// parent. Other button types are kept as plain buttons with a check state.
//
// The focus alone does not make a push button the default one: the dialog manager
// moves the default look when it moves the focus (Tab, WM_NEXTDLGCTL, arrows,
// mnemonics), not SetFocus or a mouse click.
#include "user/controls/button.h"
#include "user/controls/paint.h"

namespace winapi::button {
namespace {

DWORD StyleOf(HWND hwnd) { return static_cast<DWORD>(GetWindowLongW(hwnd, GWL_STYLE)); }
DWORD TypeOf(HWND hwnd) { return StyleOf(hwnd) & BS_TYPEMASK; }
bool IsPushType(DWORD type) { return type == BS_PUSHBUTTON || type == BS_DEFPUSHBUTTON; }

void Redraw(HWND hwnd) { InvalidateRect(hwnd, nullptr, FALSE); }

void Notify(HWND hwnd, WORD code) {
    HWND parent = GetParent(hwnd);
    if (parent != nullptr) {
        SendMessageW(parent, WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(hwnd), code), reinterpret_cast<LPARAM>(hwnd));
    }
}

void SetPushed(HWND hwnd, bool pushed) {
    const LONG_PTR state = State(hwnd);
    const bool was = (state & BST_PUSHED) != 0;
    if (was == pushed) {
        return;
    }
    SetState(hwnd, pushed ? (state | BST_PUSHED) : (state & ~static_cast<LONG_PTR>(BST_PUSHED)));
    Redraw(hwnd);
}

void Click(HWND hwnd) {
    // Check boxes and radio buttons of the automatic kinds change state on a click.
    const DWORD type = TypeOf(hwnd);
    if (type == BS_AUTOCHECKBOX || type == BS_AUTO3STATE) {
        const LONG_PTR state = State(hwnd);
        const LONG_PTR check = state & 3;
        const LONG_PTR next = type == BS_AUTO3STATE ? (check + 1) % 3 : (check == 0 ? 1 : 0);
        SetState(hwnd, (state & ~static_cast<LONG_PTR>(3)) | next);
        Redraw(hwnd);
    }
    Notify(hwnd, BN_CLICKED);
}

LRESULT OnLButtonDown(HWND hwnd) {
    SetFocus(hwnd);
    SetCapture(hwnd);
    SetState(hwnd, State(hwnd) | kMouseTracking);
    SetPushed(hwnd, true);
    return 0;
}

LRESULT OnMouseMove(HWND hwnd, LPARAM lParam) {
    if ((State(hwnd) & kMouseTracking) == 0) {
        return 0;
    }
    RECT client{};
    GetClientRect(hwnd, &client);
    const POINT pt{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
    SetPushed(hwnd, PtInRect(&client, pt) != FALSE);
    return 0;
}

LRESULT OnLButtonUp(HWND hwnd, LPARAM lParam) {
    const LONG_PTR state = State(hwnd);
    if ((state & kMouseTracking) == 0) {
        return 0;
    }
    RECT client{};
    GetClientRect(hwnd, &client);
    const POINT pt{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
    const bool inside = PtInRect(&client, pt) != FALSE;
    SetState(hwnd, state & ~kMouseTracking);
    SetPushed(hwnd, false);
    if (GetCapture() == hwnd) {
        ReleaseCapture();
    }
    if (inside && IsWindow(hwnd)) {
        Click(hwnd);
    }
    return 0;
}

LRESULT OnCaptureChanged(HWND hwnd, LPARAM lParam) {
    if (reinterpret_cast<HWND>(lParam) != hwnd && (State(hwnd) & kMouseTracking) != 0) {
        SetState(hwnd, State(hwnd) & ~kMouseTracking);
        SetPushed(hwnd, false);
    }
    return 0;
}

LRESULT OnKeyDown(HWND hwnd, WPARAM key, LPARAM lParam) {
    // Bit 30 of lParam marks auto-repeat: only the first press counts.
    if (key != VK_SPACE || (lParam & (1L << 30)) != 0) {
        return 0;
    }
    const LONG_PTR state = State(hwnd);
    if ((state & (kSpacePressed | kMouseTracking)) == 0) {
        SetState(hwnd, state | kSpacePressed);
        SetPushed(hwnd, true);
    }
    return 0;
}

LRESULT OnKeyUp(HWND hwnd, WPARAM key) {
    const LONG_PTR state = State(hwnd);
    if (key != VK_SPACE || (state & kSpacePressed) == 0) {
        return 0;
    }
    SetState(hwnd, state & ~kSpacePressed);
    SetPushed(hwnd, false);
    Click(hwnd);
    return 0;
}

LRESULT OnSetFocus(HWND hwnd) {
    SetState(hwnd, State(hwnd) | BST_FOCUS);
    Redraw(hwnd);
    if ((StyleOf(hwnd) & BS_NOTIFY) != 0) {
        Notify(hwnd, BN_SETFOCUS);
    }
    return 0;
}

LRESULT OnKillFocus(HWND hwnd) {
    LONG_PTR state = State(hwnd) & ~static_cast<LONG_PTR>(BST_FOCUS);
    // Losing the focus cancels a press in progress, without a click.
    state &= ~(kSpacePressed | kMouseTracking);
    SetState(hwnd, state);
    SetPushed(hwnd, false);
    if (GetCapture() == hwnd) {
        ReleaseCapture();
    }
    Redraw(hwnd);
    if ((StyleOf(hwnd) & BS_NOTIFY) != 0) {
        Notify(hwnd, BN_KILLFOCUS);
    }
    return 0;
}

LRESULT OnGetDlgCode(HWND hwnd) {
    switch (TypeOf(hwnd)) {
    case BS_PUSHBUTTON: return DLGC_BUTTON | DLGC_UNDEFPUSHBUTTON;
    case BS_DEFPUSHBUTTON: return DLGC_BUTTON | DLGC_DEFPUSHBUTTON;
    case BS_RADIOBUTTON:
    case BS_AUTORADIOBUTTON: return DLGC_BUTTON | DLGC_RADIOBUTTON;
    case BS_GROUPBOX: return DLGC_STATIC;
    default: return DLGC_BUTTON;
    }
}

LRESULT OnSetStyle(HWND hwnd, WPARAM style, LPARAM redraw) {
    const DWORD old = StyleOf(hwnd);
    const DWORD updated = (old & ~static_cast<DWORD>(BS_TYPEMASK)) | (static_cast<DWORD>(style) & BS_TYPEMASK);
    if (updated != old) {
        SetWindowLongW(hwnd, GWL_STYLE, static_cast<LONG>(updated));
    }
    if (redraw != 0) {
        Redraw(hwnd);
    }
    return 0;
}

LRESULT OnClick(HWND hwnd) {
    // As documented: the button gets the two mouse messages and so clicks, which
    // is what Wine does for a disabled button too.
    SendMessageW(hwnd, WM_LBUTTONDOWN, MK_LBUTTON, 0);
    if (IsWindow(hwnd)) {
        SendMessageW(hwnd, WM_LBUTTONUP, 0, 0);
    }
    return 0;
}

}  // namespace

LRESULT CALLBACK WindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_CREATE: SetState(hwnd, 0); return 0;
    case WM_PAINT: return controls::PaintUpdate(hwnd, Paint);
    case WM_PRINTCLIENT: Paint(hwnd, reinterpret_cast<HDC>(wParam)); return 0;
    case WM_ERASEBKGND:
        // The paint covers every pixel, so erasing first would only flicker.
        return 1;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: return OnLButtonDown(hwnd);
    case WM_MOUSEMOVE: return OnMouseMove(hwnd, lParam);
    case WM_LBUTTONUP: return OnLButtonUp(hwnd, lParam);
    case WM_CAPTURECHANGED: return OnCaptureChanged(hwnd, lParam);
    case WM_KEYDOWN: return OnKeyDown(hwnd, wParam, lParam);
    case WM_KEYUP: return OnKeyUp(hwnd, wParam);
    case WM_SETFOCUS: return OnSetFocus(hwnd);
    case WM_KILLFOCUS: return OnKillFocus(hwnd);
    case WM_GETDLGCODE: return OnGetDlgCode(hwnd);
    case WM_ENABLE: Redraw(hwnd); return 0;
    case WM_SETTEXT: {
        const LRESULT r = DefWindowProcW(hwnd, message, wParam, lParam);
        Redraw(hwnd);
        return r;
    }
    case WM_SETFONT:
        SetWindowLongPtrW(hwnd, kFontSlot, static_cast<LONG_PTR>(wParam));
        if (lParam != 0) {
            Redraw(hwnd);
        }
        return 0;
    case WM_GETFONT: return reinterpret_cast<LRESULT>(Font(hwnd));
    case BM_GETCHECK: return State(hwnd) & 3;
    case BM_SETCHECK:
        if (!IsPushType(TypeOf(hwnd))) {
            SetState(hwnd, (State(hwnd) & ~static_cast<LONG_PTR>(3)) | static_cast<LONG_PTR>(wParam & 3));
            Redraw(hwnd);
        }
        return 0;
    case BM_GETSTATE: return State(hwnd) & (3 | BST_PUSHED | BST_FOCUS);
    case BM_SETSTATE: SetPushed(hwnd, wParam != 0); return 0;
    case BM_SETSTYLE: return OnSetStyle(hwnd, wParam, lParam);
    case BM_CLICK: return OnClick(hwnd);
    default: return DefWindowProcW(hwnd, message, wParam, lParam);
    }
}

}  // namespace winapi::button
