// DefWindowProcW and CallWindowProcW: the default handling of every message.
//
// Linux differences, all because the window manager owns the frame: there is no
// non-client area (WM_NCHITTEST answers HTCLIENT inside the window, HTNOWHERE outside),
// SC_MOVE and SC_SIZE hand the pointer to the window manager, and a right click in a
// top-level window's client area (WM_CONTEXTMENU) opens the system menu there, since
// there is no caption of ours to click.
#include "gdi/object.h"
#include "user/driver.h"
#include "user/internal.h"
#include "user/menu/system.h"
#include "user/message_kinds.h"
#include "user/touch/input.h"

#include <algorithm>
#include <optional>

namespace winapi {
namespace {

// Returns the class background brush. A value from 1 to COLOR_MENUBAR+1 stands for a system colour
// index plus one, so a class brush of COLOR_WINDOW+1 yields GetSysColorBrush(COLOR_WINDOW). A null
// brush stays null, and WM_ERASEBKGND then erases nothing.
HBRUSH ClassBrush(const Window& w) {
    HBRUSH b = w.cls->background;
    const auto value = reinterpret_cast<ULONG_PTR>(b);
    // A class brush may be a system colour index plus one.
    if (value != 0 && value <= static_cast<ULONG_PTR>(COLOR_MENUBAR + 1)) {
        return GetSysColorBrush(static_cast<int>(value) - 1);
    }
    return b;
}

// Straight (not premultiplied) ARGB images of an icon for the window manager.
bool IconImage(HICON icon, DriverIconImage& out) {
    const gdi::IconData* data = gdi::Get<gdi::IconData>(icon, gdi::Kind::Icon);
    if (data == nullptr || data->width <= 0 || data->height <= 0) {
        return false;
    }
    out.width = data->width;
    out.height = data->height;
    out.argb.resize(data->premultiplied.size());
    for (std::size_t i = 0; i < data->premultiplied.size(); ++i) {
        const std::uint32_t p = data->premultiplied[i];
        const std::uint32_t a = p >> 24;
        // A fully transparent pixel keeps no colour, and dividing by an alpha of zero is
        // impossible, so the pixel becomes 0.
        if (a == 0) {
            out.argb[i] = 0;
            continue;
        }
        // Undoes premultiplication by computing round(c*255/a), capped at 255. For example, a=128
        // and c=64 give (16320+64)/128 = 128.
        auto un = [a](std::uint32_t c) { return std::min<std::uint32_t>(255, (c * 255 + a / 2) / a); };
        out.argb[i] = (a << 24) | (un((p >> 16) & 0xFF) << 16) | (un((p >> 8) & 0xFF) << 8) | un(p & 0xFF);
    }
    return true;
}

// Only a top-level window with a driver window has an icon on the window manager side. The big
// image goes first, then the small one. Null or unreadable icons are skipped, so the driver may
// receive an empty list.
void UpdateDriverIcon(Window& w) {
    if (!w.top || w.top->driverWindow == 0) {
        return;
    }
    const Driver* d = CurrentDriver();
    if (d == nullptr) {
        return;
    }
    std::vector<DriverIconImage> images;
    for (HICON icon : {w.iconBig, w.iconSmall}) {
        DriverIconImage img;
        if (icon != nullptr && IconImage(icon, img)) {
            images.push_back(std::move(img));
        }
    }
    d->setIcon(w.top->driverWindow, images.data(), images.size());
}

// The low four bits of an SC_SIZE command name the edge or corner being dragged, from 1 to 8. Zero
// or any other value means a keyboard resize.
DriverMoveResize SizeKind(WPARAM cmd) {
    switch (cmd & 0x000F) {
    case 1: return DriverMoveResize::SizeLeft;
    case 2: return DriverMoveResize::SizeRight;
    case 3: return DriverMoveResize::SizeTop;
    case 4: return DriverMoveResize::SizeTopLeft;
    case 5: return DriverMoveResize::SizeTopRight;
    case 6: return DriverMoveResize::SizeBottom;
    case 7: return DriverMoveResize::SizeBottomLeft;
    case 8: return DriverMoveResize::SizeBottomRight;
    default: return DriverMoveResize::Keyboard;
    }
}

LRESULT OnSysCommand(Window* w, WPARAM wParam, LPARAM lParam) {
    HWND hwnd = w->handle;
    // The low four bits carry extra detail, such as the edge for SC_SIZE, so they are masked off
    // before the command is matched.
    switch (wParam & 0xFFF0) {
    case SC_CLOSE: SendToWindow(w, WM_CLOSE, 0, 0); break;
    case SC_MINIMIZE: ShowWindow(hwnd, SW_MINIMIZE); break;
    case SC_MAXIMIZE: ShowWindow(hwnd, SW_MAXIMIZE); break;
    case SC_RESTORE: ShowWindow(hwnd, SW_RESTORE); break;
    case SC_MOVE:
    case SC_SIZE: {
        Window* top = TopLevelOf(w);
        const Driver* d = CurrentDriver();
        if (d == nullptr || !top->top || top->top->driverWindow == 0) {
            break;
        }
        // A negative key state means the left button is held. The move then follows the pointer;
        // otherwise the window manager runs it from the keyboard.
        const bool byMouse = GetKeyState(VK_LBUTTON) < 0;
        DriverMoveResize kind = (wParam & 0xFFF0) == SC_MOVE
                                    ? (byMouse ? DriverMoveResize::Move : DriverMoveResize::Keyboard)
                                    : SizeKind(wParam);
        d->beginMoveResize(top->top->driverWindow, kind, CurrentCursorPos(), byMouse ? 1 : 0);
        break;
    }
    case SC_KEYMENU:
    case SC_MOUSEMENU:
        // SC_KEYMENU opens the menu at the top-level window's client origin. SC_MOUSEMENU opens it
        // at the screen point in lParam. The last argument tells OpenSystemMenu whether the
        // keyboard asked.
        if (TopLevelOf(w)->style & WS_SYSMENU) {
            Window* top = TopLevelOf(w);
            POINT at = ClientOriginOnScreen(top);
            if ((wParam & 0xFFF0) == SC_MOUSEMENU) {
                at = POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
            }
            OpenSystemMenu(top->handle, at, (wParam & 0xFFF0) == SC_KEYMENU);
        }
        break;
    default: break;
    }
    return 0;
}

LRESULT OnCtlColor(UINT msg, WPARAM wParam) {
    HDC dc = reinterpret_cast<HDC>(wParam);
    // Edit and list box controls get the window colour as their background. Every other control
    // gets the button face colour. The returned brush matches the background colour set on the DC.
    const bool window = msg == WM_CTLCOLOREDIT || msg == WM_CTLCOLORLISTBOX;
    SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
    SetBkColor(dc, GetSysColor(window ? COLOR_WINDOW : COLOR_BTNFACE));
    return reinterpret_cast<LRESULT>(GetSysColorBrush(window ? COLOR_WINDOW : COLOR_BTNFACE));
}

// The default procedure is a chain of handlers, one per concern; each answers the
// messages it knows and leaves the rest to the next. A message none of them knows
// gets 0.
struct DefMessage {
    Window* w;
    HWND hwnd;
    UINT msg;
    WPARAM wParam;
    LPARAM lParam;
};
using DefHandler = std::optional<LRESULT> (*)(const DefMessage& m);

// The window's text, which a top-level window also shows as its title.
std::optional<LRESULT> DefText(const DefMessage& m) {
    Window* w = m.w;
    switch (m.msg) {
    // The initial text is taken only from a real string, not from an integer resource id. TRUE is
    // returned either way, so creation continues.
    case WM_NCCREATE: {
        const auto* cs = reinterpret_cast<const CREATESTRUCTW*>(m.lParam);
        if (cs != nullptr && cs->lpszName != nullptr && !IS_INTRESOURCE(cs->lpszName)) {
            w->text = cs->lpszName;
        }
        return TRUE;
    }
    case WM_SETTEXT: {
        const auto* text = reinterpret_cast<LPCWSTR>(m.lParam);
        // A null lParam clears the text rather than failing.
        w->text = text != nullptr ? std::u16string(text) : std::u16string();
        if (w->top && w->top->driverWindow != 0) {
            if (const Driver* d = CurrentDriver()) {
                d->setTitle(w->top->driverWindow, neutral::ToUtf8(w->text).c_str());
            }
        }
        return TRUE;
    }
    case WM_GETTEXT: {
        auto* buf = reinterpret_cast<LPWSTR>(m.lParam);
        // A zero-length buffer cannot hold even the terminator, so nothing is written.
        if (buf == nullptr || m.wParam == 0) {
            return 0;
        }
        // wParam counts the terminator. For example, "Hello" with wParam 4 copies "Hel", writes 0
        // at buf[3] and returns 3.
        const std::size_t n = std::min<std::size_t>(w->text.size(), m.wParam - 1);
        std::copy_n(w->text.begin(), n, buf);
        buf[n] = 0;
        return static_cast<LRESULT>(n);
    }
    case WM_GETTEXTLENGTH: return static_cast<LRESULT>(w->text.size());
    case WM_GETFONT: return 0;
    default: return std::nullopt;
    }
}

// Painting: the background, an empty paint, the colours of controls.
std::optional<LRESULT> DefPaint(const DefMessage& m) {
    // Control-colour messages are tested before the switch because one test covers several message
    // codes.
    if (IsCtlColorMessage(m.msg)) {
        return OnCtlColor(m.msg, m.wParam);
    }
    switch (m.msg) {
    case WM_ERASEBKGND: {
        HBRUSH brush = ClassBrush(*m.w);
        // Returning 0 tells the caller the background was not erased.
        if (brush == nullptr) {
            return 0;
        }
        RECT rc = m.w->ClientRect();
        FillRect(reinterpret_cast<HDC>(m.wParam), &rc, brush);
        return 1;
    }
    case WM_ICONERASEBKGND: {
        RECT rc = m.w->ClientRect();
        FillRect(reinterpret_cast<HDC>(m.wParam), &rc, GetSysColorBrush(COLOR_DESKTOP));
        return 1;
    }
    case WM_PAINT: {
        PAINTSTRUCT ps{};
        // Beginning and ending a paint validates the update region. Without this, WM_PAINT would
        // keep arriving for a window that draws nothing.
        if (BeginPaint(m.hwnd, &ps) != nullptr) {
            EndPaint(m.hwnd, &ps);
        }
        return 0;
    }
    default: return std::nullopt;
    }
}

// The window's icons, which a top-level window also hands to the window manager.
std::optional<LRESULT> DefIcons(const DefMessage& m) {
    Window* w = m.w;
    switch (m.msg) {
    case WM_SETICON: {
        HICON icon = reinterpret_cast<HICON>(m.lParam);
        HICON old = nullptr;
        // Returns the icon previously held at that size. An unknown size changes nothing and
        // returns 0.
        if (m.wParam == ICON_BIG) {
            old = w->iconBig;
            w->iconBig = icon;
        } else if (m.wParam == ICON_SMALL) {
            old = w->iconSmall;
            w->iconSmall = icon;
        } else {
            return 0;
        }
        UpdateDriverIcon(*w);
        return reinterpret_cast<LRESULT>(old);
    }
    case WM_GETICON:
        if (m.wParam == ICON_BIG) {
            return reinterpret_cast<LRESULT>(w->iconBig);
        }
        if (m.wParam == ICON_SMALL) {
            return reinterpret_cast<LRESULT>(w->iconSmall);
        }
        if (m.wParam == ICON_SMALL2) {
            // ICON_SMALL2 falls back to the big icon when no small one is set.
            return reinterpret_cast<LRESULT>(w->iconSmall != nullptr ? w->iconSmall : w->iconBig);
        }
        return 0;
    case WM_QUERYDRAGICON: return reinterpret_cast<LRESULT>(w->cls->icon);
    default: return std::nullopt;
    }
}

// The pointer: hit testing, the cursor, activation by click, the context menu and the
// wheel, the last three passed up from a child to its parent.
std::optional<LRESULT> DefPointer(const DefMessage& m) {
    Window* w = m.w;
    // A window counts as a child only when it has both WS_CHILD and an actual parent. Only
    // children pass messages upward.
    const bool child = (w->style & WS_CHILD) && w->parent != nullptr;
    switch (m.msg) {
    case WM_NCHITTEST: {
        RECT r{};
        GetWindowRect(m.hwnd, &r);
        const POINT p{GET_X_LPARAM(m.lParam), GET_Y_LPARAM(m.lParam)};
        // With no non-client area, every point inside the window rectangle is client.
        return PtInRect(&r, p) ? HTCLIENT : HTNOWHERE;
    }
    case WM_SETCURSOR: {
        // The parent gets the first say. A nonzero answer from it means it has set the cursor.
        if (child && SendToWindow(w->parent, WM_SETCURSOR, m.wParam, m.lParam) != 0) {
            return TRUE;
        }
        // In the client area the class cursor is used, and TRUE is returned only if one exists.
        // Anywhere else the arrow is set and FALSE is returned.
        if (LOWORD(m.lParam) == HTCLIENT) {
            if (w->cls->cursor != nullptr) {
                SetCursor(w->cls->cursor);
                return TRUE;
            }
            return FALSE;
        }
        SetCursor(LoadCursorW(nullptr, IDC_ARROW));
        return FALSE;
    }
    case WM_MOUSEACTIVATE:
        if (child) {
            const LRESULT r = SendToWindow(w->parent, WM_MOUSEACTIVATE, m.wParam, m.lParam);
            // A nonzero answer from the parent is final. Otherwise the window activates.
            if (r != 0) {
                return r;
            }
        }
        return MA_ACTIVATE;
    case WM_RBUTTONUP: {
        // The point arrives in client coordinates, but WM_CONTEXTMENU carries screen coordinates.
        // The message is sent through the window's own procedure, so the application can handle it
        // before the default does.
        POINT p{GET_X_LPARAM(m.lParam), GET_Y_LPARAM(m.lParam)};
        ClientToScreen(m.hwnd, &p);
        SendToWindow(w, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(m.hwnd), MAKELPARAM(p.x, p.y));
        return 0;
    }
    case WM_CONTEXTMENU:
        if (child) {
            return SendToWindow(w->parent, WM_CONTEXTMENU, m.wParam, m.lParam);
        }
        // A top-level window shows its system menu at the click point as a mouse-opened menu.
        if (w->style & WS_SYSMENU) {
            OpenSystemMenu(m.hwnd, POINT{GET_X_LPARAM(m.lParam), GET_Y_LPARAM(m.lParam)}, false);
        }
        return 0;
    case WM_MOUSEWHEEL:
        // The wheel climbs parent by parent until it reaches a top-level window, which drops it.
        if (child) {
            return SendToWindow(w->parent, m.msg, m.wParam, m.lParam);
        }
        return 0;
    default: return std::nullopt;
    }
}

// The window as a whole: activation, closing, the system commands and their keys,
// position changes, and touch handles nobody closed.
std::optional<LRESULT> DefWindowState(const DefMessage& m) {
    Window* w = m.w;
    switch (m.msg) {
    // There is no non-client area, so the client rectangle is left as the whole window.
    case WM_NCCALCSIZE: return 0;
    case WM_NCACTIVATE: return TRUE;
    case WM_ACTIVATE:
        // A nonzero high word means the window is minimized. Focus is taken only on a real,
        // non-minimized activation.
        if (LOWORD(m.wParam) != WA_INACTIVE && HIWORD(m.wParam) == 0) {
            SetFocus(m.hwnd);
        }
        return 0;
    case WM_CANCELMODE:
        // Capture is released only when this window holds it, so another window's capture is
        // untouched.
        if (GetCapture() == m.hwnd) {
            ReleaseCapture();
        }
        return 0;
    // This completes SC_CLOSE, which sends WM_CLOSE. An application that handles WM_CLOSE itself
    // can refuse to close.
    case WM_CLOSE: DestroyWindow(m.hwnd); return 0;
    case WM_WINDOWPOSCHANGED: {
        const auto* wp = reinterpret_cast<const WINDOWPOS*>(m.lParam);
        if (wp != nullptr) {
            // WM_MOVE and WM_SIZE come from here. A window procedure that answers
            // WM_WINDOWPOSCHANGED without passing it on receives neither.
            SendSizeAndMove(w, *wp);
        }
        return 0;
    }
    case WM_SYSCOMMAND: return OnSysCommand(w, m.wParam, m.lParam);
    case WM_SYSKEYDOWN:
        if (m.wParam == VK_F4 && (HIWORD(m.lParam) & KF_ALTDOWN)) {
            // Alt+F4 is posted, not sent, to the top-level window. The close therefore happens
            // after the current key message finishes.
            PostMessageW(TopLevelOf(w)->handle, WM_SYSCOMMAND, SC_CLOSE, 0);
        }
        return 0;
    case WM_SYSCHAR:
        if (m.wParam == u' ' && (HIWORD(m.lParam) & KF_ALTDOWN)) {
            // Alt+Space opens the system menu through SC_KEYMENU, with the space character in
            // lParam.
            SendToWindow(TopLevelOf(w), WM_SYSCOMMAND, SC_KEYMENU, u' ');
        }
        return 0;
    case WM_TOUCH:
        // An unhandled touch message closes its handle, as on Windows.
        ReleaseTouchHandle(reinterpret_cast<HTOUCHINPUT>(m.lParam));
        return 0;
    default: return std::nullopt;
    }
}

// Handlers are tried in this order. A message answered by one never reaches the later ones.
constexpr DefHandler kDefHandlers[] = {DefText, DefPaint, DefIcons, DefPointer, DefWindowState};

}  // namespace
}  // namespace winapi

using namespace winapi;

LRESULT WINAPI DefWindowProcW(HWND hWnd, UINT Msg, WPARAM wParam, LPARAM lParam) {
    // An unknown handle gets 0 and no handler runs.
    Window* w = FindWindowObject(hWnd);
    if (w == nullptr) {
        return 0;
    }
    // Keeps the window referenced while the handlers run. They send messages, and WM_CLOSE
    // destroys the window during the call.
    WindowRef keep = RefWindow(hWnd);
    const DefMessage m{w, hWnd, Msg, wParam, lParam};
    for (DefHandler handler : kDefHandlers) {
        if (std::optional<LRESULT> answer = handler(m)) {
            return *answer;
        }
    }
    // No handler knew the message.
    return 0;
}

LRESULT WINAPI CallWindowProcW(WNDPROC lpPrevWndFunc, HWND hWnd, UINT Msg, WPARAM wParam, LPARAM lParam) {
    // With no previous procedure there is nothing to call, so 0 is returned.
    if (lpPrevWndFunc == nullptr) {
        return 0;
    }
    return lpPrevWndFunc(hWnd, Msg, wParam, lParam);
}
