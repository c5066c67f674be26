// The program's own dialog templates, as the resource compiler wrote them into
// res/mirel.res: read field by field, then made into dialogs.
#include "dialog_fixture.h"

#include "res/dialog_template.h"

using namespace dlgtest;

namespace {

winapi::DialogTemplate Load(WORD id) {
    HMODULE module = GetModuleHandleW(nullptr);
    HRSRC found = FindResourceW(module, MAKEINTRESOURCEW(id), MAKEINTRESOURCEW(5));
    EXPECT_NE(found, nullptr) << "dialog " << id;
    if (found == nullptr) {
        return {};
    }
    const void* data = LockResource(LoadResource(module, found));
    const auto r = winapi::ParseDialogTemplate(data, SizeofResource(module, found));
    EXPECT_TRUE(r.Ok()) << r.error;
    return r.Ok() ? *r.value : winapi::DialogTemplate{};
}

// The layer's own template parser reads the program's templates as they were compiled
// (their fields, one by one, are checked against the resource file in tests/res): what
// dialog creation takes from them.
TEST(DialogResources, TheParserReadsTheProgramsTemplates) {
    struct Case {
        WORD id;
        std::size_t items;
        std::u16string firstItemText;
    };
    const Case cases[] = {{102, 1, u"\u6e05\u5c4f"}, {100, 5, u""}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        const winapi::DialogTemplate t = Load(c.id);
        EXPECT_TRUE(t.extended);
        EXPECT_EQ(t.pointSize, 9);
        EXPECT_EQ(t.charset, 1);
        EXPECT_EQ(t.typeface, u"MS Shell Dlg");
        ASSERT_EQ(t.items.size(), c.items);
        EXPECT_EQ(t.items[0].title.text, c.firstItemText);
    }
}

LRESULT CALLBACK StandInLink(HWND h, UINT m, WPARAM w, LPARAM l) { return DefWindowProcW(h, m, w, l); }

TEST_F(DialogTest, AboutBoxNeedsItsLinkClass) {
    HINSTANCE module = GetModuleHandleW(nullptr);
    UnregisterClassW(TEXT("MfcLink"), module);
    EXPECT_EQ(CreateDialogParamW(module, MAKEINTRESOURCEW(100), nullptr, LoggingDialogProc, 0), nullptr);
    WNDCLASSW wc{};
    wc.lpfnWndProc = StandInLink;
    wc.hInstance = module;
    wc.lpszClassName = TEXT("MfcLink");
    ASSERT_NE(RegisterClassW(&wc), 0);
    m_dialog = CreateDialogParamW(module, MAKEINTRESOURCEW(100), nullptr, LoggingDialogProc, 0);
    ASSERT_NE(m_dialog, nullptr);
    EXPECT_FALSE(IsWindowVisible(m_dialog));  // no WS_VISIBLE: the modal loop shows it
    EXPECT_EQ(SendMessageW(m_dialog, DM_GETDEFID, 0, 0), MAKELRESULT(IDOK, DC_HASDEFID));
    EXPECT_NE(GetDlgItem(m_dialog, 1002), nullptr);
    // The first tab stop is the OK button (the icon and texts are no tab stops).
    for (const Event& e : Log()) {
        if (e.message == WM_INITDIALOG) {
            EXPECT_EQ(reinterpret_cast<HWND>(e.wParam), GetDlgItem(m_dialog, IDOK));
        }
    }
    // The icon static loaded ICON_MAIN and took the icon's size.
    HWND icon = GetWindow(m_dialog, GW_CHILD);
    ASSERT_NE(icon, nullptr);
    const auto loaded = reinterpret_cast<HICON>(SendMessageW(icon, STM_GETICON, 0, 0));
    EXPECT_EQ(loaded, LoadIconW(module, MAKEINTRESOURCEW(128)));
    RECT r{};
    GetClientRect(icon, &r);
    EXPECT_EQ(r.right, GetSystemMetrics(SM_CXICON));
    EXPECT_EQ(r.bottom, GetSystemMetrics(SM_CYICON));
    // STM_SETICON hands back the previous icon.
    EXPECT_EQ(reinterpret_cast<HICON>(SendMessageW(icon, STM_SETICON, 0, 0)), loaded);
    EXPECT_EQ(SendMessageW(icon, STM_GETICON, 0, 0), 0);
    DestroyWindow(m_dialog);
    m_dialog = nullptr;
    UnregisterClassW(TEXT("MfcLink"), module);
}

// Dialog units are the documented fractions of the font's base units: a quarter of the
// average width of the letters A-Z and a-z, an eighth of the font's height.
TEST_F(DialogTest, MainDialogButtonIsPlacedByTheShellFont) {
    HINSTANCE module = GetModuleHandleW(nullptr);
    m_dialog = CreateDialogParamW(module, MAKEINTRESOURCEW(102), nullptr, LoggingDialogProc, 0);
    ASSERT_NE(m_dialog, nullptr);
    EXPECT_TRUE(IsWindowVisible(m_dialog));
    const auto font = reinterpret_cast<HFONT>(SendMessageW(m_dialog, WM_GETFONT, 0, 0));
    ASSERT_NE(font, nullptr);
    HDC dc = GetDC(m_dialog);
    const HGDIOBJ old = SelectObject(dc, font);
    TEXTMETRICW tm{};
    GetTextMetricsW(dc, &tm);
    const std::u16string letters = u"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
    SIZE extent{};
    GetTextExtentPoint32W(dc, reinterpret_cast<LPCWSTR>(letters.c_str()), 52, &extent);
    SelectObject(dc, old);
    ReleaseDC(m_dialog, dc);
    const int baseX = (extent.cx / 26 + 1) / 2;
    const int baseY = tm.tmHeight;
    // A 9-point font at the system DPI.
    EXPECT_GT(baseX, 3);
    EXPECT_GT(baseY, 9);

    RECT actual{};
    HWND button = GetDlgItem(m_dialog, 1001);
    GetClientRect(button, &actual);
    // Rounded to the nearest pixel, as MulDiv rounds.
    EXPECT_EQ(actual.right, (33 * baseX + 2) / 4);
    EXPECT_EQ(actual.bottom, (14 * baseY + 4) / 8);
    EXPECT_EQ(GetFocus(), button);
}

}  // namespace
