// The menu functions against the documented Win32 behaviour. Written on the Win32 API
// only, so that the same cases can be run against the real one.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using String = std::basic_string<WCHAR>;

// GetMenuStringW returns the number of characters copied, not counting the terminator. Zero or
// less gives an empty string, and labels longer than 127 characters come back truncated.
String MenuString(HMENU menu, UINT item, UINT flags) {
    WCHAR buffer[128];
    const int n = GetMenuStringW(menu, item, buffer, 128, flags);
    return String(buffer, n > 0 ? static_cast<std::size_t>(n) : 0);
}

// Owns a popup menu for one test.
class PopupMenuTest : public ::testing::Test {
protected:
    // The fixture holds id 100 at position 0, a separator at 1, greyed 101 at 2, and checked,
    // disabled 102 at 3. The tests below rely on these positions and ids.
    void SetUp() override {
        m_menu = CreatePopupMenu();
        ASSERT_NE(m_menu, nullptr);
        // The ampersand and the tab-separated accelerator are stored verbatim, as the read-back
        // tests show.
        ASSERT_TRUE(AppendMenuW(m_menu, MF_STRING, 100, TEXT("&Open\tCtrl+O")));
        ASSERT_TRUE(AppendMenuW(m_menu, MF_SEPARATOR, 0, nullptr));
        ASSERT_TRUE(AppendMenuW(m_menu, MF_STRING | MF_GRAYED, 101, TEXT("Save")));
        ASSERT_TRUE(AppendMenuW(m_menu, MF_STRING | MF_CHECKED | MF_DISABLED, 102, TEXT("Wrap")));
    }
    void TearDown() override {
        if (IsMenu(m_menu)) {
            DestroyMenu(m_menu);
        }
    }
    HMENU m_menu = nullptr;
};

TEST_F(PopupMenuTest, ItemsReadBackByPositionAndCommand) {
    struct Case {
        UINT expectedId;
        const WCHAR* text;
        UINT state;
    };
    // MF_STRING and MF_ENABLED are both 0, so the first item's state reads back as 0. A separator
    // reads back with id 0, empty text, and the greyed and disabled bits set.
    const Case cases[] = {
        {100, TEXT("&Open\tCtrl+O"), MF_STRING},
        {0, TEXT(""), MF_SEPARATOR | MF_GRAYED | MF_DISABLED},
        {101, TEXT("Save"), MF_GRAYED},
        {102, TEXT("Wrap"), MF_CHECKED | MF_DISABLED},
    };
    ASSERT_EQ(GetMenuItemCount(m_menu), 4);
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(GetMenuItemID(m_menu, i), cases[i].expectedId);
        EXPECT_EQ(MenuString(m_menu, static_cast<UINT>(i), MF_BYPOSITION), String(cases[i].text));
        EXPECT_EQ(GetMenuState(m_menu, static_cast<UINT>(i), MF_BYPOSITION), cases[i].state);
        // Id 0 belongs to the separator, so it is not used as a command to look up.
        if (cases[i].expectedId != 0) {
            EXPECT_EQ(MenuString(m_menu, cases[i].expectedId, MF_BYCOMMAND), String(cases[i].text));
            EXPECT_EQ(GetMenuState(m_menu, cases[i].expectedId, MF_BYCOMMAND), cases[i].state);
        }
    }
    // A position past the end, and -1 converted to UINT, both give the (UINT)-1 sentinel.
    EXPECT_EQ(GetMenuItemID(m_menu, 4), static_cast<UINT>(-1));
    EXPECT_EQ(GetMenuItemID(m_menu, -1), static_cast<UINT>(-1));
}

TEST_F(PopupMenuTest, MissingItemsAreReportedAsSuch) {
    SetLastError(0);
    EXPECT_EQ(GetMenuState(m_menu, 999, MF_BYCOMMAND), static_cast<UINT>(-1));
    EXPECT_EQ(GetMenuState(m_menu, 4, MF_BYPOSITION), static_cast<UINT>(-1));
    // Each kind of miss gives its own sentinel: -1 for EnableMenuItem, (DWORD)-1 for
    // CheckMenuItem, FALSE for the removal calls. The count check confirms that none of them
    // changed the menu.
    EXPECT_EQ(EnableMenuItem(m_menu, 999, MF_BYCOMMAND | MF_GRAYED), -1);
    EXPECT_EQ(CheckMenuItem(m_menu, 999, MF_BYCOMMAND | MF_CHECKED), static_cast<DWORD>(-1));
    EXPECT_EQ(MenuString(m_menu, 999, MF_BYCOMMAND), String());
    EXPECT_FALSE(RemoveMenu(m_menu, 999, MF_BYCOMMAND));
    EXPECT_FALSE(DeleteMenu(m_menu, 9, MF_BYPOSITION));
    EXPECT_EQ(GetMenuItemCount(m_menu), 4);
}

