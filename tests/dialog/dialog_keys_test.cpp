// IsDialogMessageW and the dialog manager's navigation: Escape, Enter, Tab and
// Shift+Tab, arrows within groups, Space on buttons, mnemonics.
#include "dialog_fixture.h"

using namespace dlgtest;

namespace {

// Three tab stops (a probe, two buttons), a disabled button and an invisible one that
// tabbing must skip, and a group of three probes reached by arrows.
DialogTemplateFields Navigable() {
    DialogTemplateFields d;
    d.style = WS_POPUP | WS_CAPTION | WS_VISIBLE | DS_SETFONT;
    d.items = {
        Probe(TEXT("first"), 10, WS_TABSTOP | WS_GROUP),
        Button(TEXT("&Apply"), 11, WS_TABSTOP | WS_GROUP),
        Button(TEXT("Off"), 12, WS_TABSTOP | WS_DISABLED),
        Button(TEXT("Hidden"), 13, WS_TABSTOP),
        Button(TEXT("OK"), IDOK, WS_TABSTOP),
        Probe(TEXT("g1"), 20, WS_TABSTOP | WS_GROUP),
        Probe(TEXT("g2"), 21),
        Probe(TEXT("g3"), 22),
        TextLabel(TEXT("&Label"), 30, WS_GROUP),
        Probe(TEXT("after"), 31, WS_TABSTOP),
    };
    d.items[3].style &= ~static_cast<DWORD>(WS_VISIBLE);
    d.items[4].style |= BS_DEFPUSHBUTTON;
    return d;
}

class DialogKeysTest : public DialogTest {
protected:
    void SetUp() override {
        DialogTest::SetUp();
        ASSERT_NE(Create(Navigable()), nullptr);
        Log().clear();
    }
    HWND Item(int id) const { return GetDlgItem(m_dialog, id); }
};

TEST_F(DialogKeysTest, TabWalksTheTabStopsAndWraps) {
    ASSERT_EQ(GetFocus(), Item(10));
    const int order[] = {11, IDOK, 20, 31, 10, 11};
    for (int id : order) {
        EXPECT_TRUE(Key(WM_KEYDOWN, VK_TAB));
        EXPECT_EQ(GetFocus(), Item(id)) << "expected " << id;
    }
}

TEST_F(DialogKeysTest, BackwardsFromTheFirstWrapsToTheLast) {
    // Shift+Tab reaches the dialog as WM_NEXTDLGCTL with wParam 1.
    SendMessageW(m_dialog, WM_NEXTDLGCTL, 1, 0);
    EXPECT_EQ(GetFocus(), Item(31));
    SendMessageW(m_dialog, WM_NEXTDLGCTL, 1, 0);
    EXPECT_EQ(GetFocus(), Item(20));
    EXPECT_EQ(GetNextDlgTabItem(m_dialog, Item(10), TRUE), Item(31));
    EXPECT_EQ(GetNextDlgTabItem(m_dialog, nullptr, FALSE), Item(10));
    // WM_NEXTDLGCTL with a handle goes straight there.
    SendMessageW(m_dialog, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(Item(21)), TRUE);
    EXPECT_EQ(GetFocus(), Item(21));
}

TEST_F(DialogKeysTest, ArrowsStayInsideTheGroup) {
    SetFocus(Item(20));
    const struct {
        WPARAM key;
        int expected;
    } steps[] = {{VK_DOWN, 21}, {VK_RIGHT, 22}, {VK_DOWN, 20}, {VK_UP, 22}, {VK_LEFT, 21}};
    for (const auto& s : steps) {
        EXPECT_TRUE(Key(WM_KEYDOWN, s.key));
        EXPECT_EQ(GetFocus(), Item(s.expected)) << "key " << s.key;
    }
    EXPECT_EQ(GetNextDlgGroupItem(m_dialog, Item(22), FALSE), Item(20));
    EXPECT_EQ(GetNextDlgGroupItem(m_dialog, Item(20), TRUE), Item(22));
}

TEST_F(DialogKeysTest, EscapeSendsCancelEvenWithoutACancelButton) {
    EXPECT_TRUE(Key(WM_KEYDOWN, VK_ESCAPE));
    const auto commands = Commands();
    ASSERT_EQ(commands.size(), 1u);
    EXPECT_EQ(std::get<0>(commands[0]), IDCANCEL);
    EXPECT_EQ(std::get<1>(commands[0]), BN_CLICKED);
    EXPECT_EQ(std::get<2>(commands[0]), nullptr);
}

TEST_F(DialogKeysTest, EnterSendsTheDefaultButton) {
    // The focus is on a probe: Enter means the default push button, IDOK here.
    EXPECT_TRUE(Key(WM_KEYDOWN, VK_RETURN));
    // On a push button reached by the dialog manager, Enter means that button: it took
    // the default look with the focus.
    SendMessageW(m_dialog, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(Item(11)), TRUE);
    EXPECT_TRUE(Key(WM_KEYDOWN, VK_RETURN));
    const auto commands = Commands();
    ASSERT_EQ(commands.size(), 2u);
    EXPECT_EQ(std::get<0>(commands[0]), IDOK);
    EXPECT_EQ(std::get<2>(commands[0]), Item(IDOK));
    EXPECT_EQ(std::get<0>(commands[1]), 11);
    EXPECT_EQ(std::get<2>(commands[1]), Item(11));
}

TEST_F(DialogKeysTest, DefaultLookFollowsTheFocusAmongPushButtons) {
    auto type = [&](int id) { return GetWindowLongW(Item(id), GWL_STYLE) & BS_TYPEMASK; };
    EXPECT_EQ(type(IDOK), BS_DEFPUSHBUTTON);
    SendMessageW(m_dialog, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(Item(11)), TRUE);
    EXPECT_EQ(type(11), BS_DEFPUSHBUTTON);
    EXPECT_EQ(type(IDOK), BS_PUSHBUTTON);
    // Leaving the push buttons gives the look back to the dialog's default.
    SendMessageW(m_dialog, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(Item(20)), TRUE);
    EXPECT_EQ(type(11), BS_PUSHBUTTON);
    EXPECT_EQ(type(IDOK), BS_DEFPUSHBUTTON);
    EXPECT_EQ(SendMessageW(m_dialog, DM_GETDEFID, 0, 0), MAKELRESULT(IDOK, DC_HASDEFID));
}

TEST_F(DialogKeysTest, SpaceClicksTheFocusedButtonOnce) {
    SetFocus(Item(11));
    Log().clear();
    const LPARAM firstPress = 1;
    const LPARAM repeat = 1 | (1L << 30);
    EXPECT_TRUE(Key(WM_KEYDOWN, VK_SPACE, firstPress));
    EXPECT_NE(SendMessageW(Item(11), BM_GETSTATE, 0, 0) & BST_PUSHED, 0);
    EXPECT_TRUE(Key(WM_KEYDOWN, VK_SPACE, repeat));
    EXPECT_TRUE(Key(WM_KEYDOWN, VK_SPACE, repeat));
    EXPECT_TRUE(Commands().empty());  // nothing until the key comes up
    EXPECT_TRUE(Key(WM_KEYUP, VK_SPACE, static_cast<LPARAM>(0xC0000001u)));
    Pump();
    const auto commands = Commands();
    ASSERT_EQ(commands.size(), 1u);
    EXPECT_EQ(std::get<0>(commands[0]), 11);
    EXPECT_EQ(std::get<2>(commands[0]), Item(11));
    EXPECT_EQ(SendMessageW(Item(11), BM_GETSTATE, 0, 0) & BST_PUSHED, 0);
}

TEST_F(DialogKeysTest, MnemonicsClickButtonsAndFollowLabels) {
    EXPECT_TRUE(Key(WM_SYSCHAR, 'a'));
    auto commands = Commands();
    ASSERT_EQ(commands.size(), 1u);
    EXPECT_EQ(std::get<0>(commands[0]), 11);
    // A label's letter moves the focus to the control after it.
    EXPECT_TRUE(Key(WM_SYSCHAR, 'L'));
    EXPECT_EQ(GetFocus(), Item(31));
    // With the focus on a button, which wants no characters, the plain letter works too.
    SetFocus(Item(IDOK));
    Log().clear();
    EXPECT_TRUE(Key(WM_CHAR, 'A'));
    commands = Commands();
    ASSERT_EQ(commands.size(), 1u);
    EXPECT_EQ(std::get<0>(commands[0]), 11);
}

TEST_F(DialogKeysTest, MessagesForOtherWindowsAreNotTheDialogs) {
    MSG msg{};
    msg.hwnd = nullptr;
    msg.message = WM_KEYDOWN;
    msg.wParam = VK_ESCAPE;
    EXPECT_FALSE(IsDialogMessageW(m_dialog, &msg));
    EXPECT_TRUE(Commands().empty());
}

}  // namespace
