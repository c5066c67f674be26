// The handle table and the window tree: IsWindow, GetParent, GetWindow, IsChild,
// GetDlgItem, EnumChildWindows, FindWindowW and friends.
//
// Handles are numbers that are never reused, so a stale handle is recognised as such
// instead of naming a newer window.
#include "user/internal.h"

#include <algorithm>
#include <unordered_map>

namespace winapi {
namespace {

// Maps each handle value to the owning reference of its window. A window can stay here flagged
// destroyed until RemoveWindow drops it.
std::unordered_map<std::uintptr_t, WindowRef>& Table() {
    static std::unordered_map<std::uintptr_t, WindowRef> table;
    return table;
}

// AddWindow advances this by 4 and never moves it back. GetDesktopWindow uses the value one step
// below the start, which AddWindow never hands out.
std::uintptr_t g_nextHandle = 0x10010;

// Calls `fn` for each handle taken before the first call, skipping windows an earlier
// call destroyed, until it returns FALSE.
void CallEachLiving(const std::vector<HWND>& handles, WNDENUMPROC fn, LPARAM lParam) {
    for (HWND h : handles) {
        // Windows that an earlier callback destroyed are skipped without setting the last error.
        if (FindWindowObject(h, false) == nullptr) {
            continue;
        }
        if (!fn(h, lParam)) {
            break;
        }
    }
}

}  // namespace

// A handle missing from the table and one whose window is flagged destroyed both fail. setError
// decides whether the last error is set, so predicates such as IsWindow pass false. The raw
// pointer keeps nothing alive.
Window* FindWindowObject(HWND hwnd, bool setError) {
    auto& t = Table();
    auto it = t.find(reinterpret_cast<std::uintptr_t>(hwnd));
    if (it == t.end() || it->second->destroyed) {
        if (setError) {
            SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        }
        return nullptr;
    }
    return it->second.get();
}

// Unlike FindWindowObject, this returns windows flagged destroyed too. Holding the result keeps
// the object alive across messages that destroy it.
WindowRef RefWindow(HWND hwnd) {
    auto& t = Table();
    auto it = t.find(reinterpret_cast<std::uintptr_t>(hwnd));
    return it == t.end() ? nullptr : it->second;
}

// The window learns its handle before the table takes ownership of the reference.
HWND AddWindow(WindowRef window) {
    const std::uintptr_t value = g_nextHandle;
    g_nextHandle += 4;
    HWND hwnd = reinterpret_cast<HWND>(value);
    window->handle = hwnd;
    Table().emplace(value, std::move(window));
    return hwnd;
}

// After this the handle fails every lookup. The object itself lasts as long as any WindowRef still
// holds it.
void RemoveWindow(HWND hwnd) { Table().erase(reinterpret_cast<std::uintptr_t>(hwnd)); }

// Windows without a parent, in list order. This order drives GW_HWNDFIRST, GW_HWNDNEXT,
// EnumWindows, FindWindowW and GetTopWindow.
std::vector<Window*>& TopLevelWindows() {
    static std::vector<Window*> tops;
    return tops;
}

// Follows parent links only, never owners. Null in gives null out.
Window* TopLevelOf(Window* w) {
    while (w != nullptr && w->parent != nullptr) {
        w = w->parent;
    }
    return w;
}

// Linear search of the top-level list, where 0 stands for no driver window.
Window* FindTopLevelByDriverWindow(DriverWindow dw) {
    if (dw == 0) {
        return nullptr;
    }
    for (Window* w : TopLevelWindows()) {
        if (w->top && w->top->driverWindow == dw) {
            return w;
        }
    }
    return nullptr;
}

// A visible child of a hidden parent reports false, because every window up the parent chain must
// carry WS_VISIBLE.
bool IsReallyVisible(const Window* w) {
    for (; w != nullptr; w = w->parent) {
        if ((w->style & WS_VISIBLE) == 0) {
            return false;
        }
    }
    return true;
}

// Removes w from its sibling list, either the parent's children or the top-level list. Its own
// parent and children fields are left as they are.
void UnlinkWindow(Window* w) {
    auto& list = w->parent != nullptr ? w->parent->children : TopLevelWindows();
    list.erase(std::remove(list.begin(), list.end(), w), list.end());
}

// Both null and integer-resource values give an empty string.
std::u16string FromWide(LPCWSTR s) {
    if (s == nullptr || IS_INTRESOURCE(s)) {
        return {};
    }
    return std::u16string(s);
}

}  // namespace winapi

