// Modal dialogs driven by real input on the null driver: keys and clicks travel the
// same path as from the X server (driver event, queue, IsDialogMessageW, control).
#include "dialog_fixture.h"

#include "null/null_driver.h"
#include "user/driver.h"

using namespace dlgtest;
namespace nd = winapi::null;

namespace {

class DialogInputTest : public DialogTest {
protected:
    void SetUp() override {
        nd::Reset();
        winapi::SetDriver(nd::NullDriver());
        DialogTest::SetUp();
    }
    INT_PTR Run() {
        DialogTemplateFields d;
        d.style = WS_POPUP | WS_CAPTION | DS_SETFONT | DS_MODALFRAME;
        d.x = 20;
        d.y = 20;
        d.items = {Button(TEXT("A"), 10), Button(TEXT("B"), 11), Button(TEXT("C"), 12)};
        for (std::size_t i = 0; i < d.items.size(); ++i) {
            d.items[i].x = static_cast<short>(5 + 45 * i);
            d.items[i].y = 5;
        }
        m_template = std::make_unique<AlignedTemplate>(BuildTemplate(d));
        return DialogBoxIndirectParamW(GetModuleHandleW(nullptr), m_template->Get(), nullptr, LoggingDialogProc, 0);
    }
};

// Ends the dialog with the ID of the first button clicked; plans input at WM_INITDIALOG.
std::function<void(HWND)> g_plan;

INT_PTR EndOnClick(HWND hwnd, UINT m, WPARAM w, LPARAM) {
    if (m == WM_INITDIALOG) {
        g_plan(hwnd);
        return TRUE;
    }
    if (m == WM_COMMAND && HIWORD(w) == BN_CLICKED) {
        EndDialog(hwnd, LOWORD(w));
        return TRUE;
    }
    return FALSE;
}

TEST_F(DialogInputTest, ShiftTabThenSpaceClicksTheLastButton) {
    g_plan = [](HWND) {
        const auto t = nd::Now();
        nd::Schedule(t + 50, [] {
            nd::Key(VK_SHIFT, true, 0);
            nd::Key(VK_TAB, true, winapi::kModShift, u"\t");
            nd::Key(VK_TAB, false, winapi::kModShift);
            nd::Key(VK_SHIFT, false, winapi::kModShift);
        });
        nd::Schedule(t + 100, [] {
            // Held long enough to repeat: still one click, on release.
            nd::Key(VK_SPACE, true, 0, u" ");
            nd::Key(VK_SPACE, true, 0, u" ");
            nd::Key(VK_SPACE, false, 0);
        });
    };
    DialogHook() = EndOnClick;
    EXPECT_EQ(Run(), 12);
    int clicks = 0;
    for (const auto& c : Commands()) {
        clicks += std::get<1>(c) == BN_CLICKED ? 1 : 0;
    }
    EXPECT_EQ(clicks, 1);
}

TEST_F(DialogInputTest, MouseClickOnAButtonEndsTheDialog) {
    g_plan = [](HWND hwnd) {
        RECT r{};
        GetWindowRect(GetDlgItem(hwnd, 11), &r);
        const int x = (r.left + r.right) / 2;
        const int y = (r.top + r.bottom) / 2;
        const auto t = nd::Now();
        nd::Schedule(t + 50, [x, y] { nd::PointerButton(x, y, 1, true); });
        nd::Schedule(t + 80, [x, y] { nd::PointerButton(x, y, 1, false); });
    };
    DialogHook() = EndOnClick;
    EXPECT_EQ(Run(), 11);
}

}  // namespace
