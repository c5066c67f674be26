// Popup menus on the null driver's screen: opening, moving through and choosing by
// keyboard and mouse, cancelling, the notifications, the drawn pixels, and the system
// menu opened the ways the default window procedure opens it.
#include <windows.h>

#include "scripted_screen.h"
#include "user/menu/popup_layout.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

namespace {

using menutest::ScriptedScreen;
using menutest::WindowInfo;

// Shared by every test in this file. SetUp clears it after draining, so a test sees only the
// messages caused by its own actions.
std::vector<MSG> g_log;

bool Logged(UINT msg) {
    switch (msg) {
    case WM_ENTERMENULOOP:
    case WM_EXITMENULOOP:
    case WM_INITMENU:
    case WM_INITMENUPOPUP:
    case WM_UNINITMENUPOPUP:
    case WM_COMMAND:
    case WM_SYSCOMMAND:
    case WM_MENUCHAR:
    case WM_CLOSE: return true;
    default: return false;
    }
}

// Every message, logged or not, goes on to DefWindowProcW. The system-menu tests rely on this,
// since it opens that menu and carries out SC_CLOSE.
LRESULT CALLBACK OwnerProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (Logged(msg)) {
        MSG m{};
        m.hwnd = hwnd;
        m.message = msg;
        m.wParam = wParam;
        m.lParam = lParam;
        g_log.push_back(m);
    }
    return DefWindowProcW(hwnd, msg, wParam, lParam);
}

long Count(UINT msg) {
    return std::count_if(g_log.begin(), g_log.end(), [msg](const MSG& m) { return m.message == msg; });
}

std::vector<UINT> LoggedMessages() {
    std::vector<UINT> out;
    for (const MSG& m : g_log) {
        out.push_back(m.message);
    }
    return out;
}

// Integer brightness with weights 3:6:1 out of 10, giving 0..255. Mid grey (128, 128, 128) gives
// 128.
int Luma(COLORREF c) { return (GetRValue(c) * 3 + GetGValue(c) * 6 + GetBValue(c)) / 10; }

class TrackMenuTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The class is registered once per process, because each test's SetUp runs again in the
        // same process.
        static const WCHAR kClass[] = u"PopupOwner";
        static bool registered = false;
        if (!registered) {
            WNDCLASSW wc{};
            wc.lpfnWndProc = OwnerProc;
            wc.hbrBackground = GetSysColorBrush(COLOR_WINDOW);
            wc.lpszClassName = kClass;
            registered = RegisterClassW(&wc) != 0;
        }
        m_owner = CreateWindowExW(0, kClass, u"Owner", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 100, 100, 300, 200, nullptr,
                                  nullptr, nullptr, nullptr);
        ASSERT_NE(m_owner, nullptr);
        SetActiveWindow(m_owner);
        SetFocus(m_owner);
        m_menu = CreatePopupMenu();
        AppendMenuW(m_menu, MF_STRING, 100, u"&Open\tCtrl+O");
        AppendMenuW(m_menu, MF_SEPARATOR, 0, nullptr);
        AppendMenuW(m_menu, MF_STRING | MF_GRAYED, 101, u"&Grey");
        AppendMenuW(m_menu, MF_STRING, 102, u"E&xit");
        // Draining before clearing keeps the creation and activation messages out of the log.
        Drain();
        g_log.clear();
    }
    void TearDown() override {
        DestroyMenu(m_menu);
        // The right-click system-menu test closes the owner, so it may already be gone.
        if (IsWindow(m_owner)) {
            DestroyWindow(m_owner);
        }
    }
    // Handles whatever is queued now, without waiting.
    void Drain() {
        MSG m;
        while (PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&m);
            DispatchMessageW(&m);
        }
    }
    // Runs a message loop until `finished` is set by a script step (or the window goes).
    void RunUntilFinished() {
        // The final step posts WM_NULL as well as setting the flag, so a GetMessageW waiting on an
        // empty queue returns and the loop condition is checked again.
        m_screen.Then([this] {
            m_finished = true;
            PostMessageW(m_owner, WM_NULL, 0, 0);
        });
        MSG m;
        while (!m_finished && IsWindow(m_owner) && GetMessageW(&m, nullptr, 0, 0) > 0) {
            TranslateMessage(&m);
            DispatchMessageW(&m);
        }
    }
    const WindowInfo* Popup() const {
        auto popups = m_screen.Popups();
        // Returns null when no popup is open and also when several are, so callers treat both as
        // having no single popup to probe.
        return popups.size() == 1 ? popups[0] : nullptr;
    }
    // Item rows of m_menu as the popup lays them out: learnt from the highlight of the
    // first item, and the separator's height at 96 DPI.
    int RowTop(int index) const {
        // Rows start at y = 3, inside the border, and position 1 is the separator. With
        // m_itemHeight 20 and a separator of 8, RowTop(2) = 3 + 20 + 8 = 31 and RowTop(3) = 51.
        // Until LearnGeometry runs, m_itemHeight is 0 and the rows collapse.
        const int sep = winapi::MetricsForDpi(96).separatorHeight;
        int y = 3;
        for (int i = 0; i < index; ++i) {
            y += i == 1 ? sep : m_itemHeight;
        }
        return y;
    }
    POINT ItemPoint(int index, int x = 30) const {
        const WindowInfo* p = Popup();
        // Screen coordinates of the vertical middle of a row, 30 pixels in. This dereferences
        // Popup(), so a popup must be open.
        const int h = index == 1 ? winapi::MetricsForDpi(96).separatorHeight : m_itemHeight;
        return POINT{p->params.x + x, p->params.y + RowTop(index) + h / 2};
    }
    COLORREF PopupPixel(int x, int y) const {
        const WindowInfo* p = Popup();
        return m_screen.PixelAt(POINT{p->params.x + x, p->params.y + y});
    }
    // The highlighted rows of the popup (column 10, inside the check column).
    std::pair<int, int> HighlightRun() const {
        const WindowInfo* p = Popup();
        const COLORREF hl = GetSysColor(COLOR_HIGHLIGHT);
        int first = -1;
        int last = -1;
        for (int y = 0; y < p->height; ++y) {
            if (PopupPixel(10, y) == hl) {
                if (first < 0) {
                    first = y;
                }
                last = y;
            }
        }
        // The result is the half-open range of highlighted rows, or {-1, 0} when nothing is
        // highlighted.
        return {first, last + 1};
    }
    bool IsHot(int index) const {
        const auto run = HighlightRun();
        // An item counts as hot only if the highlight covers exactly its row, no more and no less.
        return run.first == RowTop(index) && run.second == RowTop(index) + m_itemHeight;
    }
    // Highlights the first item with the keyboard and learns the item height from it.
    void LearnGeometry() {
        // Down moves from no highlight to item 0. The measurement runs as the next script step,
        // after the popup has redrawn.
        m_screen.Key(VK_DOWN);
        m_screen.Next([this] {
            ASSERT_NE(Popup(), nullptr);
            const auto run = HighlightRun();
            ASSERT_EQ(run.first, 3) << "the first item starts inside the 3-pixel border";
            m_itemHeight = run.second - run.first;
            EXPECT_GE(m_itemHeight, 19);
        });
    }

    ScriptedScreen m_screen;
    HWND m_owner = nullptr;
    HMENU m_menu = nullptr;
    int m_itemHeight = 0;
    bool m_finished = false;
};

