// user32's menu functions on the menu table.
#include "user/menu/table.h"

#include <algorithm>

using winapi::FindMenuObject;
using winapi::LocateMenuItem;
using winapi::Menu;
using winapi::MenuItem;

namespace {

// The flag bits that MakeItem keeps as an item's type. GetMenuState reports these together with
// kStateBits.
constexpr UINT kTypeBits = MF_SEPARATOR | MF_POPUP | MF_MENUBREAK | MF_MENUBARBREAK;
// MF_DEFAULT is listed here for GetMenuState, but MakeItem never takes it from the caller's flags.
// Only SetMenuDefaultItem sets it, and ModifyMenuW carries it over.
constexpr UINT kStateBits = MF_GRAYED | MF_DISABLED | MF_CHECKED | MF_HILITE | MF_DEFAULT;

// Builds an item from the AppendMenuW/InsertMenuW/ModifyMenuW arguments.
bool MakeItem(HMENU target, UINT flags, UINT_PTR id, LPCWSTR text, MenuItem& out) {
    // Bitmap and owner-draw items fail with ERROR_NOT_SUPPORTED before `out` is touched.
    if (flags & (MF_BITMAP | MF_OWNERDRAW)) {
        SetLastError(ERROR_NOT_SUPPORTED);
        return false;
    }
    // The reset means no field of an earlier value survives, such as text or subMenu for an item
    // that has none.
    out = MenuItem{};
    out.type = flags & kTypeBits;
    out.state = flags & (MF_GRAYED | MF_DISABLED | MF_CHECKED | MF_HILITE);
    if (out.IsSeparator()) {
        // A separator that also has MF_POPUP stays a plain separator. Its id, text and subMenu
        // keep their reset values.
        out.type &= ~static_cast<UINT>(MF_POPUP);
        return true;
    }
    if (out.IsPopup()) {
        // For a popup, the id argument carries the submenu handle. It is also stored as the item's
        // id.
        HMENU sub = reinterpret_cast<HMENU>(id);
        if (!FindMenuObject(sub)) {
            return false;
        }
        // A menu inside itself would be drawn, searched and destroyed without end.
        if (winapi::MenuReaches(sub, target)) {
            SetLastError(ERROR_INVALID_PARAMETER);
            return false;
        }
        out.subMenu = sub;
    }
    out.id = id;
    if (text) {
        out.text = text;
    }
    return true;
}

// Clamps the position, so any position past the end appends. For example, 0xFFFFFFFF on a
// three-item menu becomes 3. An allocation failure while the vector grows becomes FALSE with
// ERROR_NOT_ENOUGH_MEMORY.
BOOL Insert(Menu* menu, std::size_t position, MenuItem item) {
    try {
        position = std::min(position, menu->items.size());
        menu->items.insert(menu->items.begin() + static_cast<std::ptrdiff_t>(position), std::move(item));
        return TRUE;
    } catch (const std::bad_alloc&) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return FALSE;
    }
}

// Callers pass only the MF_BYPOSITION bit as flags, so 0 means a lookup by command. An unknown
// handle returns nullopt without an error set here. A missing item sets ERROR_MENU_ITEM_NOT_FOUND.
std::optional<winapi::MenuItemRef> Locate(HMENU hMenu, UINT item, UINT flags) {
    Menu* menu = FindMenuObject(hMenu);
    if (!menu) {
        return std::nullopt;
    }
    auto ref = LocateMenuItem(menu, item, flags);
    if (!ref) {
        SetLastError(ERROR_MENU_ITEM_NOT_FOUND);
    }
    return ref;
}

// The "no item" result of GetMenuDefaultItem, GetMenuItemID and GetMenuState. Passed as uItem to
// SetMenuDefaultItem, it clears the default.
constexpr UINT kNotFound = static_cast<UINT>(-1);

}  // namespace

HMENU WINAPI CreateMenu(void) { return winapi::AddMenu(false); }

HMENU WINAPI CreatePopupMenu(void) { return winapi::AddMenu(true); }

