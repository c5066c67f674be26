// Creating dialogs from templates: the order of the messages, the controls and their
// creation data, fonts and base units, the first focus, and failures.
#include "dialog_fixture.h"

#include <cstring>

using namespace dlgtest;

namespace {

// Only 12 and 13 are tab stops, so 12 is the first one. The three bytes on item 11 check that
// creation data does not disturb the order of messages.
DialogTemplateFields ThreeControls() {
    DialogTemplateFields d;
    d.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_VISIBLE | DS_SETFONT;
    d.items = {Probe(TEXT("one"), 11), Probe(TEXT("two"), 12, WS_TABSTOP), Probe(TEXT("three"), 13, WS_TABSTOP)};
    d.items[0].extra = {0x11, 0x22, 0x33};
    return d;
}

// Keeps only the creation messages, as "who message" strings. WM_COMMAND and any other logged
// message fall to `continue` and are dropped.
std::vector<std::string> Sequence() {
    std::vector<std::string> out;
    for (const Event& e : Log()) {
        std::string name;
        switch (e.message) {
        case WM_NCCREATE: name = "WM_NCCREATE"; break;
        case WM_CREATE: name = "WM_CREATE"; break;
        case WM_SETFONT: name = "WM_SETFONT"; break;
        case WM_INITDIALOG: name = "WM_INITDIALOG"; break;
        case WM_SHOWWINDOW: name = "WM_SHOWWINDOW"; break;
        default: continue;
        }
        out.push_back(e.who + " " + name);
    }
    return out;
}

TEST_F(DialogTest, MessagesDuringCreationComeInTheDocumentedOrder) {
    // 0x1234 is the init parameter, which later reaches WM_INITDIALOG's lParam.
    ASSERT_NE(Create(ThreeControls(), 0x1234), nullptr);
    const std::vector<std::string> expected = {
        "dialog WM_SETFONT",  // before any control exists
        // Each control in template order; WS_VISIBLE shows it as it is created.
        "one WM_NCCREATE", "one WM_CREATE", "one WM_SHOWWINDOW", "one WM_SETFONT", "two WM_NCCREATE", "two WM_CREATE",
        "two WM_SHOWWINDOW", "two WM_SETFONT", "three WM_NCCREATE", "three WM_CREATE", "three WM_SHOWWINDOW",
        "three WM_SETFONT", "dialog WM_INITDIALOG",
        "dialog WM_SHOWWINDOW",  // WS_VISIBLE: shown after initialisation
    };
    // The dialog's WM_SETFONT comes first because its font must exist before any control can be
    // sent it. Each control is shown before it gets its font.
    EXPECT_EQ(Sequence(), expected);
}

TEST_F(DialogTest, InitDialogCarriesFirstTabStopAndInitParam) {
    ASSERT_NE(Create(ThreeControls(), 0x1234), nullptr);
    const Event* init = nullptr;
    for (const Event& e : Log()) {
        // Keeps the last matching event, though exactly one is expected.
        if (e.who == "dialog" && e.message == WM_INITDIALOG) {
            init = &e;
        }
    }
    ASSERT_NE(init, nullptr);
    // wParam is the control that will get the focus: 12, because 11 is not a tab stop.
    EXPECT_EQ(reinterpret_cast<HWND>(init->wParam), GetDlgItem(m_dialog, 12));
    EXPECT_EQ(init->lParam, 0x1234);
    // The dialog's font reached every control, and it is the dialog's own.
    const LRESULT font = SendMessageW(m_dialog, WM_GETFONT, 0, 0);
    EXPECT_NE(font, 0);
    // This also checks the dialog's own WM_SETFONT entry, so the dialog and every control got the
    // same handle.
    for (const Event& e : Log()) {
        if (e.message == WM_SETFONT) {
            EXPECT_EQ(static_cast<LRESULT>(e.wParam), font) << e.who;
        }
    }
}

TEST_F(DialogTest, ReturningTrueFocusesFirstEnabledTabStop) {
    // Disabling 12 inside WM_INITDIALOG and returning TRUE makes the dialog manager pick the first
    // tab stop that is enabled at that time, which is 13.
    DialogHook() = [](HWND hwnd, UINT m, WPARAM, LPARAM) -> INT_PTR {
        if (m == WM_INITDIALOG) {
            // Disabled during initialisation: the focus must skip it.
            EnableWindow(GetDlgItem(hwnd, 12), FALSE);
            return TRUE;
        }
        return FALSE;
    };
    ASSERT_NE(Create(ThreeControls()), nullptr);
    EXPECT_EQ(GetFocus(), GetDlgItem(m_dialog, 13));
}

TEST_F(DialogTest, ReturningFalseLeavesTheFocusAlone) {
    DialogHook() = [](HWND hwnd, UINT m, WPARAM, LPARAM) -> INT_PTR {
        if (m == WM_INITDIALOG) {
            // With FALSE returned, the focus set here is kept; the dialog manager does not move
            // it.
            SetFocus(GetDlgItem(hwnd, 11));
            return FALSE;
        }
        return FALSE;
    };
    ASSERT_NE(Create(ThreeControls()), nullptr);
    EXPECT_EQ(GetFocus(), GetDlgItem(m_dialog, 11));
}

// Written by CreationDataProc and reset at the start of the test that uses them.
std::vector<BYTE> g_creationData;
bool g_othersGotNull = true;

// Records what control 21 finds behind lpCreateParams; the others must find nothing.
LRESULT CALLBACK CreationDataProc(HWND h, UINT m, WPARAM w, LPARAM l) {
    if (m == WM_CREATE) {
        const auto* cs = reinterpret_cast<const CREATESTRUCTW*>(l);
        if (GetDlgCtrlID(h) == 21) {
            // The test reads the leading WORD as the count of the bytes that follow; with extra
            // {1, 2, 3, 4, 5} that count must be 5. memcpy reads it without assuming any alignment
            // of p.
            const auto* p = static_cast<const BYTE*>(cs->lpCreateParams);
            if (p != nullptr) {
                WORD n;
                std::memcpy(&n, p, sizeof n);
                g_creationData.assign(p + 2, p + 2 + n);
            }
        } else if (cs->lpCreateParams != nullptr) {
            g_othersGotNull = false;
        }
    }
    return DefWindowProcW(h, m, w, l);
}

TEST_F(DialogTest, CreationDataReachesWmCreateBehindItsSize) {
    g_creationData.clear();
    g_othersGotNull = true;
    WNDCLASSW wc{};
    wc.lpfnWndProc = CreationDataProc;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.lpszClassName = TEXT("DlgTestCreateData");
    RegisterClassW(&wc);
    DialogTemplateFields d;
    ItemTemplateFields a = Probe(TEXT("a"), 21);
    a.windowClass = NameOrOrdinal::String(TEXT("DlgTestCreateData"));
    a.extra = {1, 2, 3, 4, 5};
    // b copies a, so the two differ only in id and creation data.
    ItemTemplateFields b = a;
    b.id = 22;
    b.extra.clear();
    d.items = {a, b};
    ASSERT_NE(Create(d), nullptr);
    EXPECT_EQ(g_creationData, (std::vector<BYTE>{1, 2, 3, 4, 5}));
    EXPECT_TRUE(g_othersGotNull);
}

TEST_F(DialogTest, ControlsArePlacedInDialogUnits) {
    DialogTemplateFields d;
    ItemTemplateFields p = Probe(TEXT("p"), 31);
    p.x = 10;
    p.y = 20;
    p.cx = 40;
    p.cy = 16;
    d.items = {p};
    ASSERT_NE(Create(d), nullptr);
    // Probe p as a rectangle in dialog units: {x, y, x + cx, y + cy}. MapDialogRect turns it into
    // pixels.
    RECT expected{10, 20, 50, 36};
    ASSERT_TRUE(MapDialogRect(m_dialog, &expected));
    RECT actual{};
    GetWindowRect(GetDlgItem(m_dialog, 31), &actual);
    // Converts the control's screen rectangle to dialog client coordinates, the same frame as
    // MapDialogRect's result.
    MapWindowPoints(nullptr, m_dialog, reinterpret_cast<POINT*>(&actual), 2);
    EXPECT_EQ(actual.left, expected.left);
    EXPECT_EQ(actual.top, expected.top);
    EXPECT_EQ(actual.right, expected.right);
    EXPECT_EQ(actual.bottom, expected.bottom);
    // The base units are the documented measure of the dialog's font.
    RECT unit{0, 0, 4, 8};
    MapDialogRect(m_dialog, &unit);
    HDC dc = GetDC(m_dialog);
    HGDIOBJ old = SelectObject(dc, reinterpret_cast<HGDIOBJ>(SendMessageW(m_dialog, WM_GETFONT, 0, 0)));
    SIZE extent{};
    GetTextExtentPoint32W(dc, TEXT("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"), 52, &extent);
    TEXTMETRICW tm{};
    GetTextMetricsW(dc, &tm);
    SelectObject(dc, old);
    ReleaseDC(m_dialog, dc);
    // The average width of the 52 letters, rounded: cx = 364 gives 364 / 26 = 14, and (14 + 1) / 2
    // = 7.
    EXPECT_EQ(unit.right, (extent.cx / 26 + 1) / 2);
    EXPECT_EQ(unit.bottom, tm.tmHeight);
    RECT client{};
    GetClientRect(m_dialog, &client);
    // The template's cx and cy give the client area, not the outer window, so the caption and
    // borders are left out.
    RECT size{0, 0, d.cx, d.cy};
    MapDialogRect(m_dialog, &size);
    EXPECT_EQ(client.right, size.right);
    EXPECT_EQ(client.bottom, size.bottom);
}

TEST_F(DialogTest, CenteredDialogSitsInTheMiddleOfTheScreen) {
    DialogTemplateFields d;
    d.style |= DS_CENTER;
    d.x = 3;
    d.y = 3;  // ignored by DS_CENTER
    ASSERT_NE(Create(d), nullptr);
    RECT r{};
    GetWindowRect(m_dialog, &r);
    const int cx = GetSystemMetrics(SM_CXSCREEN);
    const int cy = GetSystemMetrics(SM_CYSCREEN);
    // Centred in the work area, which may lack a task bar's height.
    EXPECT_NEAR((r.left + r.right) / 2, cx / 2, 2);
    EXPECT_NEAR((r.top + r.bottom) / 2, cy / 2, 40);
}

TEST_F(DialogTest, UnregisteredControlClassFailsTheDialog) {
    DialogTemplateFields d;
    ItemTemplateFields bad = Probe(TEXT("x"), 41);
    bad.windowClass = NameOrOrdinal::String(TEXT("NoSuchClassAnywhere"));
    d.items = {Probe(TEXT("ok"), 40), bad};
    // A control whose class cannot be created fails the whole dialog by default.
    EXPECT_EQ(Create(d), nullptr);
    m_dialog = nullptr;
    // DS_NOFAILCREATE keeps the dialog, without the control.
    d.style |= DS_NOFAILCREATE;
    ASSERT_NE(Create(d), nullptr);
    EXPECT_NE(GetDlgItem(m_dialog, 40), nullptr);
    EXPECT_EQ(GetDlgItem(m_dialog, 41), nullptr);
}

TEST_F(DialogTest, DialogClassAndExtraBytes) {
    ASSERT_NE(Create(ThreeControls()), nullptr);
    WCHAR name[16] = {};
    GetClassNameW(m_dialog, name, 16);
    // #32770 is the dialog class, which CreateDialogIndirectParamW uses for a template that names
    // no class.
    EXPECT_EQ(std::basic_string<WCHAR>(name), std::basic_string<WCHAR>(TEXT("#32770")));
    EXPECT_EQ(GetWindowLongPtrW(m_dialog, DWLP_DLGPROC), reinterpret_cast<LONG_PTR>(LoggingDialogProc));
    // DWLP_USER is a slot in the dialog's window extra bytes that the program may use; it returns
    // what was stored.
    SetWindowLongPtrW(m_dialog, DWLP_USER, 0x5A5A);
    EXPECT_EQ(GetWindowLongPtrW(m_dialog, DWLP_USER), 0x5A5A);
}

TEST_F(DialogTest, DefaultButtonIdComesFromTheTemplate) {
    DialogTemplateFields d;
    // Probe 50 is the only tab stop, so the focus rests on a control that is not a button.
    d.items = {Probe(TEXT("p"), 50, WS_TABSTOP), Button(TEXT("A"), 51), Button(TEXT("B"), 52)};
    d.items[2].style |= BS_DEFPUSHBUTTON;
    ASSERT_NE(Create(d), nullptr);
    // DM_GETDEFID puts the id in the low word and DC_HASDEFID in the high word.
    EXPECT_EQ(SendMessageW(m_dialog, DM_GETDEFID, 0, 0), MAKELRESULT(52, DC_HASDEFID));
    // Moving the default moves the look too (the focus is on a control that is no button).
    SendMessageW(m_dialog, DM_SETDEFID, 51, 0);
    EXPECT_EQ(SendMessageW(m_dialog, DM_GETDEFID, 0, 0), MAKELRESULT(51, DC_HASDEFID));
    // DM_SETDEFID also moves BS_DEFPUSHBUTTON from 52 to 51.
    EXPECT_EQ(GetWindowLongW(GetDlgItem(m_dialog, 51), GWL_STYLE) & BS_TYPEMASK, BS_DEFPUSHBUTTON);
    EXPECT_EQ(GetWindowLongW(GetDlgItem(m_dialog, 52), GWL_STYLE) & BS_TYPEMASK, BS_PUSHBUTTON);
}

TEST_F(DialogTest, CloseBecomesCancel) {
    DialogTemplateFields d;
    d.items = {Button(TEXT("Cancel"), IDCANCEL)};
    ASSERT_NE(Create(d), nullptr);
    SendMessageW(m_dialog, WM_CLOSE, 0, 0);
    EXPECT_TRUE(IsWindow(m_dialog));  // closing is the dialog procedure's decision
    // The cancel command arrives only after Pump, so the dialog manager posts it rather than
    // sending it.
    Pump();
    const auto commands = Commands();
    ASSERT_EQ(commands.size(), 1u);
    EXPECT_EQ(std::get<0>(commands[0]), IDCANCEL);
    EXPECT_EQ(std::get<1>(commands[0]), BN_CLICKED);
    // The command looks like a click on the dialog's IDCANCEL button, with that button's handle as
    // lParam.
    EXPECT_EQ(std::get<2>(commands[0]), GetDlgItem(m_dialog, IDCANCEL));
}

}  // namespace