TEST_F(TrackMenuTest, KeyboardMovesSkippingSeparatorsAndEnterChooses) {
    m_screen.Then([this] {
        ASSERT_NE(Popup(), nullptr);
        EXPECT_EQ(HighlightRun().first, -1) << "opened by mouse: nothing highlighted yet";
        LearnGeometry();
    });
    m_screen.Then([this] {
        EXPECT_TRUE(IsHot(0));
        m_screen.Key(VK_DOWN);  // over the separator to the greyed item
    });
    m_screen.Then([this] {
        EXPECT_TRUE(IsHot(2)) << "greyed items can be highlighted";
        m_screen.Key(VK_RETURN);  // but not chosen
    });
    m_screen.Then([this] {
        ASSERT_NE(Popup(), nullptr) << "Enter on a greyed item must not close the menu";
        m_screen.Key(VK_UP);
    });
    m_screen.Then([this] {
        EXPECT_TRUE(IsHot(0));
        m_screen.Key(VK_UP);  // wraps to the last item
    });
    m_screen.Then([this] {
        EXPECT_TRUE(IsHot(3));
        m_screen.Key(VK_RETURN);
    });
    // The queued steps run inside this call. TPM_RETURNCMD makes it return the chosen id instead
    // of posting it.
    const BOOL chosen = TrackPopupMenuEx(m_menu, TPM_RETURNCMD, 120, 130, m_owner, nullptr);
    EXPECT_EQ(chosen, 102);
    EXPECT_TRUE(m_screen.ScriptDone());
    EXPECT_TRUE(m_screen.Popups().empty());
    MSG m;
    EXPECT_FALSE(PeekMessageW(&m, m_owner, WM_COMMAND, WM_COMMAND, PM_NOREMOVE)) << "TPM_RETURNCMD posts nothing";
}

TEST_F(TrackMenuTest, EscapeCancelsWithNoCommand) {
    m_screen.Then([this] { LearnGeometry(); });
    m_screen.Then([this] { m_screen.Key(VK_ESCAPE); });
    // Without TPM_RETURNCMD, a cancel returns FALSE. The drain delivers anything posted, so a
    // stray WM_COMMAND would show up in the log.
    EXPECT_EQ(TrackPopupMenuEx(m_menu, 0, 120, 130, m_owner, nullptr), FALSE);
    EXPECT_TRUE(m_screen.Popups().empty());
    Drain();
    for (const MSG& m : g_log) {
        EXPECT_NE(m.message, static_cast<UINT>(WM_COMMAND));
    }
}

TEST_F(TrackMenuTest, MnemonicsChooseOrHighlight) {
    m_screen.Then([this] { LearnGeometry(); });
    // g matches &Grey, which is greyed, so the item is only highlighted. q matches nothing and is
    // passed to the owner as WM_MENUCHAR. X matches E&xit and chooses 102.
    m_screen.Then([this] { m_screen.Key('G', u"g"); });  // greyed: highlighted only
    m_screen.Then([this] {
        ASSERT_NE(Popup(), nullptr);
        EXPECT_TRUE(IsHot(2));
        m_screen.Key('Q', u"q");  // no item has it: the owner is asked
    });
    m_screen.Then([this] {
        ASSERT_NE(Popup(), nullptr);
        EXPECT_EQ(Count(WM_MENUCHAR), 1);
        m_screen.Key('X', u"X");  // upper case matches too
    });
    EXPECT_EQ(TrackPopupMenuEx(m_menu, TPM_RETURNCMD, 120, 130, m_owner, nullptr), 102);
}

TEST_F(TrackMenuTest, MouseHoverHighlightsAndClickChoosesPostingWmCommand) {
    m_screen.Then([this] { LearnGeometry(); });
    m_screen.Then([this] { m_screen.Move(ItemPoint(3)); });
    m_screen.Then([this] {
        EXPECT_TRUE(IsHot(3));
        m_screen.Click(ItemPoint(2));  // greyed: nothing happens
    });
    m_screen.Then([this] {
        ASSERT_NE(Popup(), nullptr);
        EXPECT_TRUE(IsHot(2));
        m_screen.Click(ItemPoint(1));  // the separator: nothing either
    });
    m_screen.Then([this] {
        ASSERT_NE(Popup(), nullptr);
        EXPECT_EQ(HighlightRun().first, -1) << "a separator is never highlighted";
        m_screen.Click(ItemPoint(0));
    });
    // With flags 0, choosing returns TRUE and posts WM_COMMAND to the owner, with the id in wParam
    // and 0 in lParam.
    EXPECT_EQ(TrackPopupMenuEx(m_menu, 0, 120, 130, m_owner, nullptr), TRUE);
    MSG m{};
    ASSERT_TRUE(PeekMessageW(&m, m_owner, WM_COMMAND, WM_COMMAND, PM_REMOVE));
    EXPECT_EQ(m.wParam, static_cast<WPARAM>(100));
    EXPECT_EQ(m.lParam, 0);
}