TEST_F(PopupMenuTest, EnableAndCheckReturnThePreviousState) {
    // Each call returns the state from before the call. Item 100 goes from enabled to greyed to
    // disabled, and enabling it again by position 0 returns MF_DISABLED.
    EXPECT_EQ(EnableMenuItem(m_menu, 100, MF_BYCOMMAND | MF_GRAYED), MF_ENABLED);
    EXPECT_EQ(EnableMenuItem(m_menu, 100, MF_BYCOMMAND | MF_DISABLED), MF_GRAYED);
    EXPECT_EQ(EnableMenuItem(m_menu, 0, MF_BYPOSITION | MF_ENABLED), MF_DISABLED);
    EXPECT_EQ(GetMenuState(m_menu, 100, MF_BYCOMMAND), MF_ENABLED);
    // Enabling leaves the check mark alone, checking leaves the greying alone.
    EXPECT_EQ(EnableMenuItem(m_menu, 102, MF_BYCOMMAND | MF_ENABLED), MF_DISABLED);
    EXPECT_EQ(GetMenuState(m_menu, 102, MF_BYCOMMAND), MF_CHECKED);
    // CheckMenuItem also returns the previous check state, and it leaves 101's greying in place.
    EXPECT_EQ(CheckMenuItem(m_menu, 101, MF_BYCOMMAND | MF_CHECKED), static_cast<DWORD>(MF_UNCHECKED));
    EXPECT_EQ(CheckMenuItem(m_menu, 101, MF_BYCOMMAND | MF_UNCHECKED), static_cast<DWORD>(MF_CHECKED));
    EXPECT_EQ(GetMenuState(m_menu, 101, MF_BYCOMMAND), MF_GRAYED);
}

TEST_F(PopupMenuTest, MenuStringIsTruncatedAndCanBeMeasured) {
    // A null buffer of size 0 returns the full length: & + Open + tab + Ctrl+O = 1 + 4 + 1 + 6 =
    // 12.
    EXPECT_EQ(GetMenuStringW(m_menu, 100, nullptr, 0, MF_BYCOMMAND), 12);
    WCHAR small[5] = {'x', 'x', 'x', 'x', 'x'};
    // A 5-unit buffer holds 4 characters plus the terminator, which is why String(small) stops at
    // "&Ope".
    EXPECT_EQ(GetMenuStringW(m_menu, 100, small, 5, MF_BYCOMMAND), 4);
    EXPECT_EQ(String(small), String(TEXT("&Ope")));
    WCHAR one[1] = {'x'};
    // A 1-unit buffer has room only for the terminator, so the call copies nothing and returns 0.
    EXPECT_EQ(GetMenuStringW(m_menu, 100, one, 1, MF_BYCOMMAND), 0);
    EXPECT_EQ(one[0], 0);
}

// Position 0 inserts before Open, command 101 inserts before Save, and position (UINT)-1 appends.
// This gives 200, 100, separator, 201, 101, 102, 202.
TEST_F(PopupMenuTest, InsertByPositionAndByCommand) {
    ASSERT_TRUE(InsertMenuW(m_menu, 0, MF_BYPOSITION | MF_STRING, 200, TEXT("First")));
    ASSERT_TRUE(InsertMenuW(m_menu, 101, MF_BYCOMMAND | MF_STRING, 201, TEXT("Before save")));
    ASSERT_TRUE(InsertMenuW(m_menu, static_cast<UINT>(-1), MF_BYPOSITION | MF_STRING, 202, TEXT("Last")));
    const UINT expected[] = {200, 100, 0, 201, 101, 102, 202};
    ASSERT_EQ(GetMenuItemCount(m_menu), 7);
    for (int i = 0; i < 7; ++i) {
        EXPECT_EQ(GetMenuItemID(m_menu, i), expected[i]) << i;
    }
    // An unknown command to insert before appends.
    EXPECT_TRUE(InsertMenuW(m_menu, 999, MF_BYCOMMAND | MF_STRING, 203, TEXT("Nowhere")));
    EXPECT_EQ(GetMenuItemID(m_menu, 7), 203u);
}

