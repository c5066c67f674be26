// CreateWindowExW and DestroyWindow, with the messages Windows sends on the way:
//   creation: WM_GETMINMAXINFO (top-level), WM_NCCREATE, WM_NCCALCSIZE, WM_CREATE,
//             WM_SIZE, WM_MOVE, then ShowWindow when WS_VISIBLE was asked for (the
//             window is invisible during WM_CREATE), then WM_PARENTNOTIFY;
//   destruction: WM_PARENTNOTIFY, owned windows destroyed, hidden, WM_DESTROY to the
//             window and then its children, WM_NCDESTROY to the children and then
//             the window.
#include "gdi/surface.h"
#include "user/internal.h"
#include "user/menu/system.h"

#include <algorithm>

namespace winapi {
namespace {

bool IsMessageOnlyParent(HWND parent) { return parent == HWND_MESSAGE; }

void ApplyDefaultGeometry(bool child, int& x, int& y, int& cx, int& cy) {
    if (child) {
        if (x == CW_USEDEFAULT) {
            x = y = 0;
        }
        if (cx == CW_USEDEFAULT) {
            cx = cy = 0;
        }
        return;
    }
    SIZE screen{1920, 1080};
    if (const Driver* d = CurrentDriver()) {
        screen = d->screenSize();
    }
    if (cx == CW_USEDEFAULT) {
        cx = screen.cx * 3 / 4;
        cy = screen.cy * 3 / 4;
    }
    if (x == CW_USEDEFAULT) {
        // Windows cascades new windows; a fixed offset from the corner does for us.
        x = 40;
        if (y == CW_USEDEFAULT || y == SW_SHOWDEFAULT || y == SW_SHOW) {
            y = 40;
        }
    }
}

DriverWindowParams DriverParams(const Window& w) {
    DriverWindowParams p;
    p.x = w.rect.left;
    p.y = w.rect.top;
    p.width = std::max(1, w.Width());
    p.height = std::max(1, w.Height());
    p.title = neutral::ToUtf8(w.text);
    p.resizable = (w.style & WS_THICKFRAME) != 0;
    p.hasMaximize = (w.style & WS_MAXIMIZEBOX) != 0 && (w.style & WS_SYSMENU) != 0;
    p.hasMinimize = (w.style & WS_MINIMIZEBOX) != 0 && (w.style & WS_SYSMENU) != 0;
    p.hasCaption = (w.style & WS_CAPTION) == WS_CAPTION;
    p.popup = (w.style & WS_POPUP) != 0 && (w.style & WS_CAPTION) != WS_CAPTION && !(w.style & WS_THICKFRAME);
    if (w.owner != nullptr && w.owner->top) {
        p.owner = w.owner->top->driverWindow;
    }
    return p;
}

// The unlinking half of destruction, for a window whose messages have all been sent.
void FinishWindow(Window* w) {
    for (Window* c : std::vector<Window*>(w->children)) {
        FinishWindow(c);
    }
    w->destroyed = true;
    UnlinkWindow(w);
    ReleaseClassWindow(*w->cls);
    RemoveWindow(w->handle);
}

// The messages go to the windows that were in the tree when destruction began; every
// one of them is kept alive and marked, so that a DestroyWindow from a handler on the
// way returns at once instead of freeing a window still to be visited.
void SendDestroy(Window* w) {
    KillWindowTimers(w->handle);
    SendToWindow(w, WM_DESTROY, 0, 0);
    for (Window* c : std::vector<Window*>(w->children)) {
        if (c->destroying && !c->destroyed) {
            SendDestroy(c);
        }
    }
}

void SendNcDestroy(Window* w) {
    for (Window* c : std::vector<Window*>(w->children)) {
        if (c->destroying && !c->destroyed) {
            SendNcDestroy(c);
        }
    }
    KillWindowTimers(w->handle);
    PurgeMessages(w->handle);
    ForgetWindowForInput(w);
    ForgetWindowForPaint(w);
    ForgetWindowForMenu(w->handle);
    SendToWindow(w, WM_NCDESTROY, 0, 0);
}

// The parent a new window names: null for a top-level window (no parent, the desktop
// or a message-only one). False, with the error set, when the window cannot be made.
bool ResolveParent(HWND hWndParent, bool child, Window*& parent) {
    parent = nullptr;
    if (hWndParent != nullptr && !IsMessageOnlyParent(hWndParent) && hWndParent != GetDesktopWindow()) {
        parent = FindWindowObject(hWndParent);
        if (parent == nullptr) {
            return false;
        }
    }
    if (child && parent == nullptr) {
        SetLastError(ERROR_TLW_WITH_WSCHILD);
        return false;
    }
    return true;
}

// The window object, entered in the handle table and linked into the tree, before any
// message has been sent to it. Its rectangle is `rect` in the parent's client
// coordinates; WS_VISIBLE is left for ShowWindow to set.
Window* LinkNewWindow(std::shared_ptr<WindowClass> cls, const CREATESTRUCTW& cs, Window* parent) {
    const bool child = (cs.style & WS_CHILD) != 0;
    auto ref = std::make_shared<Window>();
    Window* w = ref.get();
    w->cls = std::move(cls);
    w->proc = w->cls->proc;
    w->style = static_cast<DWORD>(cs.style) & ~WS_VISIBLE;
    if (!child) {
        // Top-level windows always clip their siblings; overlapped ones have a caption.
        w->style |= WS_CLIPSIBLINGS;
        if (!(cs.style & WS_POPUP)) {
            w->style |= WS_CAPTION;
        }
    }
    w->exStyle = cs.dwExStyle;
    w->text = FromWide(cs.lpszName);
    w->instance = cs.hInstance;
    w->id = reinterpret_cast<LONG_PTR>(cs.hMenu);
    w->extra.assign(static_cast<std::size_t>(w->cls->cbWndExtra), 0);
    w->rect = RECT{cs.x, cs.y, cs.x + cs.cx, cs.y + cs.cy};
    if (child) {
        w->parent = parent;
    } else if (parent != nullptr) {
        w->owner = TopLevelOf(parent);
    }
    AddWindow(ref);
    ++w->cls->windows;
    if (child) {
        // New children go to the bottom of the z-order, so that z-order is creation
        // order (the dialog manager's tab order).
        parent->children.push_back(w);
    } else {
        w->top = std::make_unique<TopLevelData>();
        TopLevelWindows().insert(TopLevelWindows().begin(), w);
    }
    return w;
}

// WM_GETMINMAXINFO of a new top-level window: the screen bounds its size.
void SendMinMaxInfo(Window* w) {
    MINMAXINFO mmi{};
    SIZE screen{1920, 1080};
    if (const Driver* d = CurrentDriver()) {
        screen = d->screenSize();
    }
    mmi.ptMaxSize = POINT{screen.cx, screen.cy};
    mmi.ptMaxTrackSize = mmi.ptMaxSize;
    mmi.ptMinTrackSize = POINT{GetSystemMetrics(SM_CXMINTRACK), GetSystemMetrics(SM_CYMINTRACK)};
    SendToWindow(w, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&mmi));
}

// WM_NCCREATE, then the driver window and surface of a top-level window. False when
// the window refused or could not be made (it is destroyed then).
bool SendNcCreate(Window* w, CREATESTRUCTW& cs, bool messageOnly) {
    const bool ncOk = SendToWindow(w, WM_NCCREATE, 0, reinterpret_cast<LPARAM>(&cs)) != 0;
    if (!ncOk || w->destroyed) {
        if (!w->destroyed) {
            w->destroying = true;
            SendToWindow(w, WM_NCDESTROY, 0, 0);
            FinishWindow(w);
        }
        return false;
    }
    w->created = true;
    if (w->top && !messageOnly) {
        if (const Driver* d = CurrentDriver()) {
            w->top->driverWindow = d->createWindow(DriverParams(*w));
            if (w->top->driverWindow == 0) {
                DestroyWindow(w->handle);
                SetLastError(ERROR_NOT_ENOUGH_MEMORY);
                return false;
            }
        }
        EnsureSurface(w);
    }
    return true;
}

// WM_NCCALCSIZE, WM_CREATE, WM_SIZE and WM_MOVE. False when the window refused WM_CREATE
// or was destroyed on the way.
bool SendCreate(Window* w, CREATESTRUCTW& cs) {
    RECT ncRect = w->rect;
    SendToWindow(w, WM_NCCALCSIZE, FALSE, reinterpret_cast<LPARAM>(&ncRect));
    if (SendToWindow(w, WM_CREATE, 0, reinterpret_cast<LPARAM>(&cs)) == -1 || w->destroyed) {
        if (!w->destroyed) {
            DestroyWindow(w->handle);
        }
        return false;
    }
    SendToWindow(w, WM_SIZE, SIZE_RESTORED, MAKELPARAM(w->Width(), w->Height()));
    SendToWindow(w, WM_MOVE, 0, MAKELPARAM(w->rect.left, w->rect.top));
    return !w->destroyed;
}

// The show state WS_VISIBLE, WS_MAXIMIZE and WS_MINIMIZE ask a new window for.
int InitialShowCommand(DWORD style) {
    int show = SW_SHOW;
    if (style & WS_MAXIMIZE) {
        show = SW_SHOWMAXIMIZED;
    }
    if (style & WS_MINIMIZE) {
        show = SW_SHOWMINIMIZED;
    }
    return show;
}

}  // namespace
}  // namespace winapi

