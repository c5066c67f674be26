// Modal dialogs: the result EndDialog gives, the owner disabled while the dialog
// runs and enabled afterwards, keys reaching the modal loop's IsDialogMessageW.
#include "dialog_fixture.h"

using namespace dlgtest;

namespace {

LRESULT CALLBACK PlainOwnerProc(HWND h, UINT m, WPARAM w, LPARAM l) { return DefWindowProcW(h, m, w, l); }

class ModalTest : public DialogTest {
protected:
    void SetUp() override {
        DialogTest::SetUp();
        WNDCLASSW wc{};
        wc.lpfnWndProc = PlainOwnerProc;
        wc.hInstance = GetModuleHandleW(nullptr);
        wc.lpszClassName = TEXT("DlgTestOwner");
        RegisterClassW(&wc);
        m_owner = CreateWindowExW(0, TEXT("DlgTestOwner"), TEXT("owner"), WS_OVERLAPPEDWINDOW | WS_VISIBLE, 10, 10, 300,
                                  200, nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
        ASSERT_NE(m_owner, nullptr);
    }
    void TearDown() override {
        if (IsWindow(m_owner)) {
            DestroyWindow(m_owner);
        }
        DialogTest::TearDown();
    }

    INT_PTR Run(const DialogTemplateFields& fields, LPARAM param = 0) {
        m_template = std::make_unique<AlignedTemplate>(BuildTemplate(fields));
        return DialogBoxIndirectParamW(GetModuleHandleW(nullptr), m_template->Get(), m_owner, LoggingDialogProc, param);
    }

    static DialogTemplateFields WithButtons() {
        DialogTemplateFields d;
        d.items = {Button(TEXT("OK"), IDOK, WS_TABSTOP | BS_DEFPUSHBUTTON), Button(TEXT("Cancel"), IDCANCEL)};
        return d;
    }

    HWND m_owner = nullptr;
};

struct Observed {
    HWND dialog = nullptr;
    BOOL ownerEnabledDuringInit = TRUE;
    BOOL visibleDuringInit = TRUE;
    BOOL visibleAtIdle = FALSE;
};
Observed g_seen;

TEST_F(ModalTest, EndDialogResultIsReturnedAndTheOwnerComesBack) {
    g_seen = {};
    HWND owner = m_owner;
    DialogHook() = [owner](HWND hwnd, UINT m, WPARAM, LPARAM) -> INT_PTR {
        if (m == WM_INITDIALOG) {
            g_seen.dialog = hwnd;
            g_seen.ownerEnabledDuringInit = IsWindowEnabled(owner);
            g_seen.visibleDuringInit = IsWindowVisible(hwnd);
            PostMessageW(hwnd, WM_APP, 0, 0);
            return TRUE;
        }
        if (m == WM_APP) {
            g_seen.visibleAtIdle = IsWindowVisible(hwnd);
            EndDialog(hwnd, 42);
            return TRUE;
        }
        return FALSE;
    };
    EXPECT_EQ(Run(WithButtons()), 42);
    EXPECT_FALSE(g_seen.ownerEnabledDuringInit);
    EXPECT_FALSE(g_seen.visibleDuringInit);  // the template has no WS_VISIBLE
    EXPECT_TRUE(IsWindowEnabled(m_owner));
    EXPECT_FALSE(IsWindow(g_seen.dialog));  // destroyed when the loop ended
}

// What the user does in the modal loop, queued as the keyboard or the window manager
// would queue it, and the command that ends the dialog: Escape (sent to the focused
// control) cancels, Enter presses the default button, the close box cancels.
TEST_F(ModalTest, KeysAndTheCloseBoxEndTheLoopWithTheirCommand) {
    struct Case {
        const char* what;
        bool toFocusedControl;
        UINT message;
        WPARAM wParam;
        LPARAM lParam;
        int command;
    };
    static const Case cases[] = {
        {"Escape", true, WM_KEYDOWN, VK_ESCAPE, 1, IDCANCEL},
        {"Enter", true, WM_KEYDOWN, VK_RETURN, 1, IDOK},
        {"close box", false, WM_SYSCOMMAND, SC_CLOSE, 0, IDCANCEL},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        DialogHook() = [&c](HWND hwnd, UINT m, WPARAM w, LPARAM) -> INT_PTR {
            if (m == WM_INITDIALOG) {
                PostMessageW(c.toFocusedControl ? GetDlgItem(hwnd, IDOK) : hwnd, c.message, c.wParam, c.lParam);
                return TRUE;
            }
            if (m == WM_COMMAND && (LOWORD(w) == IDOK || LOWORD(w) == IDCANCEL)) {
                EndDialog(hwnd, 100 + LOWORD(w));
                return TRUE;
            }
            return FALSE;
        };
        EXPECT_EQ(Run(WithButtons()), 100 + c.command);
        EXPECT_TRUE(IsWindowEnabled(m_owner));
    }
}

TEST_F(ModalTest, EndDialogDuringInitDialogNeverShowsTheDialog) {
    g_seen = {};
    DialogHook() = [](HWND hwnd, UINT m, WPARAM, LPARAM) -> INT_PTR {
        if (m == WM_INITDIALOG) {
            g_seen.dialog = hwnd;
            EndDialog(hwnd, 3);
            return TRUE;
        }
        if (m == WM_SHOWWINDOW) {
            g_seen.visibleAtIdle = TRUE;
        }
        return FALSE;
    };
    EXPECT_EQ(Run(WithButtons()), 3);
    EXPECT_FALSE(g_seen.visibleAtIdle);
    EXPECT_TRUE(IsWindowEnabled(m_owner));
}

// The framework runs its modal dialogs as modeless ones in a loop of its own: it disables
// the owner, and when the dialog has ended (and EndDialog hid it) enables the owner
// again, hands it the activation if the hidden dialog still holds it, and only then
// destroys the dialog. The owner has to come back active, with the keyboard focus on the
// control that had it, or keys such as Escape would reach nobody.
class FrameworkModalTest : public DialogTest {};

TEST_F(FrameworkModalTest, OwnerDialogIsActiveWithItsFocusAfterTheDialogEnds) {
    DialogTemplateFields ownerFields;
    ownerFields.style |= WS_VISIBLE;
    ownerFields.items = {Button(TEXT("A"), 10), Button(TEXT("B"), 11)};
    ownerFields.items[1].x = 50;
    HWND owner = Create(ownerFields);
    ASSERT_NE(owner, nullptr);
    SetFocus(GetDlgItem(owner, 11));
    ASSERT_EQ(GetActiveWindow(), owner);

    EnableWindow(owner, FALSE);
    DialogTemplateFields innerFields;
    innerFields.style |= WS_VISIBLE;
    innerFields.x = 20;
    innerFields.items = {Button(TEXT("OK"), IDOK, WS_TABSTOP | BS_DEFPUSHBUTTON)};
    const AlignedTemplate innerTemplate(BuildTemplate(innerFields));
    HWND inner =
        CreateDialogIndirectParamW(GetModuleHandleW(nullptr), innerTemplate.Get(), owner, LoggingDialogProc, 0);
    ASSERT_NE(inner, nullptr);
    EXPECT_EQ(GetActiveWindow(), inner);
    EXPECT_TRUE(IsChild(inner, GetFocus()));

    EXPECT_TRUE(EndDialog(inner, IDOK));
    EXPECT_FALSE(IsWindowVisible(inner));
    EnableWindow(owner, TRUE);
    if (GetActiveWindow() == inner) {
        SetActiveWindow(owner);
    }
    DestroyWindow(inner);

    EXPECT_EQ(GetActiveWindow(), owner);
    EXPECT_EQ(GetFocus(), GetDlgItem(owner, 11)) << "the control that had the focus should have it again";
}

}  // namespace
