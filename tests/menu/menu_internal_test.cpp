// What only our menus promise: item kinds we do not draw are refused, a menu can never
// be made to contain itself, and every function given a bad handle sets
// ERROR_INVALID_MENU_HANDLE (Windows leaves these to the caller, and does not set the
// error everywhere).
#include <windows.h>

#include <gtest/gtest.h>

#include <string>

namespace {

using String = std::basic_string<WCHAR>;

// Copies at most 127 characters, and a failed lookup gives an empty string.
String MenuString(HMENU menu, UINT item, UINT flags) {
    WCHAR buffer[128];
    const int n = GetMenuStringW(menu, item, buffer, 128, flags);
    return String(buffer, n > 0 ? static_cast<std::size_t>(n) : 0);
}

TEST(MenuInternal, UnsupportedItemKindsAreRefused) {
    HMENU menu = CreatePopupMenu();
    SetLastError(0);
    // Bitmap and owner-draw items are both refused, with ERROR_NOT_SUPPORTED for the bitmap, and
    // neither is added.
    EXPECT_FALSE(AppendMenuW(menu, MF_BITMAP, 300, nullptr));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NOT_SUPPORTED));
    EXPECT_FALSE(AppendMenuW(menu, MF_OWNERDRAW, 301, nullptr));
    EXPECT_EQ(GetMenuItemCount(menu), 0);
    DestroyMenu(menu);
}

TEST(MenuInternal, AMenuCannotContainItself) {
    HMENU a = CreatePopupMenu();
    HMENU b = CreatePopupMenu();
    ASSERT_TRUE(AppendMenuW(a, MF_POPUP, reinterpret_cast<UINT_PTR>(b), TEXT("b")));
    // Three ways are refused: putting a inside itself, and closing the loop a → b → a by append or
    // by insert. Since b stays empty, destroying a also takes b.
    EXPECT_FALSE(AppendMenuW(a, MF_POPUP, reinterpret_cast<UINT_PTR>(a), TEXT("self")));
    EXPECT_FALSE(AppendMenuW(b, MF_POPUP, reinterpret_cast<UINT_PTR>(a), TEXT("loop")));
    EXPECT_FALSE(InsertMenuW(b, 0, MF_BYPOSITION | MF_POPUP, reinterpret_cast<UINT_PTR>(a), TEXT("loop")));
    EXPECT_EQ(GetMenuItemCount(b), 0);
    EXPECT_TRUE(DestroyMenu(a));
    EXPECT_FALSE(IsMenu(b));
}

TEST(MenuHandles, InvalidHandlesFailWithInvalidMenuHandle) {
    HMENU destroyed = CreatePopupMenu();
    ASSERT_TRUE(DestroyMenu(destroyed));
    HMENU good = CreatePopupMenu();
    // The four bad handles are null, an arbitrary number, a destroyed menu, and the address of a
    // local variable.
    const HMENU bad[] = {nullptr, reinterpret_cast<HMENU>(static_cast<UINT_PTR>(0x1234)), destroyed,
                         reinterpret_cast<HMENU>(&good)};
    for (HMENU h : bad) {
        SCOPED_TRACE(reinterpret_cast<UINT_PTR>(h));
        // Each check expects both the failure and ERROR_INVALID_MENU_HANDLE. It then clears the
        // error, so the next call must set it itself.
        auto check = [](const char* name, bool failed) {
            EXPECT_TRUE(failed) << name;
            EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_MENU_HANDLE)) << name;
            SetLastError(0);
        };
        // The buffer starts with 'x', so the GetMenuStringW check shows that a failing call still
        // writes a terminator.
        WCHAR buffer[8] = {'x'};
        SetLastError(0);
        check("IsMenu", !IsMenu(h));
        check("DestroyMenu", !DestroyMenu(h));
        check("AppendMenuW", !AppendMenuW(h, MF_STRING, 1, TEXT("x")));
        check("InsertMenuW", !InsertMenuW(h, 0, MF_BYPOSITION, 1, TEXT("x")));
        check("ModifyMenuW", !ModifyMenuW(h, 0, MF_BYPOSITION, 1, TEXT("x")));
        check("RemoveMenu", !RemoveMenu(h, 0, MF_BYPOSITION));
        check("DeleteMenu", !DeleteMenu(h, 0, MF_BYPOSITION));
        check("EnableMenuItem", EnableMenuItem(h, 0, MF_BYPOSITION) == -1);
        check("CheckMenuItem", CheckMenuItem(h, 0, MF_BYPOSITION) == static_cast<DWORD>(-1));
        check("GetMenuItemCount", GetMenuItemCount(h) == -1);
        check("GetMenuItemID", GetMenuItemID(h, 0) == static_cast<UINT>(-1));
        check("GetSubMenu", GetSubMenu(h, 0) == nullptr);
        check("GetMenuStringW", GetMenuStringW(h, 0, buffer, 8, MF_BYPOSITION) == 0 && buffer[0] == 0);
        check("GetMenuState", GetMenuState(h, 0, MF_BYPOSITION) == static_cast<UINT>(-1));
        check("SetMenuDefaultItem", !SetMenuDefaultItem(h, 0, TRUE));
        check("GetMenuDefaultItem", GetMenuDefaultItem(h, TRUE, 0) == static_cast<UINT>(-1));
        // The bad handle is passed here as the submenu of a good menu. The count check afterwards
        // confirms that none of the 4 attempts added an item.
        check("AppendMenuW popup", !AppendMenuW(good, MF_POPUP, reinterpret_cast<UINT_PTR>(h), TEXT("x")));
    }
    EXPECT_EQ(GetMenuItemCount(good), 0);
    DestroyMenu(good);
}

// ModifyMenuW on a popup item destroys its submenu, as documented.
TEST(MenuInternal, ModifyReplacesTheItem) {
    HMENU menu = CreatePopupMenu();
    HMENU sub = CreatePopupMenu();
    ASSERT_TRUE(AppendMenuW(menu, MF_POPUP, reinterpret_cast<UINT_PTR>(sub), TEXT("Sub")));
    // The popup becomes a plain, greyed string item with id 7. Its text and state are replaced,
    // and the submenu it held is destroyed.
    ASSERT_TRUE(ModifyMenuW(menu, 0, MF_BYPOSITION | MF_STRING | MF_GRAYED, 7, TEXT("Plain")));
    EXPECT_EQ(GetMenuItemID(menu, 0), 7u);
    EXPECT_EQ(GetMenuState(menu, 7, MF_BYCOMMAND), MF_GRAYED);
    EXPECT_EQ(MenuString(menu, 7, MF_BYCOMMAND), String(TEXT("Plain")));
    EXPECT_FALSE(IsMenu(sub));
    DestroyMenu(menu);
}

}  // namespace