TEST_F(TrackMenuTest, ClickOutsideCancels) {
    // On the owner, outside the menu; on the desktop, which the menu's grab takes too.
    for (const POINT at : {POINT{380, 280}, POINT{900, 700}}) {
        SCOPED_TRACE(at.x);
        m_screen.Then([this] { LearnGeometry(); });
        m_screen.Then([this, at] { m_screen.Click(at); });
        EXPECT_EQ(TrackPopupMenuEx(m_menu, TPM_RETURNCMD, 120, 130, m_owner, nullptr), 0);
        EXPECT_TRUE(m_screen.Popups().empty());
        Drain();
        EXPECT_EQ(Count(WM_COMMAND), 0);
    }
}

TEST_F(TrackMenuTest, NotificationsInOrderAndNoneWithNoNotify) {
    m_screen.Then([this] { m_screen.Key(VK_ESCAPE); });
    (void)TrackPopupMenuEx(m_menu, 0, 120, 130, m_owner, nullptr);
    const std::vector<UINT> expected = {WM_ENTERMENULOOP, WM_INITMENU, WM_INITMENUPOPUP, WM_UNINITMENUPOPUP,
                                        WM_EXITMENULOOP};
    EXPECT_EQ(LoggedMessages(), expected);
    ASSERT_EQ(g_log.size(), expected.size());
    // The submenu index and the system-menu flag share lParam, and the flag is in the high word.
    EXPECT_EQ(g_log[0].wParam, static_cast<WPARAM>(TRUE)) << "entered by TrackPopupMenu";
    EXPECT_EQ(reinterpret_cast<HMENU>(g_log[1].wParam), m_menu);
    EXPECT_EQ(reinterpret_cast<HMENU>(g_log[2].wParam), m_menu);
    EXPECT_EQ(HIWORD(g_log[2].lParam), 0) << "not the system menu";

    g_log.clear();
    m_screen.Then([this] { m_screen.Key(VK_ESCAPE); });
    (void)TrackPopupMenuEx(m_menu, TPM_NONOTIFY, 120, 130, m_owner, nullptr);
    EXPECT_TRUE(g_log.empty());
}