using namespace winapi;

HWND WINAPI CreateWindowExW(DWORD dwExStyle, LPCWSTR lpClassName, LPCWSTR lpWindowName, DWORD dwStyle, int X, int Y,
                            int nWidth, int nHeight, HWND hWndParent, HMENU hMenu, HINSTANCE hInstance,
                            LPVOID lpParam) {
    auto cls = FindClass(lpClassName, hInstance);
    if (!cls) {
        SetLastError(ERROR_CANNOT_FIND_WND_CLASS);
        return nullptr;
    }
    const bool child = (dwStyle & WS_CHILD) != 0;
    Window* parent = nullptr;
    if (!ResolveParent(hWndParent, child, parent)) {
        return nullptr;
    }
    ApplyDefaultGeometry(child, X, Y, nWidth, nHeight);

    CREATESTRUCTW cs{};
    cs.lpCreateParams = lpParam;
    cs.hInstance = hInstance;
    cs.hMenu = hMenu;
    cs.hwndParent = hWndParent;
    cs.cy = std::max(nHeight, 0);
    cs.cx = std::max(nWidth, 0);
    cs.y = Y;
    cs.x = X;
    cs.style = static_cast<LONG>(dwStyle);
    cs.lpszName = lpWindowName;
    cs.lpszClass = lpClassName;
    cs.dwExStyle = dwExStyle;

    Window* w = LinkNewWindow(std::move(cls), cs, parent);
    HWND hwnd = w->handle;
    if (!child) {
        SendMinMaxInfo(w);
    }
    if (!SendNcCreate(w, cs, IsMessageOnlyParent(hWndParent)) || !SendCreate(w, cs)) {
        return nullptr;
    }
    if (dwStyle & WS_VISIBLE) {
        ShowWindow(hwnd, InitialShowCommand(dwStyle));
        if (w->destroyed) {
            return nullptr;
        }
    }
    if (child && !(dwExStyle & WS_EX_NOPARENTNOTIFY)) {
        SendToWindow(parent, WM_PARENTNOTIFY, MAKEWPARAM(WM_CREATE, static_cast<WORD>(w->id)),
                     reinterpret_cast<LPARAM>(hwnd));
    }
    return w->destroyed ? nullptr : hwnd;
}