TEST_F(PopupMenuTest, DefaultItem) {
    // A menu with no default reports (UINT)-1.
    EXPECT_EQ(GetMenuDefaultItem(m_menu, FALSE, 0), static_cast<UINT>(-1));
    EXPECT_TRUE(SetMenuDefaultItem(m_menu, 100, FALSE));
    EXPECT_EQ(GetMenuDefaultItem(m_menu, FALSE, 0), 100u);
    // The same default is reported by command with FALSE (100) and by position with TRUE (0), and
    // it shows up as MF_DEFAULT in the item's state.
    EXPECT_EQ(GetMenuDefaultItem(m_menu, TRUE, 0), 0u);
    EXPECT_EQ(GetMenuState(m_menu, 100, MF_BYCOMMAND), static_cast<UINT>(MF_DEFAULT));
    // Making position 2 (greyed 101) the default clears the default flag from 100.
    EXPECT_TRUE(SetMenuDefaultItem(m_menu, 2, TRUE));
    EXPECT_EQ(GetMenuState(m_menu, 100, MF_BYCOMMAND), MF_ENABLED);
    // A greyed default is only reported when asked for.
    EXPECT_EQ(GetMenuDefaultItem(m_menu, FALSE, 0), static_cast<UINT>(-1));
    EXPECT_EQ(GetMenuDefaultItem(m_menu, FALSE, GMDI_USEDISABLED), 101u);
    // Passing (UINT)-1 removes the default, so even GMDI_USEDISABLED finds none.
    EXPECT_TRUE(SetMenuDefaultItem(m_menu, static_cast<UINT>(-1), FALSE));
    EXPECT_EQ(GetMenuDefaultItem(m_menu, FALSE, GMDI_USEDISABLED), static_cast<UINT>(-1));
}

TEST(MenuTree, PopupItemsAndTheirSubmenus) {
    HMENU top = CreatePopupMenu();
    HMENU sub = CreatePopupMenu();
    ASSERT_TRUE(AppendMenuW(sub, MF_STRING, 11, TEXT("Inner")));
    ASSERT_TRUE(AppendMenuW(sub, MF_STRING, 12, TEXT("Inner 2")));
    ASSERT_TRUE(AppendMenuW(top, MF_STRING, 10, TEXT("Outer")));
    ASSERT_TRUE(AppendMenuW(top, MF_POPUP, reinterpret_cast<UINT_PTR>(sub), TEXT("More")));

    // A popup item has no command id, so GetMenuItemID returns (UINT)-1 and GetSubMenu returns the
    // submenu.
    EXPECT_EQ(GetMenuItemID(top, 1), static_cast<UINT>(-1));
    EXPECT_EQ(GetSubMenu(top, 1), sub);
    EXPECT_EQ(GetSubMenu(top, 0), nullptr);
    // A popup's state carries its item count in the high byte.
    EXPECT_EQ(GetMenuState(top, 1, MF_BYPOSITION), static_cast<UINT>(MF_POPUP | (2 << 8)));
    // By command reaches into submenus.
    EXPECT_EQ(MenuString(top, 12, MF_BYCOMMAND), String(TEXT("Inner 2")));
    // Lookups by command descend into submenus, so this greys 11 in sub, and the insertion lands
    // in sub at position 1, before 12.
    EXPECT_EQ(EnableMenuItem(top, 11, MF_BYCOMMAND | MF_GRAYED), MF_ENABLED);
    EXPECT_EQ(GetMenuState(sub, 11, MF_BYCOMMAND), MF_GRAYED);
    ASSERT_TRUE(InsertMenuW(top, 12, MF_BYCOMMAND | MF_STRING, 13, TEXT("Inserted")));
    EXPECT_EQ(GetMenuItemID(sub, 1), 13u);

    // RemoveMenu keeps the submenu, DeleteMenu destroys it.
    ASSERT_TRUE(RemoveMenu(top, 1, MF_BYPOSITION));
    EXPECT_TRUE(IsMenu(sub));
    // After RemoveMenu, top has one item, so sub is appended again at position 1, and that is the
    // position DeleteMenu then removes.
    ASSERT_TRUE(AppendMenuW(top, MF_POPUP, reinterpret_cast<UINT_PTR>(sub), TEXT("More")));
    ASSERT_TRUE(DeleteMenu(top, 1, MF_BYPOSITION));
    EXPECT_FALSE(IsMenu(sub));
    EXPECT_EQ(GetMenuItemCount(top), 1);
    EXPECT_TRUE(DestroyMenu(top));
}

// The submenu two levels down is destroyed as well, so destruction goes through every level.
TEST(MenuTree, DestroyMenuTakesSubmenusWithIt) {
    HMENU top = CreatePopupMenu();
    HMENU sub = CreatePopupMenu();
    HMENU subsub = CreatePopupMenu();
    ASSERT_TRUE(AppendMenuW(sub, MF_POPUP, reinterpret_cast<UINT_PTR>(subsub), TEXT("Deeper")));
    ASSERT_TRUE(AppendMenuW(top, MF_POPUP, reinterpret_cast<UINT_PTR>(sub), TEXT("Deep")));
    EXPECT_TRUE(DestroyMenu(top));
    EXPECT_FALSE(IsMenu(top));
    EXPECT_FALSE(IsMenu(sub));
    EXPECT_FALSE(IsMenu(subsub));
}

}  // namespace
