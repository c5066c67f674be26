// The modal loop of a popup menu, and TrackPopupMenu(Ex) / EndMenu on top of it.
//
// While the menu is open the popup window holds the mouse capture, so every mouse
// message comes to the loop, wherever the pointer is; the keys still go to the
// owner's focus window and are taken out of the queue here before anyone sees them.
// Everything else (paint, timers, posted messages) is dispatched as usual, so the
// owner keeps painting underneath.
//
// Notifications, as Windows sends them (none with TPM_NONOTIFY): WM_ENTERMENULOOP,
// WM_INITMENU, WM_INITMENUPOPUP, then WM_MENUSELECT as the highlight moves and
// WM_MENUCHAR for a key that matches no mnemonic; on closing WM_UNINITMENUPOPUP,
// WM_MENUSELECT with 0xFFFF and no menu, and WM_EXITMENULOOP.
#include "user/menu/popup_menu.h"

#include "gdi/dpi.h"
#include "user/driver.h"
#include "user/internal.h"
#include "user/menu/system.h"
#include "user/touch/route.h"

namespace winapi {
namespace {

PopupState* g_active = nullptr;

// The popup holds the pointer and keyboard of the whole display while it is open, so
// that a click anywhere else reaches it (and closes it) instead of another program.
void GrabDisplay(HWND popup, bool grab) {
    const Driver* d = CurrentDriver();
    Window* w = FindWindowObject(popup, false);
    if (d != nullptr && w != nullptr && w->top && w->top->driverWindow != 0) {
        d->setGrab(w->top->driverWindow, grab);
    }
}

bool Choosable(const MenuItem& item) { return item.IsEnabled() && !item.IsSeparator() && !item.IsPopup(); }

void NotifySelect(PopupState& s, const Menu& menu, bool byMouse) {
    if (!s.notify || s.hot < 0) {
        return;
    }
    const MenuItem& item = menu.items[static_cast<std::size_t>(s.hot)];
    UINT flags = MF_HILITE | (item.type & MF_POPUP) | (item.state & (MF_GRAYED | MF_DISABLED | MF_CHECKED));
    if (s.systemMenu) {
        flags |= MF_SYSMENU;
    }
    if (byMouse) {
        flags |= MF_MOUSESELECT;
    }
    const UINT id = item.IsPopup() ? static_cast<UINT>(s.hot) : static_cast<UINT>(item.id);
    SendMessageW(s.owner, WM_MENUSELECT, MAKEWPARAM(id, flags), reinterpret_cast<LPARAM>(s.menu));
}

void SetHot(PopupState& s, const Menu& menu, int index, bool byMouse) {
    if (index == s.hot) {
        return;
    }
    s.hot = index;
    InvalidateRect(s.window, nullptr, FALSE);
    UpdateWindow(s.window);
    NotifySelect(s, menu, byMouse);
}

void Choose(PopupState& s, const Menu& menu, int index, bool byMouse, POINT at) {
    const MenuItem& item = menu.items[static_cast<std::size_t>(index)];
    if (!Choosable(item)) {
        return;
    }
    s.outcome = PopupOutcome{true, static_cast<UINT>(item.id), byMouse, at};
    s.done = true;
}

// Mouse messages carry client coordinates of the window that got them (the popup,
// which has the capture); the position is taken back to screen pixels first.
void OnMouse(PopupState& s, const Menu& menu, const MSG& msg) {
    POINT screen{GET_X_LPARAM(msg.lParam), GET_Y_LPARAM(msg.lParam)};
    if (msg.message == WM_MOUSEWHEEL) {
        screen = msg.pt;
    } else if (msg.hwnd) {
        ClientToScreen(msg.hwnd, &screen);
    }
    POINT client = screen;
    ScreenToClient(s.window, &client);
    int index = PopupItemAt(s.layout, client);
    if (index >= 0 && menu.items[static_cast<std::size_t>(index)].IsSeparator()) {
        index = -1;
    }
    const bool inside = client.x >= 0 && client.y >= 0 && client.x < s.layout.size.cx && client.y < s.layout.size.cy;
    switch (msg.message) {
    case WM_MOUSEMOVE: SetHot(s, menu, index, true); break;
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
    case WM_RBUTTONDBLCLK:
    case WM_MBUTTONDBLCLK:
        // A press outside the menu cancels it and is not passed on.
        if (!inside) {
            s.done = true;
        } else {
            SetHot(s, menu, index, true);
        }
        break;
    case WM_LBUTTONUP:
    case WM_RBUTTONUP:
        if (msg.message == WM_RBUTTONUP && !(s.flags & TPM_RIGHTBUTTON)) {
            break;
        }
        if (index >= 0) {
            Choose(s, menu, index, true, screen);
        }
        break;
    default: break;
    }
}

void OnMnemonic(PopupState& s, const Menu& menu, WCHAR ch) {
    const char16_t key = FoldMnemonic(ch);
    if (key == u' ' || key == 0) {
        return;
    }
    std::vector<int> matches;
    for (std::size_t i = 0; i < menu.items.size(); ++i) {
        const MenuItem& item = menu.items[i];
        if (!item.IsSeparator() && MnemonicOf(item.text) == key) {
            matches.push_back(static_cast<int>(i));
        }
    }
    if (matches.empty()) {
        LRESULT r = 0;
        if (s.notify) {
            const UINT flags = MF_POPUP | (s.systemMenu ? MF_SYSMENU : 0);
            r = SendMessageW(s.owner, WM_MENUCHAR, MAKEWPARAM(ch, flags), reinterpret_cast<LPARAM>(s.menu));
        }
        const int pos = LOWORD(r);
        const bool valid = pos < static_cast<int>(menu.items.size());
        switch (HIWORD(r)) {
        case MNC_CLOSE: s.done = true; break;
        case MNC_EXECUTE:
            if (valid) {
                Choose(s, menu, pos, false, POINT{});
            }
            break;
        case MNC_SELECT:
            if (valid && !menu.items[static_cast<std::size_t>(pos)].IsSeparator()) {
                SetHot(s, menu, pos, false);
            }
            break;
        default: MessageBeep(0); break;
        }
        return;
    }
    if (matches.size() == 1) {
        // The only item with that mnemonic is chosen at once if it can be, else shown.
        SetHot(s, menu, matches[0], false);
        Choose(s, menu, matches[0], false, POINT{});
        return;
    }
    // Several items share it: each press moves to the next of them.
    int next = matches[0];
    for (int m : matches) {
        if (m > s.hot) {
            next = m;
            break;
        }
    }
    SetHot(s, menu, next, false);
}

void OnKeyDown(PopupState& s, const Menu& menu, const MSG& msg) {
    switch (msg.wParam) {
    case VK_DOWN: SetHot(s, menu, NextHighlightable(menu, s.hot, 1), false); break;
    case VK_UP: SetHot(s, menu, NextHighlightable(menu, s.hot, -1), false); break;
    case VK_HOME: SetHot(s, menu, NextHighlightable(menu, -1, 1), false); break;
    case VK_END: SetHot(s, menu, NextHighlightable(menu, -1, -1), false); break;
    case VK_RETURN:
        if (s.hot >= 0) {
            Choose(s, menu, s.hot, false, POINT{});
        }
        break;
    case VK_ESCAPE: s.done = true; break;
    case VK_MENU:
    case VK_F10:
        // A fresh press of Alt or F10 closes the menu; the repeats of an Alt still
        // held from Alt+Space do not.
        if (!(HIWORD(msg.lParam) & KF_REPEAT)) {
            s.done = true;
        }
        break;
    default: TranslateMessage(&msg); break;
    }
}

bool IsMouseMessage(UINT m) { return m >= WM_MOUSEFIRST && m <= WM_MOUSELAST; }
bool IsKeyMessage(UINT m) { return m >= WM_KEYFIRST && m <= WM_KEYLAST; }

void Loop(PopupState& s) {
    while (!s.done) {
        const Menu* menu = FindMenuObject(s.menu, false);
        if (!menu || !IsWindow(s.owner) || !IsWindow(s.window) || GetCapture() != s.window) {
            break;
        }
        MSG msg{};
        const BOOL r = GetMessageW(&msg, nullptr, 0, 0);
        if (r == 0) {
            // WM_QUIT ends the menu and is left for the application's own loop.
            PostQuitMessage(static_cast<int>(msg.wParam));
            break;
        }
        if (r < 0) {
            break;
        }
        menu = FindMenuObject(s.menu, false);
        if (!menu) {
            break;
        }
        if (IsMouseMessage(msg.message)) {
            OnMouse(s, *menu, msg);
        } else if (msg.message == WM_KEYDOWN || msg.message == WM_SYSKEYDOWN) {
            OnKeyDown(s, *menu, msg);
        } else if (msg.message == WM_CHAR || msg.message == WM_SYSCHAR) {
            OnMnemonic(s, *menu, static_cast<WCHAR>(msg.wParam));
        } else if (!IsKeyMessage(msg.message)) {
            DispatchMessageW(&msg);
        }
    }
}

HFONT MenuFont(int weight) {
    const int height = -((9 * SystemDpi() + 36) / 72);
    return CreateFontW(height, 0, 0, 0, weight, FALSE, FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                       CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH | FF_DONTCARE, u"MS Shell Dlg");
}

// Fonts, layout and window for the menu as it stands after the init messages.
bool Prepare(PopupState& s, const Menu& menu, POINT at) {
    s.metrics = MetricsForDpi(SystemDpi());
    s.fonts.normal = MenuFont(FW_NORMAL);
    s.fonts.bold = MenuFont(FW_BOLD);
    if (!s.fonts.normal) {
        return false;
    }
    HDC dc = CreateCompatibleDC(nullptr);
    if (!dc) {
        return false;
    }
    s.layout = LayoutPopup(dc, s.fonts.normal, s.fonts.bold, menu, s.metrics);
    DeleteDC(dc);
    const SIZE screen{GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
    s.window = CreatePopupWindow(s, PlacePopup(at, s.layout.size, s.flags, screen));
    return s.window != nullptr;
}

}  // namespace

HWND TrackedPopupWindow() noexcept {
    return g_active != nullptr && g_active->window != nullptr && IsWindow(g_active->window) ? g_active->window
                                                                                            : nullptr;
}

PopupOutcome RunPopupMenu(HMENU hmenu, UINT flags, POINT at, HWND owner, bool systemMenu, bool byKeyboard) {
    if (g_active) {
        SetLastError(ERROR_POPUP_ALREADY_ACTIVE);
        return {};
    }
    if (!FindMenuObject(hmenu)) {
        return {};
    }
    if (!IsWindow(owner)) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return {};
    }
    PopupState s;
    s.menu = hmenu;
    s.owner = owner;
    s.flags = flags;
    s.systemMenu = systemMenu;
    s.notify = !(flags & TPM_NONOTIFY);
    g_active = &s;

