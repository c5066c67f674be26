// Push buttons: clicks by mouse, BM_CLICK and keyboard; state and style messages.
#include "dialog_fixture.h"

using namespace dlgtest;

namespace {

// Button 5 gets WS_TABSTOP from Button's default extra style. Button 6 is the template's default,
// and button 7 is a disabled tab stop.
class ButtonTest : public DialogTest {
protected:
    void SetUp() override {
        DialogTest::SetUp();
        DialogTemplateFields d;
        d.style = WS_POPUP | WS_VISIBLE | DS_SETFONT;
        d.items = {Button(TEXT("Push"), 5), Button(TEXT("Default"), 6, WS_TABSTOP | BS_DEFPUSHBUTTON),
                   Button(TEXT("Off"), 7, WS_TABSTOP | WS_DISABLED)};
        ASSERT_NE(Create(d), nullptr);
        m_button = GetDlgItem(m_dialog, 5);
        // Cleared after creation, so Commands() holds only notifications the test itself causes.
        Log().clear();
    }
    // (3, 3) in client coordinates lies inside the 40x14-unit button.
    LPARAM Inside() const { return MAKELPARAM(3, 3); }
    LPARAM Outside() const {
        RECT r{};
        GetClientRect(m_button, &r);
        // 5 pixels past the right edge, on the same row as Inside.
        return MAKELPARAM(r.right + 5, 3);
    }
    HWND m_button = nullptr;
};

TEST_F(ButtonTest, ReleaseInsideClicksOnce) {
    SendMessageW(m_button, WM_LBUTTONDOWN, MK_LBUTTON, Inside());
    EXPECT_EQ(GetCapture(), m_button);
    EXPECT_EQ(GetFocus(), m_button);
    // The press shows at once, but BN_CLICKED waits for the release.
    EXPECT_NE(SendMessageW(m_button, BM_GETSTATE, 0, 0) & BST_PUSHED, 0);
    EXPECT_TRUE(Commands().empty());
    SendMessageW(m_button, WM_LBUTTONUP, 0, Inside());
    EXPECT_NE(GetCapture(), m_button);
    EXPECT_EQ(SendMessageW(m_button, BM_GETSTATE, 0, 0) & BST_PUSHED, 0);
    const auto commands = Commands();
    ASSERT_EQ(commands.size(), 1u);
    EXPECT_EQ(std::get<0>(commands[0]), 5);
    EXPECT_EQ(std::get<1>(commands[0]), BN_CLICKED);
    EXPECT_EQ(std::get<2>(commands[0]), m_button);
}

// While the mouse is captured, the pushed look follows the pointer in and out. Releasing outside
// sends no click but still ends the capture.
TEST_F(ButtonTest, DraggingOutReleasesAndReleasingOutsideDoesNotClick) {
    SendMessageW(m_button, WM_LBUTTONDOWN, MK_LBUTTON, Inside());
    SendMessageW(m_button, WM_MOUSEMOVE, MK_LBUTTON, Outside());
    EXPECT_EQ(SendMessageW(m_button, BM_GETSTATE, 0, 0) & BST_PUSHED, 0);
    SendMessageW(m_button, WM_MOUSEMOVE, MK_LBUTTON, Inside());
    EXPECT_NE(SendMessageW(m_button, BM_GETSTATE, 0, 0) & BST_PUSHED, 0);
    SendMessageW(m_button, WM_MOUSEMOVE, MK_LBUTTON, Outside());
    SendMessageW(m_button, WM_LBUTTONUP, 0, Outside());
    EXPECT_TRUE(Commands().empty());
    EXPECT_NE(GetCapture(), m_button);
}

TEST_F(ButtonTest, BmClickClicksOnce) {
    // BM_CLICK presses and releases in one call: one BN_CLICKED, and the button is not left
    // pushed.
    SendMessageW(m_button, BM_CLICK, 0, 0);
    const auto commands = Commands();
    ASSERT_EQ(commands.size(), 1u);
    EXPECT_EQ(std::get<0>(commands[0]), 5);
    EXPECT_EQ(std::get<1>(commands[0]), BN_CLICKED);
    EXPECT_EQ(std::get<2>(commands[0]), m_button);
    EXPECT_EQ(SendMessageW(m_button, BM_GETSTATE, 0, 0) & BST_PUSHED, 0);
}

TEST_F(ButtonTest, DialogCodesAndStyles) {
    // The first tab stop has the focus; the initial focus does not move the default
    // look, so the template's default button keeps it.
    ASSERT_EQ(GetFocus(), m_button);
    HWND def = GetDlgItem(m_dialog, 6);
    // DLGC_UNDEFPUSHBUTTON marks a push button that can take the default look but does not have it
    // now.
    EXPECT_EQ(SendMessageW(m_button, WM_GETDLGCODE, 0, 0), DLGC_BUTTON | DLGC_UNDEFPUSHBUTTON);
    EXPECT_EQ(SendMessageW(def, WM_GETDLGCODE, 0, 0), DLGC_BUTTON | DLGC_DEFPUSHBUTTON);
    // BM_SETSTYLE replaces only the button-type bits; TRUE in lParam asks for a redraw.
    SendMessageW(def, BM_SETSTYLE, BS_PUSHBUTTON, TRUE);
    EXPECT_EQ(GetWindowLongW(def, GWL_STYLE) & BS_TYPEMASK, BS_PUSHBUTTON);
    SendMessageW(def, BM_SETSTYLE, BS_DEFPUSHBUTTON, TRUE);
    EXPECT_EQ(GetWindowLongW(def, GWL_STYLE) & BS_TYPEMASK, BS_DEFPUSHBUTTON);
    EXPECT_NE(GetWindowLongW(def, GWL_STYLE) & WS_TABSTOP, 0);  // other bits untouched
    EXPECT_EQ(SendMessageW(def, WM_GETDLGCODE, 0, 0), DLGC_BUTTON | DLGC_DEFPUSHBUTTON);
    // With no redraw requested, the style still changes, as the dialog code that follows shows.
    SendMessageW(def, BM_SETSTYLE, BS_PUSHBUTTON, FALSE);
    EXPECT_EQ(SendMessageW(def, WM_GETDLGCODE, 0, 0), DLGC_BUTTON | DLGC_UNDEFPUSHBUTTON);
}

TEST_F(ButtonTest, SetStateAndFocusShowInGetState) {
    // BM_SETSTATE changes only BST_PUSHED and sends no notification, as the empty Commands() at
    // the end checks.
    SendMessageW(m_button, BM_SETSTATE, TRUE, 0);
    EXPECT_NE(SendMessageW(m_button, BM_GETSTATE, 0, 0) & BST_PUSHED, 0);
    SendMessageW(m_button, BM_SETSTATE, FALSE, 0);
    EXPECT_EQ(SendMessageW(m_button, BM_GETSTATE, 0, 0) & BST_PUSHED, 0);
    SetFocus(m_button);
    // BST_FOCUS follows the keyboard focus, not any message sent to the button.
    EXPECT_NE(SendMessageW(m_button, BM_GETSTATE, 0, 0) & BST_FOCUS, 0);
    SetFocus(GetDlgItem(m_dialog, 6));
    EXPECT_EQ(SendMessageW(m_button, BM_GETSTATE, 0, 0) & BST_FOCUS, 0);
    EXPECT_TRUE(Commands().empty());
}

TEST_F(ButtonTest, LosingTheFocusCancelsASpacePress) {
    SetFocus(m_button);
    SendMessageW(m_button, WM_KEYDOWN, VK_SPACE, 1);
    SetFocus(GetDlgItem(m_dialog, 6));
    // The key-up lParam sets the transition and previous-state bits with a repeat count of 1; the
    // press was cancelled when the focus left, so no click follows.
    SendMessageW(m_button, WM_KEYUP, VK_SPACE, static_cast<LPARAM>(0xC0000001u));
    EXPECT_TRUE(Commands().empty());
}

TEST_F(ButtonTest, FontIsKeptAndReturned) {
    const LRESULT dialogFont = SendMessageW(m_dialog, WM_GETFONT, 0, 0);
    // DS_SETFONT gave the button the dialog's font during creation.
    EXPECT_EQ(SendMessageW(m_button, WM_GETFONT, 0, 0), dialogFont);
    HGDIOBJ other = GetStockObject(DEFAULT_GUI_FONT);
    // FALSE skips the redraw; WM_GETFONT then returns the new handle.
    SendMessageW(m_button, WM_SETFONT, reinterpret_cast<WPARAM>(other), FALSE);
    EXPECT_EQ(SendMessageW(m_button, WM_GETFONT, 0, 0), reinterpret_cast<LRESULT>(other));
}

}  // namespace