TEST_F(TrackMenuTest, DrawnInTheClassicLook) {
    m_screen.Then([this] {
        const WindowInfo* p = Popup();
        ASSERT_NE(p, nullptr);
        // With TPM_LEFTALIGN implied by flags 0, the popup's top-left corner is at the requested
        // point.
        EXPECT_EQ(p->params.x, 120);
        EXPECT_EQ(p->params.y, 130);
        const int w = p->width;
        const int h = p->height;
        // The raised border.
        EXPECT_EQ(PopupPixel(0, 0), GetSysColor(COLOR_3DLIGHT));
        EXPECT_EQ(PopupPixel(1, 1), GetSysColor(COLOR_3DHILIGHT));
        EXPECT_EQ(PopupPixel(w - 1, h - 1), GetSysColor(COLOR_3DDKSHADOW));
        EXPECT_EQ(PopupPixel(w - 2, h - 2), GetSysColor(COLOR_3DSHADOW));
        EXPECT_EQ(PopupPixel(2, 2), GetSysColor(COLOR_MENU));
        LearnGeometry();
    });
    m_screen.Then([this] {
        const WindowInfo* p = Popup();
        const int w = p->width;
        // The highlighted row, edge to edge inside the border.
        const int mid = RowTop(0) + m_itemHeight / 2;
        // x = 3 and w - 4 are the first and last columns inside the 3-pixel border, so the
        // highlight fills the row.
        EXPECT_EQ(PopupPixel(3, mid), GetSysColor(COLOR_HIGHLIGHT));
        EXPECT_EQ(PopupPixel(w - 4, mid), GetSysColor(COLOR_HIGHLIGHT));
        // Its text in the highlight text colour, its mnemonic underlined: a run of
        // exactly that colour in some row under the label.
        const COLORREF hlText = GetSysColor(COLOR_HIGHLIGHTTEXT);
        bool underline = false;
        for (int y = RowTop(0); y < RowTop(0) + m_itemHeight && !underline; ++y) {
            int run = 0;
            for (int x = 15; x < 40; ++x) {
                run = PopupPixel(x, y) == hlText ? run + 1 : 0;
                // A run of 4 same-coloured pixels in x 15..39 is counted as the underline, since a
                // single glyph stroke in a row of text is rarely that long and of exactly that
                // colour.
                if (run >= 4) {
                    underline = true;
                }
            }
        }
        EXPECT_TRUE(underline);
        // The accelerator sits at the right, leaving the right margin free.
        const int margin = winapi::MetricsForDpi(96).rightMargin;
        bool accel = false;
        bool marginClean = true;
        for (int y = RowTop(0); y < RowTop(0) + m_itemHeight; ++y) {
            // Some non-highlight pixel within the 30 columns before the margin shows the
            // accelerator text. Every column from w - margin + 1 to w - 4 must stay pure
            // highlight.
            for (int x = w - margin - 30; x < w - margin; ++x) {
                accel = accel || PopupPixel(x, y) != GetSysColor(COLOR_HIGHLIGHT);
            }
            for (int x = w - margin + 1; x < w - 3; ++x) {
                marginClean = marginClean && PopupPixel(x, y) == GetSysColor(COLOR_HIGHLIGHT);
            }
        }
        EXPECT_TRUE(accel);
        EXPECT_TRUE(marginClean);
        // The separator: a shadow line over a highlight line, on the menu colour.
        bool etched = false;
        // The pair may be at any height in the separator band. The band's top row must still be
        // plain menu colour, so the line is inset.
        for (int y = RowTop(1); y + 1 < RowTop(2); ++y) {
            if (PopupPixel(w / 2, y) == GetSysColor(COLOR_3DSHADOW) &&
                PopupPixel(w / 2, y + 1) == GetSysColor(COLOR_3DHILIGHT)) {
                etched = true;
            }
        }
        EXPECT_TRUE(etched);
        EXPECT_EQ(PopupPixel(w / 2, RowTop(1)), GetSysColor(COLOR_MENU));
        // Normal text is dark; greyed text is embossed and never dark.
        int darkestNormal = 255;
        int darkestGrey = 255;
        bool embossLight = false;
        for (int x = 15; x < w - margin; ++x) {
            for (int y = RowTop(3); y < RowTop(3) + m_itemHeight; ++y) {
                darkestNormal = std::min(darkestNormal, Luma(PopupPixel(x, y)));
            }
            for (int y = RowTop(2); y < RowTop(2) + m_itemHeight; ++y) {
                const COLORREF c = PopupPixel(x, y);
                darkestGrey = std::min(darkestGrey, Luma(c));
                embossLight = embossLight || c == GetSysColor(COLOR_3DHILIGHT);
            }
        }
        // Normal text must reach a luma below 60. Greyed text must stay no darker than 30 below
        // the shadow grey and must include highlight-coloured pixels, the light half of the
        // emboss.
        EXPECT_LT(darkestNormal, 60);
        EXPECT_GT(darkestGrey, Luma(GetSysColor(COLOR_3DSHADOW)) - 30);
        EXPECT_TRUE(embossLight);
        m_screen.Key(VK_ESCAPE);
    });
    (void)TrackPopupMenuEx(m_menu, TPM_RETURNCMD, 120, 130, m_owner, nullptr);
}

