// The program's own dialog templates, as the resource compiler wrote them into
// res/mirel.res: read field by field, then made into dialogs.
#include "dialog_fixture.h"

#include "dlgtemplate_parse.h"

using namespace dlgtest;

namespace {

winapi::DialogTemplate Load(WORD id) {
    HMODULE module = GetModuleHandleW(nullptr);
    HRSRC found = FindResourceW(module, MAKEINTRESOURCEW(id), MAKEINTRESOURCEW(5));
    EXPECT_NE(found, nullptr) << "dialog " << id;
    if (found == nullptr) return {};
    const void* data = LockResource(LoadResource(module, found));
    const auto r = winapi::ParseDialogTemplate(data, SizeofResource(module, found));
    EXPECT_TRUE(r.Ok()) << r.error;
    return r.Ok() ? *r.value : winapi::DialogTemplate{};
}

TEST(DialogResources, MainDialogTemplate) {
    const winapi::DialogTemplate t = Load(102);
    EXPECT_TRUE(t.extended);
    EXPECT_EQ(t.style, 0x90CD0048u);
    EXPECT_EQ(t.exStyle, 0x00040000u);
    EXPECT_EQ(t.x, 0);
    EXPECT_EQ(t.y, 0);
    EXPECT_EQ(t.cx, 320);
    EXPECT_EQ(t.cy, 200);
    EXPECT_EQ(t.title, u"Mirel");
    EXPECT_TRUE(t.menu.IsNone());
    EXPECT_TRUE(t.windowClass.IsNone());
    EXPECT_EQ(t.pointSize, 9);
    EXPECT_EQ(t.weight, 0);
    EXPECT_EQ(t.italic, 0);
    EXPECT_EQ(t.charset, 1);
    EXPECT_EQ(t.typeface, u"MS Shell Dlg");
    ASSERT_EQ(t.items.size(), 1u);
    const auto& b = t.items[0];
    EXPECT_EQ(b.id, 1001u);
    EXPECT_EQ(b.style, 0x50010000u);
    EXPECT_EQ(b.x, 0);
    EXPECT_EQ(b.y, 0);
    EXPECT_EQ(b.cx, 33);
    EXPECT_EQ(b.cy, 14);
    EXPECT_EQ(b.windowClass.ordinal, 0x0080);
    EXPECT_EQ(b.title.text, u"\u6e05\u5c4f");
}

TEST(DialogResources, AboutBoxTemplate) {
    const winapi::DialogTemplate t = Load(100);
    EXPECT_EQ(t.style, 0x80C800C8u);
    EXPECT_EQ(t.exStyle, 0u);
    EXPECT_EQ(t.cx, 179);
    EXPECT_EQ(t.cy, 91);
    EXPECT_EQ(t.title, u"\u5173\u4e8eMirel");
    ASSERT_EQ(t.items.size(), 5u);
    const struct {
        DWORD id, style;
        short x, y, cx, cy;
    } expected[] = {
        {0xFFFFFFFF, 0x50000003, 14, 14, 20, 20}, {0xFFFFFFFF, 0x50020080, 42, 14, 114, 8},
        {0xFFFFFFFF, 0x50020000, 42, 26, 130, 8}, {IDOK, 0x50030001, 122, 70, 50, 14},
        {1002, 0x50010000, 43, 42, 78, 14},
    };
    for (std::size_t i = 0; i < 5; ++i) {
        EXPECT_EQ(t.items[i].id, expected[i].id) << i;
        EXPECT_EQ(t.items[i].style, expected[i].style) << i;
        EXPECT_EQ(t.items[i].x, expected[i].x) << i;
        EXPECT_EQ(t.items[i].y, expected[i].y) << i;
        EXPECT_EQ(t.items[i].cx, expected[i].cx) << i;
        EXPECT_EQ(t.items[i].cy, expected[i].cy) << i;
    }
    EXPECT_TRUE(t.items[0].title.IsOrdinal());
    EXPECT_EQ(t.items[0].title.ordinal, 128);
    EXPECT_EQ(t.items[1].title.text, u"Mirel\uff0c1.0 \u7248");
    EXPECT_EQ(t.items[3].title.text, u"\u786e\u5b9a");
    // windres writes control class names in capitals; class names match without
    // regard to case, so "MFCLINK" still finds the registered "MfcLink".
    std::u16string cls = t.items[4].windowClass.text;
    for (char16_t& c : cls) {
        if (c >= u'a' && c <= u'z') c = static_cast<char16_t>(c - u'a' + u'A');
    }
    EXPECT_EQ(cls, u"MFCLINK");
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

TEST_F(DialogTest, MainDialogButtonIsPlacedByTheShellFont) {
    HINSTANCE module = GetModuleHandleW(nullptr);
    m_dialog = CreateDialogParamW(module, MAKEINTRESOURCEW(102), nullptr, LoggingDialogProc, 0);
    ASSERT_NE(m_dialog, nullptr);
    EXPECT_TRUE(IsWindowVisible(m_dialog));
    RECT expected{0, 0, 33, 14};
    MapDialogRect(m_dialog, &expected);
    RECT actual{};
    HWND button = GetDlgItem(m_dialog, 1001);
    GetClientRect(button, &actual);
    EXPECT_EQ(actual.right, expected.right);
    EXPECT_EQ(actual.bottom, expected.bottom);
    EXPECT_EQ(GetFocus(), button);
    // A 9-point font at the system DPI: the base units scale with it.
    RECT unit{0, 0, 4, 8};
    MapDialogRect(m_dialog, &unit);
    EXPECT_GT(unit.right, 3);
    EXPECT_GT(unit.bottom, 9);
}

}  // namespace
