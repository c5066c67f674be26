// GetSystemMenu: which items a window's menu has and which are greyed, for the styles
// and states that matter; revert; the copy going away with its window.
#include <windows.h>

#include "scripted_screen.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using String = std::basic_string<WCHAR>;

// Every message goes to default processing, so the system menu reflects only the window's style
// and its show state.
LRESULT CALLBACK PlainProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    return DefWindowProcW(hwnd, msg, wParam, lParam);
}

// Registration is tried on each call until it succeeds once. The name array is static, so the
// pointer handed to RegisterClassW and to callers stays valid.
const WCHAR* ClassName() {
    static const WCHAR kName[] = u"SysMenuTestWindow";
    static bool registered = false;
    if (!registered) {
        WNDCLASSW wc{};
        wc.lpfnWndProc = PlainProc;
        wc.lpszClassName = kName;
        registered = RegisterClassW(&wc) != 0;
    }
    return kName;
}

struct Item {
    UINT id;  // 0: separator
    bool grayed;
};

// Items are read by position. Separators get id 0 and are never reported as greyed, so their state
// flags do not affect the description.
std::vector<Item> ItemsOf(HMENU menu) {
    std::vector<Item> out;
    for (int i = 0; i < GetMenuItemCount(menu); ++i) {
        const UINT state = GetMenuState(menu, static_cast<UINT>(i), MF_BYPOSITION);
        const bool separator = (state & MF_SEPARATOR) != 0;
        out.push_back(Item{separator ? 0 : GetMenuItemID(menu, i), !separator && (state & MF_GRAYED) != 0});
    }
    return out;
}

// Each item becomes a word followed by a space, which is why every expected string ends in a
// space. For example, greyed Move, a separator and Close give "Move(grey) - Close ". Unknown ids
// print in decimal.
std::string Describe(const std::vector<Item>& items) {
    std::string s;
    for (const Item& i : items) {
        switch (i.id) {
        case 0: s += "-"; break;
        case SC_RESTORE: s += "Restore"; break;
        case SC_MOVE: s += "Move"; break;
        case SC_SIZE: s += "Size"; break;
        case SC_MINIMIZE: s += "Minimize"; break;
        case SC_MAXIMIZE: s += "Maximize"; break;
        case SC_CLOSE: s += "Close"; break;
        default: s += std::to_string(i.id); break;
        }
        if (i.grayed) {
            s += "(grey)";
        }
        s += " ";
    }
    return s;
}

// m_screen is constructed before any window. TearDown runs before the fixture's members are
// destroyed, so the windows are gone before the screen is uninstalled.
class SystemMenuTest : public ::testing::Test {
protected:
    // The show command puts the window into the maximised or minimised state before its menu is
    // read. EXPECT rather than ASSERT lets a failed creation return null to the caller.
    HWND Make(DWORD style, int show = SW_SHOWNORMAL) {
        HWND hwnd =
            CreateWindowExW(0, ClassName(), u"Test", style, 10, 10, 200, 120, nullptr, nullptr, nullptr, nullptr);
        EXPECT_NE(hwnd, nullptr);
        ShowWindow(hwnd, show);
        m_windows.push_back(hwnd);
        return hwnd;
    }
    void TearDown() override {
        for (HWND w : m_windows) {
            // A test may already have destroyed its window, so the handle is checked first.
            if (IsWindow(w)) {
                DestroyWindow(w);
            }
        }
    }
    menutest::ScriptedScreen m_screen;
    std::vector<HWND> m_windows;
};

// kMainDialog has a sizing frame and a maximise box but no minimise box; kAboutBox has a fixed
// frame and no boxes.
constexpr DWORD kMainDialog = WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_MAXIMIZEBOX;
constexpr DWORD kAboutBox = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME;

TEST_F(SystemMenuTest, ItemsAndStatesFollowStylesAndState) {
    struct Case {
        const char* name;
        DWORD style;
        int show;
        const char* expected;
    };
    const Case cases[] = {
        {"overlapped", WS_OVERLAPPEDWINDOW, SW_SHOWNORMAL, "Restore(grey) Move Size Minimize Maximize - Close "},
        {"overlapped, maximised", WS_OVERLAPPEDWINDOW, SW_MAXIMIZE,
         "Restore Move(grey) Size(grey) Minimize Maximize(grey) - Close "},
        {"overlapped, minimised", WS_OVERLAPPEDWINDOW, SW_MINIMIZE,
         "Restore Move Size(grey) Minimize(grey) Maximize - Close "},
        {"main dialog: maximise box only", kMainDialog, SW_SHOWNORMAL,
         "Restore(grey) Move Size Minimize(grey) Maximize - Close "},
        {"main dialog, maximised", kMainDialog, SW_MAXIMIZE,
         "Restore Move(grey) Size(grey) Minimize(grey) Maximize(grey) - Close "},
        {"minimise box only, fixed frame", WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX, SW_SHOWNORMAL,
         "Restore(grey) Move Size(grey) Minimize Maximize(grey) - Close "},
        {"about box: no boxes, fixed frame", kAboutBox, SW_SHOWNORMAL, "Move - Close "},
        {"no boxes, sizable", WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME, SW_SHOWNORMAL, "Move Size - Close "},
    };
    // Each case makes a new window, and all of them stay open until TearDown. Close must be the
    // default item in every case.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HWND hwnd = Make(c.style, c.show);
        HMENU menu = GetSystemMenu(hwnd, FALSE);
        ASSERT_NE(menu, nullptr);
        EXPECT_EQ(Describe(ItemsOf(menu)), c.expected);
        EXPECT_EQ(GetMenuDefaultItem(menu, FALSE, 0), static_cast<UINT>(SC_CLOSE));
    }
}