TEST_F(TrackMenuTest, InvalidArgumentsFail) {
    SetLastError(0);
    // The handle is checked first, then the owner, and each failure sets its own error. EndMenu
    // with no menu open returns FALSE.
    EXPECT_FALSE(TrackPopupMenuEx(reinterpret_cast<HMENU>(static_cast<UINT_PTR>(0x77)), 0, 0, 0, m_owner, nullptr));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_MENU_HANDLE));
    EXPECT_FALSE(TrackPopupMenuEx(m_menu, 0, 0, 0, nullptr, nullptr));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_WINDOW_HANDLE));
    EXPECT_FALSE(EndMenu());
}

TEST_F(TrackMenuTest, EndMenuCancelsAndASecondMenuIsRefused) {
    m_screen.Then([this] {
        ASSERT_NE(Popup(), nullptr);
        SetLastError(0);
        // A nested TrackPopupMenuEx call from inside the running menu fails with
        // ERROR_POPUP_ALREADY_ACTIVE and opens nothing. EndMenu then cancels the outer menu, so
        // with TPM_RETURNCMD the outer call returns 0.
        EXPECT_FALSE(TrackPopupMenuEx(m_menu, TPM_RETURNCMD, 10, 10, m_owner, nullptr));
        EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_POPUP_ALREADY_ACTIVE));
        EXPECT_EQ(m_screen.Popups().size(), 1u);
        EXPECT_TRUE(EndMenu());
    });
    EXPECT_EQ(TrackPopupMenuEx(m_menu, TPM_RETURNCMD, 120, 130, m_owner, nullptr), 0);
    EXPECT_TRUE(m_screen.Popups().empty());
    EXPECT_FALSE(EndMenu());
}

// ---- The system menu ---------------------------------------------------------------

void AltSpace() {
    namespace nd = winapi::null;
    // Alt is pressed, Space is pressed with Alt held and the character " ", and then both keys are
    // released in reverse order, each release carrying kModAlt.
    nd::Key(VK_MENU, true);
    nd::Key(VK_SPACE, true, winapi::kModAlt, u" ");
    nd::Key(VK_SPACE, false, winapi::kModAlt);
    nd::Key(VK_MENU, false, winapi::kModAlt);
}

std::vector<MSG> SysCommands() {
    // Copies of the logged WM_SYSCOMMAND messages, in the order they arrived.
    std::vector<MSG> out;
    for (const MSG& m : g_log) {
        if (m.message == WM_SYSCOMMAND) {
            out.push_back(m);
        }
    }
    return out;
}