    const WPARAM byTrack = systemMenu ? FALSE : TRUE;
    if (s.notify) {
        SendMessageW(owner, WM_ENTERMENULOOP, byTrack, 0);
    }
    if (systemMenu) {
        RefreshSystemMenu(owner, hmenu);
    }
    if (s.notify) {
        SendMessageW(owner, WM_INITMENU, reinterpret_cast<WPARAM>(hmenu), 0);
        SendMessageW(owner, WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(hmenu), MAKELPARAM(0, systemMenu ? 1 : 0));
    }
    // The handlers may have changed the menu, or destroyed it or the owner.
    const Menu* menu = FindMenuObject(hmenu, false);
    if (menu && !menu->items.empty() && IsWindow(owner) && Prepare(s, *menu, at)) {
        ShowWindow(s.window, SW_SHOWNOACTIVATE);
        UpdateWindow(s.window);
        SetCapture(s.window);
        // Not while fingers are down: on X a pointer grab takes the touches that began
        // before it away from their window, whose lifts would then never come. Without
        // the grab the menu still closes on any press in our own windows.
        const bool grabbed = LiveTouchContactCount() == 0;
        if (grabbed) {
            GrabDisplay(s.window, true);
        }
        if (byKeyboard) {
            int first = NextHighlightable(*menu, -1, 1);
            for (int i = first; i >= 0;) {
                if (Choosable(menu->items[static_cast<std::size_t>(i)])) {
                    first = i;
                    break;
                }
                i = NextHighlightable(*menu, i, 1);
                if (i == first) {
                    break;
                }
            }
            SetHot(s, *menu, first, false);
        }
        Loop(s);
        if (grabbed) {
            GrabDisplay(s.window, false);
        }
        if (GetCapture() == s.window) {
            ReleaseCapture();
        }
    }
    if (s.window) {
        DestroyWindow(s.window);
    }
    if (s.fonts.normal) {
        DeleteObject(s.fonts.normal);
    }
    if (s.fonts.bold) {
        DeleteObject(s.fonts.bold);
    }
    g_active = nullptr;
    if (s.notify && IsWindow(owner)) {
        SendMessageW(owner, WM_UNINITMENUPOPUP, reinterpret_cast<WPARAM>(hmenu),
                     MAKELPARAM(0, systemMenu ? MF_SYSMENU : 0));
        SendMessageW(owner, WM_MENUSELECT, MAKEWPARAM(0, 0xFFFF), 0);
        SendMessageW(owner, WM_EXITMENULOOP, byTrack, 0);
    }
    return s.outcome;
}

}  // namespace winapi

BOOL WINAPI TrackPopupMenuEx(HMENU hMenu, UINT uFlags, int x, int y, HWND hwnd, LPTPMPARAMS) {
    const winapi::PopupOutcome o = winapi::RunPopupMenu(hMenu, uFlags, POINT{x, y}, hwnd, false, false);
    if (uFlags & TPM_RETURNCMD) {
        return o.chosen ? static_cast<BOOL>(o.id) : 0;
    }
    if (!o.chosen) {
        return FALSE;
    }
    if (!(uFlags & TPM_NONOTIFY)) {
        PostMessageW(hwnd, WM_COMMAND, MAKEWPARAM(o.id, 0), 0);
    }
    return TRUE;
}

BOOL WINAPI TrackPopupMenu(HMENU hMenu, UINT uFlags, int x, int y, int, HWND hWnd, CONST RECT*) {
    return TrackPopupMenuEx(hMenu, uFlags, x, y, hWnd, nullptr);
}

BOOL WINAPI EndMenu(void) {
    if (!winapi::g_active) {
        return FALSE;
    }
    winapi::g_active->done = true;
    if (winapi::g_active->window) {
        PostMessageW(winapi::g_active->window, WM_NULL, 0, 0);
    }
    return TRUE;
}
