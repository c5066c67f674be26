// GetSystemMenu: each window's own copy of the standard window menu.
//
// The texts are those a Chinese Windows shows. Which items the menu has follows the
// window's styles when the copy is made: a window with neither a minimise nor a
// maximise box (a dialog box, say) gets only Move, Size if it can be resized, and
// Close; any other gets all six, the ones its styles do not allow greyed.
#include "user/menu/system.h"

#include "user/menu/popup_menu.h"
#include "user/menu/table.h"

#include <unordered_map>

namespace winapi {
namespace {

std::unordered_map<HWND, HMENU>& Copies() {
    static std::unordered_map<HWND, HMENU> copies;
    return copies;
}

struct StandardItem {
    UINT id;
    const char16_t* text;
};

constexpr StandardItem kRestore{SC_RESTORE, u"还原(&R)"};
constexpr StandardItem kMove{SC_MOVE, u"移动(&M)"};
constexpr StandardItem kSize{SC_SIZE, u"大小(&S)"};
constexpr StandardItem kMinimize{SC_MINIMIZE, u"最小化(&N)"};
constexpr StandardItem kMaximize{SC_MAXIMIZE, u"最大化(&X)"};
constexpr StandardItem kClose{SC_CLOSE, u"关闭(&C)\tAlt+F4"};

HMENU BuildStandardMenu(HWND hwnd) {
    const DWORD style = static_cast<DWORD>(GetWindowLongW(hwnd, GWL_STYLE));
    const bool boxes = (style & (WS_MINIMIZEBOX | WS_MAXIMIZEBOX)) != 0;
    const bool sizable = (style & WS_THICKFRAME) != 0;

    HMENU menu = AddMenu(true);
    if (!menu) {
        return nullptr;
    }
    auto add = [menu](const StandardItem& item) { return AppendMenuW(menu, MF_STRING, item.id, item.text) != FALSE; };
    bool ok = true;
    if (boxes) {
        ok = ok && add(kRestore);
    }
    ok = ok && add(kMove);
    if (boxes || sizable) {
        ok = ok && add(kSize);
    }
    if (boxes) {
        ok = ok && add(kMinimize) && add(kMaximize);
    }
    ok = ok && AppendMenuW(menu, MF_SEPARATOR, 0, nullptr) && add(kClose);
    // Close is the default item, drawn in bold, as on Windows.
    ok = ok && SetMenuDefaultItem(menu, SC_CLOSE, FALSE);
    if (!ok) {
        DestroyMenuTree(menu);
        return nullptr;
    }
    FindMenuObject(menu, false)->systemMenuOf = hwnd;
    RefreshSystemMenu(hwnd, menu);
    return menu;
}

void SetGrayed(HMENU menu, UINT id, bool grayed) {
    Menu* m = FindMenuObject(menu, false);
    if (!m) {
        return;
    }
    // Only the window menu's own items, not items of the same ID in submenus.
    for (MenuItem& item : m->items) {
        if (item.IsPopup() || item.IsSeparator() || item.id != id) {
            continue;
        }
        item.state &= ~static_cast<UINT>(MF_GRAYED | MF_DISABLED);
        if (grayed) {
            item.state |= MF_GRAYED;
        }
    }
}

}  // namespace

void RefreshSystemMenu(HWND hwnd, HMENU menu) {
    const DWORD style = static_cast<DWORD>(GetWindowLongW(hwnd, GWL_STYLE));
    const bool iconic = IsIconic(hwnd) != FALSE;
    const bool zoomed = IsZoomed(hwnd) != FALSE;
    SetGrayed(menu, SC_RESTORE, !iconic && !zoomed);
    SetGrayed(menu, SC_MOVE, zoomed);
    SetGrayed(menu, SC_SIZE, !(style & WS_THICKFRAME) || iconic || zoomed);
    SetGrayed(menu, SC_MINIMIZE, !(style & WS_MINIMIZEBOX) || iconic);
    SetGrayed(menu, SC_MAXIMIZE, !(style & WS_MAXIMIZEBOX) || zoomed);
}

void ForgetWindowForMenu(HWND hwnd) {
    auto& copies = Copies();
    auto it = copies.find(hwnd);
    if (it == copies.end()) {
        return;
    }
    const HMENU menu = it->second;
    copies.erase(it);
    DestroyMenuTree(menu);
}

}  // namespace winapi

HMENU WINAPI GetSystemMenu(HWND hWnd, BOOL bRevert) {
    if (!IsWindow(hWnd)) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return nullptr;
    }
    auto& copies = winapi::Copies();
    auto it = copies.find(hWnd);
    if (bRevert) {
        winapi::ForgetWindowForMenu(hWnd);
        return nullptr;
    }
    if (!(static_cast<DWORD>(GetWindowLongW(hWnd, GWL_STYLE)) & WS_SYSMENU)) {
        return nullptr;
    }
    // The application may have destroyed its copy itself; then it gets a new one.
    if (it != copies.end() && winapi::FindMenuObject(it->second, false)) {
        return it->second;
    }
    HMENU menu = winapi::BuildStandardMenu(hWnd);
    if (!menu) {
        return nullptr;
    }
    try {
        copies[hWnd] = menu;
    } catch (const std::bad_alloc&) {
        winapi::DestroyMenuTree(menu);
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    return menu;
}