using namespace winapi;

BOOL WINAPI IsWindow(HWND hWnd) { return FindWindowObject(hWnd, false) != nullptr ? TRUE : FALSE; }

// Only parent links are walked, so a window is not its own child and an owned popup is not a child
// of its owner.
BOOL WINAPI IsChild(HWND hWndParent, HWND hWnd) {
    Window* parent = FindWindowObject(hWndParent, false);
    Window* w = FindWindowObject(hWnd, false);
    if (parent == nullptr || w == nullptr) {
        return FALSE;
    }
    for (Window* p = w->parent; p != nullptr; p = p->parent) {
        if (p == parent) {
            return TRUE;
        }
    }
    return FALSE;
}

BOOL WINAPI IsWindowVisible(HWND hWnd) {
    Window* w = FindWindowObject(hWnd, false);
    return w != nullptr && IsReallyVisible(w) ? TRUE : FALSE;
}

BOOL WINAPI IsWindowEnabled(HWND hWnd) {
    Window* w = FindWindowObject(hWnd, false);
    return w != nullptr && (w->style & WS_DISABLED) == 0 ? TRUE : FALSE;
}

HWND WINAPI GetParent(HWND hWnd) {
    Window* w = FindWindowObject(hWnd);
    if (w == nullptr) {
        return nullptr;
    }
    // A child's parent; for a popup (not an overlapped window) its owner.
    if (w->style & WS_CHILD) {
        return w->parent != nullptr ? w->parent->handle : nullptr;
    }
    if ((w->style & WS_POPUP) && w->owner != nullptr) {
        return w->owner->handle;
    }
    return nullptr;
}

// GA_PARENT of a top-level window gives the desktop handle. GA_ROOTOWNER climbs parents to the
// root, then follows owners from there.
HWND WINAPI GetAncestor(HWND hwnd, UINT gaFlags) {
    Window* w = FindWindowObject(hwnd);
    if (w == nullptr) {
        return nullptr;
    }
    switch (gaFlags) {
    case GA_PARENT: return w->parent != nullptr ? w->parent->handle : GetDesktopWindow();
    case GA_ROOT: return TopLevelOf(w)->handle;
    case GA_ROOTOWNER: {
        Window* r = TopLevelOf(w);
        while (r->owner != nullptr) {
            r = r->owner;
        }
        return r->handle;
    }
    default: SetLastError(ERROR_INVALID_PARAMETER); return nullptr;
    }
}

HWND WINAPI GetDesktopWindow(void) {
    // There is no desktop window object; this handle is recognised by the functions
    // that accept the desktop (MapWindowPoints, GetWindowRect of the screen).
    return reinterpret_cast<HWND>(static_cast<std::uintptr_t>(0x10010 - 4));
}

// Siblings are the parent's children or the top-level list, and NEXT and PREV step through that
// vector, giving null at either end. GW_ENABLEDPOPUP returns the first visible, enabled top-level
// window owned by w.
HWND WINAPI GetWindow(HWND hWnd, UINT uCmd) {
    Window* w = FindWindowObject(hWnd);
    if (w == nullptr) {
        return nullptr;
    }
    const std::vector<Window*>& siblings = w->parent != nullptr ? w->parent->children : TopLevelWindows();
    auto pos = std::find(siblings.begin(), siblings.end(), w);
    switch (uCmd) {
    case GW_HWNDFIRST: return siblings.empty() ? nullptr : siblings.front()->handle;
    case GW_HWNDLAST: return siblings.empty() ? nullptr : siblings.back()->handle;
    case GW_HWNDNEXT:
        if (pos == siblings.end() || pos + 1 == siblings.end()) {
            return nullptr;
        }
        return (*(pos + 1))->handle;
    case GW_HWNDPREV:
        if (pos == siblings.end() || pos == siblings.begin()) {
            return nullptr;
        }
        return (*(pos - 1))->handle;
    case GW_OWNER: return w->owner != nullptr ? w->owner->handle : nullptr;
    case GW_CHILD: return w->children.empty() ? nullptr : w->children.front()->handle;
    case GW_ENABLEDPOPUP:
        for (Window* t : TopLevelWindows()) {
            if (t->owner == w && (t->style & WS_VISIBLE) && !(t->style & WS_DISABLED)) {
                return t->handle;
            }
        }
        return nullptr;
    default: SetLastError(ERROR_INVALID_GW_COMMAND); return nullptr;
    }
}