TEST_F(TrackMenuTest, AltSpaceOpensTheSystemMenuAtTheClientOrigin) {
    // The added item uses id 0x0010, whose low four bits are 0. The popup is expected at (100,
    // 100), where the owner window was created.
    HMENU sys = GetSystemMenu(m_owner, FALSE);
    ASSERT_TRUE(AppendMenuW(sys, MF_SEPARATOR, 0, nullptr));
    ASSERT_TRUE(AppendMenuW(sys, MF_STRING, 0x0010, u"关于 Mirel(&A)..."));
    m_screen.Then(AltSpace);
    m_screen.Then([this] {
        const WindowInfo* p = Popup();
        ASSERT_NE(p, nullptr) << "Alt+Space did not open the system menu";
        EXPECT_EQ(p->params.x, 100);
        EXPECT_EQ(p->params.y, 100);
        EXPECT_EQ(p->params.owner != 0, true);
        EXPECT_TRUE(p->grabbed) << "the menu grabs the pointer while it is open";
        // MIREL_MENU_SNAPSHOT=file.ppm keeps a picture of the open system menu.
        if (const char* path = std::getenv("MIREL_MENU_SNAPSHOT")) {
            m_screen.WritePpm(path, RECT{90, 90, p->params.x + p->width + 20, p->params.y + p->height + 20});
        }
        // a matches the (&A) mnemonic of the added item.
        m_screen.Key('A', u"a");
    });
    // Here the menu is opened by the default window procedure from queued input, not by a direct
    // call, so a message loop must run until the script ends.
    RunUntilFinished();
    const std::vector<MSG> cmds = SysCommands();
    // The menu's own SC_KEYMENU, then the About item, posted after the menu loop ended.
    ASSERT_EQ(cmds.size(), 2u);
    // The low four bits of an SC_ value carry extra information, so they are masked off before
    // comparing.
    EXPECT_EQ(cmds[0].wParam & 0xFFF0, static_cast<WPARAM>(SC_KEYMENU));
    EXPECT_EQ(cmds[1].wParam, static_cast<WPARAM>(0x0010));
    const std::vector<UINT> order = LoggedMessages();
    const auto exit = std::find(order.begin(), order.end(), WM_EXITMENULOOP);
    const auto about = std::find_if(g_log.begin(), g_log.end(),
                                    [](const MSG& m) { return m.message == WM_SYSCOMMAND && m.wParam == 0x0010; });
    // LoggedMessages mirrors g_log entry for entry, so indices in the two can be compared. The
    // WM_EXITMENULOOP must come before the About command.
    EXPECT_LT(exit - order.begin(), about - g_log.begin());
    for (const MSG& m : g_log) {
        if (m.message == WM_ENTERMENULOOP) {
            // wParam FALSE marks a menu loop that TrackPopupMenu did not start.
            EXPECT_EQ(m.wParam, static_cast<WPARAM>(FALSE));
        }
        if (m.message == WM_INITMENUPOPUP) {
            EXPECT_EQ(HIWORD(m.lParam), 1) << "flagged as the system menu";
        }
    }
}

TEST_F(TrackMenuTest, KeyboardOpenedSystemMenuHighlightsTheFirstUsableItem) {
    m_screen.Then(AltSpace);
    m_screen.Then([this] {
        ASSERT_NE(Popup(), nullptr);
        // Restore is greyed for a normal window, so Move is where the keyboard starts.
        const auto run = HighlightRun();
        // The keyboard opening highlights the second row, so the run starts one item height below
        // the first row, at 3 + m_itemHeight.
        EXPECT_GT(run.first, 3);
        m_itemHeight = run.second - run.first;
        EXPECT_EQ(run.first, 3 + m_itemHeight);
        m_screen.Key(VK_ESCAPE);
    });
    RunUntilFinished();
    // The one recorded WM_SYSCOMMAND is the menu's own opening command, and the owner survives.
    ASSERT_EQ(SysCommands().size(), 1u) << "Escape chooses nothing";
    EXPECT_TRUE(IsWindow(m_owner));
}

TEST_F(TrackMenuTest, RightClickOpensTheSystemMenuWhereClicked) {
    m_screen.Then([this] { m_screen.Click(POINT{150, 160}, 3); });
    m_screen.Then([this] {
        const WindowInfo* p = Popup();
        ASSERT_NE(p, nullptr) << "a right click in the client area did not open the system menu";
        // The popup opens at the click point in screen coordinates.
        EXPECT_EQ(p->params.x, 150);
        EXPECT_EQ(p->params.y, 160);
        // Close is the last item: click it.
        m_screen.Click(POINT{p->params.x + 30, p->params.y + p->height - 8});
    });
    RunUntilFinished();
    const std::vector<MSG> cmds = SysCommands();
    // The click on the last item sends SC_CLOSE and nothing else.
    ASSERT_EQ(cmds.size(), 1u);
    EXPECT_EQ(cmds[0].wParam, static_cast<WPARAM>(SC_CLOSE));
    // Carried out by the default window procedure: closed and destroyed.
    EXPECT_FALSE(IsWindow(m_owner));
}

}  // namespace