BOOL WINAPI DestroyWindow(HWND hWnd) {
    WindowRef ref = RefWindow(hWnd);
    Window* w = FindWindowObject(hWnd);
    if (w == nullptr) {
        return FALSE;
    }
    if (w->destroying) {
        return TRUE;
    }
    w->destroying = true;

    if ((w->style & WS_CHILD) && !(w->exStyle & WS_EX_NOPARENTNOTIFY) && w->parent != nullptr) {
        SendToWindow(w->parent, WM_PARENTNOTIFY, MAKEWPARAM(WM_DESTROY, static_cast<WORD>(w->id)),
                     reinterpret_cast<LPARAM>(hWnd));
    }
    if (!w->parent) {
        // Owned windows go first, each completely.
        std::vector<HWND> owned;
        for (Window* t : TopLevelWindows()) {
            if (t->owner == w) {
                owned.push_back(t->handle);
            }
        }
        for (HWND h : owned) {
            DestroyWindow(h);
        }
    }
    if (w->style & WS_VISIBLE) {
        SetWindowPosImpl(w, nullptr, 0, 0, 0, 0,
                         SWP_HIDEWINDOW | SWP_NOACTIVATE | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER, false);
    }
    ForgetWindowForFocus(w);

    std::vector<WindowRef> subtree;
    ForEachInTree(w, [&subtree](Window* x) {
        x->destroying = true;
        subtree.push_back(RefWindow(x->handle));
    });
    SendDestroy(w);
    if (w->top && w->top->driverWindow != 0) {
        if (const Driver* d = CurrentDriver()) {
            d->destroyWindow(w->top->driverWindow);
        }
        w->top->driverWindow = 0;
    }
    SendNcDestroy(w);
    FinishWindow(w);
    return TRUE;
}
