// The menu handle table.
#include "user/menu/table.h"

#include "user/menu/system.h"

#include <unordered_map>

namespace winapi {
namespace {

struct MenuTable {
    std::unordered_map<std::uintptr_t, std::unique_ptr<Menu>> menus;
    // Handles are never reused, so a stale handle stays invalid for good. The low bits
    // keep them from looking like small integers or aligned pointers.
    std::uintptr_t next = 0x10003;
};

MenuTable& Table() {
    static MenuTable table;
    return table;
}

std::optional<MenuItemRef> FindByCommand(Menu* menu, UINT id, int depth) {
    if (depth > kMaxMenuDepth) {
        return std::nullopt;
    }
    for (std::size_t i = 0; i < menu->items.size(); ++i) {
        MenuItem& item = menu->items[i];
        if (item.IsPopup()) {
            if (Menu* sub = FindMenuObject(item.subMenu, false)) {
                if (auto found = FindByCommand(sub, id, depth + 1)) {
                    return found;
                }
            }
        } else if (!item.IsSeparator() && item.id == id) {
            return MenuItemRef{menu, i};
        }
    }
    // A popup item can be addressed by command with its submenu's handle.
    for (std::size_t i = 0; i < menu->items.size(); ++i) {
        const MenuItem& item = menu->items[i];
        if (item.IsPopup() && reinterpret_cast<UINT_PTR>(item.subMenu) == id) {
            return MenuItemRef{menu, i};
        }
    }
    return std::nullopt;
}

bool Reaches(HMENU from, HMENU target, int depth) {
    if (from == target) {
        return true;
    }
    if (depth > kMaxMenuDepth) {
        return true;  // too deep counts as a loop: refuse it
    }
    Menu* menu = FindMenuObject(from, false);
    if (!menu) {
        return false;
    }
    for (const MenuItem& item : menu->items) {
        if (item.IsPopup() && Reaches(item.subMenu, target, depth + 1)) {
            return true;
        }
    }
    return false;
}

void DestroyTree(HMENU handle, int depth) {
    auto& menus = Table().menus;
    auto it = menus.find(reinterpret_cast<std::uintptr_t>(handle));
    if (it == menus.end()) {
        return;
    }
    // Take the menu out first: a submenu listed twice, or a chain that leads back,
    // is then simply not found again.
    std::unique_ptr<Menu> menu = std::move(it->second);
    menus.erase(it);
    if (depth > kMaxMenuDepth) {
        return;
    }
    for (const MenuItem& item : menu->items) {
        if (item.IsPopup()) {
            DestroyTree(item.subMenu, depth + 1);
        }
    }
}

}  // namespace

Menu* FindMenuObject(HMENU menu, bool setError) {
    auto& menus = Table().menus;
    auto it = menus.find(reinterpret_cast<std::uintptr_t>(menu));
    if (it == menus.end()) {
        if (setError) {
            SetLastError(ERROR_INVALID_MENU_HANDLE);
        }
        return nullptr;
    }
    // A window menu goes with its window, even if nobody told us the window went.
    const HWND owner = it->second->systemMenuOf;
    if (owner != nullptr && !IsWindow(owner)) {
        ForgetWindowForMenu(owner);
        DestroyMenuTree(menu);
        if (setError) {
            SetLastError(ERROR_INVALID_MENU_HANDLE);
        }
        return nullptr;
    }
    return it->second.get();
}

HMENU AddMenu(bool popup) {
    try {
        auto menu = std::make_unique<Menu>();
        MenuTable& table = Table();
        const std::uintptr_t value = table.next;
        table.next += 4;
        menu->handle = reinterpret_cast<HMENU>(value);
        menu->popup = popup;
        HMENU handle = menu->handle;
        table.menus.emplace(value, std::move(menu));
        return handle;
    } catch (const std::bad_alloc&) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
}

void DestroyMenuTree(HMENU menu) { DestroyTree(menu, 0); }

std::optional<MenuItemRef> LocateMenuItem(Menu* menu, UINT item, UINT flags) {
    if (flags & MF_BYPOSITION) {
        if (item >= menu->items.size()) {
            return std::nullopt;
        }
        return MenuItemRef{menu, item};
    }
    return FindByCommand(menu, item, 0);
}

bool MenuReaches(HMENU outer, HMENU inner) { return Reaches(outer, inner, 0); }

}  // namespace winapi
