// User's model of menus: items, menus, and the handle table.
//
// Menus belong to the one user-interface thread, like windows. A menu is owned by the
// table; a popup item only names its submenu by handle, so a submenu that was
// destroyed on its own is simply not found any more instead of dangling.
#pragma once

#include <windows.h>

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace winapi {

struct MenuItem {
    UINT type = 0;   // MF_SEPARATOR, MF_POPUP, MF_MENUBREAK, MF_MENUBARBREAK
    UINT state = 0;  // MF_GRAYED, MF_DISABLED, MF_CHECKED, MF_HILITE, MF_DEFAULT
    UINT_PTR id = 0;
    HMENU subMenu = nullptr;  // MF_POPUP items
    std::u16string text;

    [[nodiscard]] bool IsSeparator() const { return (type & MF_SEPARATOR) != 0; }
    [[nodiscard]] bool IsPopup() const { return (type & MF_POPUP) != 0; }
    [[nodiscard]] bool IsEnabled() const { return (state & (MF_GRAYED | MF_DISABLED)) == 0; }
};

struct Menu {
    HMENU handle = nullptr;
    bool popup = true;            // CreatePopupMenu (or a window menu), not a menu bar
    HWND systemMenuOf = nullptr;  // the window whose window menu this is, or null
    std::vector<MenuItem> items;
};

// Deep popup chains are refused rather than recursed into without end.
inline constexpr int kMaxMenuDepth = 32;

// The menu for a handle, or nullptr (with ERROR_INVALID_MENU_HANDLE set when asked).
[[nodiscard]] Menu* FindMenuObject(HMENU menu, bool setError = true);
// A new, empty menu in the table; nullptr when out of memory.
[[nodiscard]] HMENU AddMenu(bool popup);
// Destroys the menu and the submenus of its popup items.
void DestroyMenuTree(HMENU menu);

// Where an item lives: found by position in `menu`, or by command in `menu` and,
// depth first, its submenus (as MF_BYCOMMAND does on Windows).
struct MenuItemRef {
    Menu* menu = nullptr;
    std::size_t index = 0;
    [[nodiscard]] MenuItem& Item() const { return menu->items[index]; }
};
[[nodiscard]] std::optional<MenuItemRef> LocateMenuItem(Menu* menu, UINT item, UINT flags);

// Whether `inner` is `outer` or is reached from it through popup items; used to
// refuse items that would make a menu contain itself.
[[nodiscard]] bool MenuReaches(HMENU outer, HMENU inner);

}  // namespace winapi
