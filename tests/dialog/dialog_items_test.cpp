// Numbers as control text, and the focus a dialog gets back when it is activated.
#include "dialog_fixture.h"

using namespace dlgtest;

namespace {

// Each test starts with a visible dialog holding a text label with ID 1, used as the number field,
// and two buttons with IDs 2 and 3.
class DialogItemsTest : public DialogTest {
protected:
    void SetUp() override {
        DialogTest::SetUp();
        DialogTemplateFields d;
        d.style = WS_POPUP | WS_CAPTION | WS_VISIBLE | DS_SETFONT;
        d.items = {TextLabel(TEXT("0"), 1), Button(TEXT("A"), 2), Button(TEXT("B"), 3)};
        ASSERT_NE(Create(d), nullptr);
    }
};

TEST_F(DialogItemsTest, NumbersRoundTripThroughControlText) {
    const struct {
        const WCHAR* text;
        BOOL isSigned;
        BOOL ok;
        // Signed results are compared as their unsigned bits: -2147483647 becomes 0x80000001 and
        // -17 becomes 0xFFFFFFEF.
        UINT value;
    } cases[] = {
        {TEXT("42"), FALSE, TRUE, 42},
        {TEXT(" -17 "), TRUE, TRUE, static_cast<UINT>(-17)},
        {TEXT("12x"), TRUE, TRUE, 12},  // stops at the first non-digit
        {TEXT("x12"), TRUE, FALSE, 0},  // no digits first
        {TEXT(""), TRUE, FALSE, 0},     // nothing
        {TEXT("4294967295"), FALSE, TRUE, 4294967295u},
        {TEXT("4294967296"), FALSE, FALSE, 0},  // does not fit
        {TEXT("-2147483647"), TRUE, TRUE, 0x80000001u},
    };
    for (const auto& c : cases) {
        SetDlgItemTextW(m_dialog, 1, c.text);
        // Starting at 2, which is neither TRUE nor FALSE, shows whether GetDlgItemInt wrote the
        // flag at all.
        BOOL ok = 2;
        const UINT value = GetDlgItemInt(m_dialog, 1, &ok, c.isSigned);
        // The expected value is streamed so that a failure names its case.
        EXPECT_EQ(ok, c.ok) << static_cast<int>(c.value);
        EXPECT_EQ(value, c.value);
    }
    // Signed -250 has to come back as the text "-250" and not as a large unsigned number.
    ASSERT_TRUE(SetDlgItemInt(m_dialog, 1, static_cast<UINT>(-250), TRUE));
    WCHAR text[16] = {};
    GetDlgItemTextW(m_dialog, 1, text, 16);
    EXPECT_EQ(std::basic_string<WCHAR>(text), std::basic_string<WCHAR>(TEXT("-250")));
    // 4000000000 is above INT_MAX, so it only round-trips when read back as unsigned.
    ASSERT_TRUE(SetDlgItemInt(m_dialog, 1, 4000000000u, FALSE));
    BOOL ok = FALSE;
    EXPECT_EQ(GetDlgItemInt(m_dialog, 1, &ok, FALSE), 4000000000u);
    EXPECT_TRUE(ok);
}

LRESULT CALLBACK OtherProc(HWND h, UINT m, WPARAM w, LPARAM l) { return DefWindowProcW(h, m, w, l); }

TEST_F(DialogItemsTest, ActivationGivesTheFocusBackToTheLastControl) {
    WNDCLASSW wc{};
    wc.lpfnWndProc = OtherProc;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.lpszClassName = TEXT("DlgTestOther");
    RegisterClassW(&wc);
    // The second top-level window is what takes the activation away from the dialog.
    HWND other = CreateWindowExW(0, TEXT("DlgTestOther"), TEXT("other"), WS_OVERLAPPEDWINDOW | WS_VISIBLE, 400, 10, 100,
                                 100, nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
    ASSERT_NE(other, nullptr);
    SetActiveWindow(m_dialog);
    SetFocus(GetDlgItem(m_dialog, 3));
    // Activating the other window moves the focus off button 3, and the next check confirms it.
    SetActiveWindow(other);
    EXPECT_NE(GetFocus(), GetDlgItem(m_dialog, 3));
    // Reactivating the dialog should give the focus back to button 3, the control that last had
    // it.
    SetActiveWindow(m_dialog);
    EXPECT_EQ(GetFocus(), GetDlgItem(m_dialog, 3));
    DestroyWindow(other);
}

}  // namespace