TEST_F(SystemMenuTest, TextsAreThoseOfAChineseWindows) {
    HMENU menu = GetSystemMenu(Make(WS_OVERLAPPEDWINDOW), FALSE);
    ASSERT_NE(menu, nullptr);
    const std::pair<UINT, String> texts[] = {
        {SC_RESTORE, u"还原(&R)"},    {SC_MOVE, u"移动(&M)"},       {SC_SIZE, u"大小(&S)"},
        {SC_MINIMIZE, u"最小化(&N)"}, {SC_MAXIMIZE, u"最大化(&X)"}, {SC_CLOSE, u"关闭(&C)\tAlt+F4"},
    };
    for (const auto& [id, text] : texts) {
        WCHAR buffer[64];
        // n is the copied length without the terminator, so the comparison checks the exact text,
        // including the accelerator marker and the Alt+F4 part after the tab.
        const int n = GetMenuStringW(menu, id, buffer, 64, MF_BYCOMMAND);
        EXPECT_EQ(String(buffer, static_cast<std::size_t>(n)), text) << id;
    }
}

// The standard menu has 7 entries: six commands and one separator. Appending a separator and one
// command makes 9. Reverting returns null and destroys the copy, and the next call builds a fresh
// 7-entry menu without command 0x0010; GetMenuState returns -1 for an item it cannot find.
TEST_F(SystemMenuTest, OwnCopyPersistsAndRevertGoesBackToTheStandardMenu) {
    HWND hwnd = Make(kMainDialog);
    HMENU menu = GetSystemMenu(hwnd, FALSE);
    ASSERT_NE(menu, nullptr);
    ASSERT_TRUE(AppendMenuW(menu, MF_SEPARATOR, 0, nullptr));
    ASSERT_TRUE(AppendMenuW(menu, MF_STRING, 0x0010, u"关于 Mirel(&A)..."));
    EXPECT_EQ(GetSystemMenu(hwnd, FALSE), menu);
    EXPECT_EQ(GetMenuItemCount(menu), 9);

    EXPECT_EQ(GetSystemMenu(hwnd, TRUE), nullptr);
    EXPECT_FALSE(IsMenu(menu));
    HMENU fresh = GetSystemMenu(hwnd, FALSE);
    ASSERT_NE(fresh, nullptr);
    EXPECT_EQ(GetMenuItemCount(fresh), 7);
    EXPECT_EQ(GetMenuState(fresh, 0x0010, MF_BYCOMMAND), static_cast<UINT>(-1));
    // Reverting a window that has no copy is harmless.
    EXPECT_EQ(GetSystemMenu(hwnd, TRUE), nullptr);
    // The revert just above destroyed the fresh copy, so this call finds no copy at all and still
    // returns null.
    EXPECT_EQ(GetSystemMenu(hwnd, TRUE), nullptr);
}

// Deleting Close from one window's copy must leave the other window's Close in place; -1 would
// mean it was gone.
TEST_F(SystemMenuTest, EachWindowHasItsOwnCopy) {
    HMENU a = GetSystemMenu(Make(WS_OVERLAPPEDWINDOW), FALSE);
    HMENU b = GetSystemMenu(Make(WS_OVERLAPPEDWINDOW), FALSE);
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    EXPECT_NE(a, b);
    EXPECT_TRUE(DeleteMenu(a, SC_CLOSE, MF_BYCOMMAND));
    EXPECT_NE(GetMenuState(b, SC_CLOSE, MF_BYCOMMAND), static_cast<UINT>(-1));
}

// Destroying the window also destroys its copy, so the handle stops being a menu.
TEST_F(SystemMenuTest, CopyIsDestroyedWithTheWindow) {
    HWND hwnd = Make(WS_OVERLAPPEDWINDOW);
    HMENU menu = GetSystemMenu(hwnd, FALSE);
    ASSERT_TRUE(IsMenu(menu));
    ASSERT_TRUE(DestroyWindow(hwnd));
    EXPECT_FALSE(IsMenu(menu));
}

// Once the application has destroyed the copy, the next call builds a new 7-entry menu instead of
// returning the dead handle.
TEST_F(SystemMenuTest, AnApplicationThatDestroysItsCopyGetsANewOne) {
    HWND hwnd = Make(WS_OVERLAPPEDWINDOW);
    HMENU menu = GetSystemMenu(hwnd, FALSE);
    ASSERT_TRUE(DestroyMenu(menu));
    HMENU again = GetSystemMenu(hwnd, FALSE);
    ASSERT_NE(again, nullptr);
    EXPECT_TRUE(IsMenu(again));
    EXPECT_EQ(GetMenuItemCount(again), 7);
}

// A window without WS_SYSMENU, a handle that names no window and a null handle all give null. The
// last error is cleared first, so ERROR_INVALID_WINDOW_HANDLE can only have been set by the
// bad-handle call.
TEST_F(SystemMenuTest, NoMenuWithoutSysMenuStyleOrWindow) {
    EXPECT_EQ(GetSystemMenu(Make(WS_POPUP | WS_CAPTION), FALSE), nullptr);
    SetLastError(0);
    EXPECT_EQ(GetSystemMenu(reinterpret_cast<HWND>(static_cast<UINT_PTR>(0xBAD0)), FALSE), nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_WINDOW_HANDLE));
    EXPECT_EQ(GetSystemMenu(nullptr, FALSE), nullptr);
}

}  // namespace