// The handle is checked first, so a stale handle returns FALSE instead of reaching
// DestroyMenuTree.
BOOL WINAPI DestroyMenu(HMENU hMenu) {
    if (!FindMenuObject(hMenu)) {
        return FALSE;
    }
    winapi::DestroyMenuTree(hMenu);
    return TRUE;
}

BOOL WINAPI IsMenu(HMENU hMenu) { return FindMenuObject(hMenu) != nullptr; }

BOOL WINAPI AppendMenuW(HMENU hMenu, UINT uFlags, UINT_PTR uIDNewItem, LPCWSTR lpNewItem) {
    Menu* menu = FindMenuObject(hMenu);
    if (!menu) {
        return FALSE;
    }
    MenuItem item;
    // hMenu is the target for MakeItem's check, so a submenu that reaches this menu is refused.
    if (!MakeItem(hMenu, uFlags, uIDNewItem, lpNewItem, item)) {
        return FALSE;
    }
    return Insert(menu, menu->items.size(), std::move(item));
}

BOOL WINAPI InsertMenuW(HMENU hMenu, UINT uPosition, UINT uFlags, UINT_PTR uIDNewItem, LPCWSTR lpNewItem) {
    Menu* menu = FindMenuObject(hMenu);
    if (!menu) {
        return FALSE;
    }
    MenuItem item;
    if (!MakeItem(hMenu, uFlags, uIDNewItem, lpNewItem, item)) {
        return FALSE;
    }
    if (uFlags & MF_BYPOSITION) {
        // A position past the end (such as -1) appends.
        return Insert(menu, uPosition, std::move(item));
    }
    // A search by command can find the item inside a submenu, so ref->menu may differ from menu.
    auto ref = LocateMenuItem(menu, uPosition, MF_BYCOMMAND);
    // Before a command that is not there: appended, as Windows does.
    if (!ref) {
        return Insert(menu, menu->items.size(), std::move(item));
    }
    // MakeItem checked the new submenu only against hMenu. When the item lands in a nested menu,
    // it is also checked against that menu, since inserting a menu into one it contains would form
    // a loop.
    if (ref->menu != menu && item.IsPopup() && winapi::MenuReaches(item.subMenu, ref->menu->handle)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    return Insert(ref->menu, ref->index, std::move(item));
}

BOOL WINAPI ModifyMenuW(HMENU hMnu, UINT uPosition, UINT uFlags, UINT_PTR uIDNewItem, LPCWSTR lpNewItem) {
    auto ref = Locate(hMnu, uPosition, uFlags & MF_BYPOSITION);
    if (!ref) {
        return FALSE;
    }
    MenuItem item;
    // The cycle check targets the menu that actually holds the item, which may be a submenu of
    // hMnu.
    if (!MakeItem(ref->menu->handle, uFlags, uIDNewItem, lpNewItem, item)) {
        return FALSE;
    }
    MenuItem& old = ref->Item();
    // The submenu that is replaced is destroyed, as Windows does.
    if (old.IsPopup() && old.subMenu != item.subMenu) {
        winapi::DestroyMenuTree(old.subMenu);
    }
    // MakeItem never sets MF_DEFAULT, so the old item's default mark is copied across.
    item.state |= old.state & MF_DEFAULT;
    old = std::move(item);
    return TRUE;
}

// Unlike DeleteMenu, the item's submenu is not destroyed, so its handle stays usable by the
// caller.
BOOL WINAPI RemoveMenu(HMENU hMenu, UINT uPosition, UINT uFlags) {
    auto ref = Locate(hMenu, uPosition, uFlags & MF_BYPOSITION);
    if (!ref) {
        return FALSE;
    }
    ref->menu->items.erase(ref->menu->items.begin() + static_cast<std::ptrdiff_t>(ref->index));
    return TRUE;
}

BOOL WINAPI DeleteMenu(HMENU hMenu, UINT uPosition, UINT uFlags) {
    auto ref = Locate(hMenu, uPosition, uFlags & MF_BYPOSITION);
    if (!ref) {
        return FALSE;
    }
    // The handle is read before the erase, because the erase invalidates the item reference.
    const HMENU sub = ref->Item().IsPopup() ? ref->Item().subMenu : nullptr;
    ref->menu->items.erase(ref->menu->items.begin() + static_cast<std::ptrdiff_t>(ref->index));
    if (sub) {
        winapi::DestroyMenuTree(sub);
    }
    return TRUE;
}

// Returns the previous MF_GRAYED|MF_DISABLED bits, or -1 when the item is missing. For example, a
// grayed item given MF_ENABLED (0) is cleared and MF_GRAYED is returned.
BOOL WINAPI EnableMenuItem(HMENU hMenu, UINT uIDEnableItem, UINT uEnable) {
    auto ref = Locate(hMenu, uIDEnableItem, uEnable & MF_BYPOSITION);
    if (!ref) {
        return -1;
    }
    MenuItem& item = ref->Item();
    const UINT previous = item.state & (MF_GRAYED | MF_DISABLED);
    // Only the grayed and disabled bits are replaced. MF_BYPOSITION and any other bits in uEnable
    // are ignored.
    item.state = (item.state & ~static_cast<UINT>(MF_GRAYED | MF_DISABLED)) | (uEnable & (MF_GRAYED | MF_DISABLED));
    return static_cast<BOOL>(previous);
}

DWORD WINAPI CheckMenuItem(HMENU hMenu, UINT uIDCheckItem, UINT uCheck) {
    auto ref = Locate(hMenu, uIDCheckItem, uCheck & MF_BYPOSITION);
    if (!ref) {
        return static_cast<DWORD>(-1);
    }
    MenuItem& item = ref->Item();
    const DWORD previous = item.state & MF_CHECKED;
    // Returns MF_CHECKED or 0 for the old state. Only the check bit of uCheck is applied.
    item.state = (item.state & ~static_cast<UINT>(MF_CHECKED)) | (uCheck & MF_CHECKED);
    return previous;
}

BOOL WINAPI SetMenuDefaultItem(HMENU hMenu, UINT uItem, UINT fByPos) {
    Menu* menu = FindMenuObject(hMenu);
    if (!menu) {
        return FALSE;
    }
    std::optional<winapi::MenuItemRef> ref;
    // The lookup happens before any default is cleared, so a failed call leaves the old default in
    // place.
    if (uItem != kNotFound) {
        ref = LocateMenuItem(menu, uItem, fByPos ? MF_BYPOSITION : MF_BYCOMMAND);
        // Only an item of this menu itself can be its default.
        if (!ref || ref->menu != menu) {
            SetLastError(ERROR_MENU_ITEM_NOT_FOUND);
            return FALSE;
        }
    }
    // Clearing every item first leaves at most one default per menu.
    for (MenuItem& item : menu->items) {
        item.state &= ~static_cast<UINT>(MF_DEFAULT);
    }
    if (ref) {
        ref->Item().state |= MF_DEFAULT;
    }
    return TRUE;
}

UINT WINAPI GetMenuDefaultItem(HMENU hMenu, UINT fByPos, UINT gmdiFlags) {
    Menu* menu = FindMenuObject(hMenu);
    if (!menu) {
        return kNotFound;
    }
    for (std::size_t i = 0; i < menu->items.size(); ++i) {
        const MenuItem& item = menu->items[i];
        if (!(item.state & MF_DEFAULT)) {
            continue;
        }
        // The search stops at the first default item. A disabled one ends it with kNotFound unless
        // GMDI_USEDISABLED is set.
        if (!item.IsEnabled() && !(gmdiFlags & GMDI_USEDISABLED)) {
            return kNotFound;
        }
        if ((gmdiFlags & GMDI_GOINTOPOPUPS) && item.IsPopup()) {
            // When the submenu has no usable default, this item's own position or id is returned
            // instead. Otherwise, with fByPos, the result is a position inside the submenu. The
            // recursion ends because of the cycle checks in MakeItem and InsertMenuW.
            const UINT inner = GetMenuDefaultItem(item.subMenu, fByPos, gmdiFlags);
            if (inner != kNotFound) {
                return inner;
            }
        }
        return fByPos ? static_cast<UINT>(i) : static_cast<UINT>(item.id);
    }
    return kNotFound;
}

int WINAPI GetMenuItemCount(HMENU hMenu) {
    Menu* menu = FindMenuObject(hMenu);
    return menu ? static_cast<int>(menu->items.size()) : -1;
}

// Looks up by position only. A popup gives kNotFound, a separator gives 0, and anything else gives
// its id.
UINT WINAPI GetMenuItemID(HMENU hMenu, int nPos) {
    Menu* menu = FindMenuObject(hMenu);
    if (!menu || nPos < 0 || static_cast<std::size_t>(nPos) >= menu->items.size()) {
        return kNotFound;
    }
    const MenuItem& item = menu->items[static_cast<std::size_t>(nPos)];
    if (item.IsPopup()) {
        return kNotFound;
    }
    return item.IsSeparator() ? 0 : static_cast<UINT>(item.id);
}

HMENU WINAPI GetSubMenu(HMENU hMenu, int nPos) {
    Menu* menu = FindMenuObject(hMenu);
    if (!menu || nPos < 0 || static_cast<std::size_t>(nPos) >= menu->items.size()) {
        return nullptr;
    }
    const MenuItem& item = menu->items[static_cast<std::size_t>(nPos)];
    return item.IsPopup() ? item.subMenu : nullptr;
}

int WINAPI GetMenuStringW(HMENU hMenu, UINT uIDItem, LPWSTR lpString, int cchMax, UINT flags) {
    // The buffer is emptied up front, so every failure leaves an empty string in a usable buffer.
    if (lpString && cchMax > 0) {
        lpString[0] = 0;
    }
    auto ref = Locate(hMenu, uIDItem, flags & MF_BYPOSITION);
    if (!ref) {
        return 0;
    }
    const std::u16string& text = ref->Item().text;
    if (ref->Item().IsSeparator()) {
        return 0;
    }
    // With no buffer, the full stored length is returned, including any & and tab characters.
    if (!lpString || cchMax <= 0) {
        return static_cast<int>(text.size());
    }
    // Truncates to cchMax-1 characters plus the terminator. For example, "Open" with cchMax 3
    // copies "Op" and returns 2.
    const std::size_t n = std::min(text.size(), static_cast<std::size_t>(cchMax - 1));
    std::copy_n(text.data(), n, lpString);
    lpString[n] = 0;
    return static_cast<int>(n);
}

UINT WINAPI GetMenuState(HMENU hMenu, UINT uId, UINT uFlags) {
    auto ref = Locate(hMenu, uId, uFlags & MF_BYPOSITION);
    if (!ref) {
        return kNotFound;
    }
    const MenuItem& item = ref->Item();
    // Only known type and state bits are reported.
    UINT flags = (item.type | item.state) & (kTypeBits | kStateBits);
    // A separator can never be chosen, and says so.
    if (item.IsSeparator()) {
        // The disabled bits are added to whatever the separator's stored state is.
        flags |= MF_GRAYED | MF_DISABLED;
    }
    if (item.IsPopup()) {
        // A popup reports its item count in the high byte of the low word.
        const Menu* sub = FindMenuObject(item.subMenu, false);
        // The count is capped at 255 to fit eight bits, and a missing submenu counts as 0. For
        // example, 3 items with MF_POPUP (0x10) give 0x310. Bits above the low byte of flags, such
        // as MF_DEFAULT, are not reported for a popup.
        const UINT count = sub ? static_cast<UINT>(std::min<std::size_t>(sub->items.size(), 255)) : 0;
        return (count << 8) | (flags & 0xFF);
    }
    return flags;
}
