// What only our menus promise: item kinds we do not draw are refused, and a menu can
// never be made to contain itself (Windows leaves both to the caller).
#include <windows.h>

#include <gtest/gtest.h>

namespace {

TEST(MenuInternal, UnsupportedItemKindsAreRefused) {
    HMENU menu = CreatePopupMenu();
    SetLastError(0);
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
    EXPECT_FALSE(AppendMenuW(a, MF_POPUP, reinterpret_cast<UINT_PTR>(a), TEXT("self")));
    EXPECT_FALSE(AppendMenuW(b, MF_POPUP, reinterpret_cast<UINT_PTR>(a), TEXT("loop")));
    EXPECT_FALSE(InsertMenuW(b, 0, MF_BYPOSITION | MF_POPUP, reinterpret_cast<UINT_PTR>(a), TEXT("loop")));
    EXPECT_EQ(GetMenuItemCount(b), 0);
    EXPECT_TRUE(DestroyMenu(a));
    EXPECT_FALSE(IsMenu(b));
}


}  // namespace