// A null handle gives the first top-level window. Otherwise the result is the window's first
// child.
HWND WINAPI GetTopWindow(HWND hWnd) {
    if (hWnd == nullptr) {
        return TopLevelWindows().empty() ? nullptr : TopLevelWindows().front()->handle;
    }
    return GetWindow(hWnd, GW_CHILD);
}

HWND WINAPI GetNextWindow(HWND hWnd, UINT wCmd) { return GetWindow(hWnd, wCmd); }

// Only direct children are searched, and the first id match in list order wins. A miss sets
// ERROR_CONTROL_ID_NOT_FOUND.
HWND WINAPI GetDlgItem(HWND hDlg, int nIDDlgItem) {
    Window* w = FindWindowObject(hDlg);
    if (w == nullptr) {
        return nullptr;
    }
    for (Window* c : w->children) {
        if (static_cast<int>(c->id) == nIDDlgItem) {
            return c->handle;
        }
    }
    SetLastError(ERROR_CONTROL_ID_NOT_FOUND);
    return nullptr;
}

// A child with id 0 and a failed lookup both return 0.
int WINAPI GetDlgCtrlID(HWND hWnd) {
    Window* w = FindWindowObject(hWnd);
    if (w == nullptr) {
        return 0;
    }
    if (!(w->style & WS_CHILD)) {
        return 0;  // a top-level window's "ID" is its menu
    }
    return static_cast<int>(w->id);
}

// The handles come from ForEachInTree run on each direct child of the parent. The call returns
// TRUE even when the callback stops early.
BOOL WINAPI EnumChildWindows(HWND hWndParent, WNDENUMPROC lpEnumFunc, LPARAM lParam) {
    Window* parent = FindWindowObject(hWndParent);
    if (parent == nullptr || lpEnumFunc == nullptr) {
        return FALSE;
    }
    // Handles are collected first, so that the callback may create or destroy windows.
    std::vector<HWND> handles;
    for (Window* c : parent->children) {
        ForEachInTree(c, [&](Window* x) { handles.push_back(x->handle); });
    }
    CallEachLiving(handles, lpEnumFunc, lParam);
    return TRUE;
}

// Only top-level windows are visited, in list order. A window created during a callback is not
// visited.
BOOL WINAPI EnumWindows(WNDENUMPROC lpEnumFunc, LPARAM lParam) {
    if (lpEnumFunc == nullptr) {
        return FALSE;
    }
    std::vector<HWND> handles;
    for (Window* t : TopLevelWindows()) {
        handles.push_back(t->handle);
    }
    CallEachLiving(handles, lpEnumFunc, lParam);
    return TRUE;
}

// Returns the first top-level window that matches, and a null class or title matches any. The
// class is resolved with each window's own instance. The title must match exactly, including case.
HWND WINAPI FindWindowW(LPCWSTR lpClassName, LPCWSTR lpWindowName) {
    for (Window* t : TopLevelWindows()) {
        if (lpClassName != nullptr) {
            auto cls = FindClass(lpClassName, t->instance);
            if (!cls || cls != t->cls) {
                continue;
            }
        }
        if (lpWindowName != nullptr && t->text != lpWindowName) {
            continue;
        }
        return t->handle;
    }
    return nullptr;
}

// Every valid window reports the calling thread and the current process.
DWORD WINAPI GetWindowThreadProcessId(HWND hWnd, LPDWORD lpdwProcessId) {
    if (FindWindowObject(hWnd) == nullptr) {
        return 0;
    }
    if (lpdwProcessId != nullptr) {
        *lpdwProcessId = GetCurrentProcessId();
    }
    return GetCurrentThreadId();
}
