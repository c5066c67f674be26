// Where touch contacts go: a touch-registered window with a push button and an
// unregistered child, on the null driver, which sends every record of a contact to the
// top-level window it landed on, as the X server does. Each case is a short sequence of
// panel reports (and things that happen in between); what the windows got is written as
// short strings.
#include <windows.h>

#include "batch_text.h"
#include "msg_log.h"
#include "null/null_driver.h"
#include "user/driver.h"
#include "user/touch/input.h"
#include "user/touch/route.h"
#include "win_test_env.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

namespace nd = winapi::null;

namespace {

// Screen layout: the registered window at (100, 100), 300 × 200; its button at its
// client (0, 0), 60 × 25; its unregistered child at client (200, 100), 80 × 60.
constexpr POINT kClient{250, 250};   // the registered window's own client area
constexpr POINT kClient2{150, 200};  // another spot of it
constexpr POINT kButton{120, 110};
constexpr POINT kPlain{330, 230};    // the unregistered child
constexpr POINT kOutside{700, 700};  // the desktop
constexpr POINT kBox{550, 500};      // a second top-level window, when one is made (Box)

// A second top-level window, not registered for touch (an About box), at (500, 450),
// 100 × 100; destroyed by the fixture if a case leaves it.
HWND g_box = nullptr;
void OpenBox() {
    g_box = CreateWindowExW(0, wintest::LogClass(), u"box", WS_POPUP | WS_VISIBLE, 500, 450, 100, 100, nullptr, nullptr,
                            GetModuleHandleW(nullptr), nullptr);
    ASSERT_NE(g_box, nullptr);
}
void CloseBox() {
    if (g_box != nullptr) {
        DestroyWindow(g_box);
    }
    g_box = nullptr;
}

constexpr int kButtonId = 1001;

using Phase = winapi::DriverTouchPhase;
constexpr Phase kDown = Phase::Begin;
constexpr Phase kMove = Phase::Update;
constexpr Phase kUp = Phase::End;

// A contact of the panel's report (the one panel, device 0), as the panel says it.
nd::NullContact Rec(std::uint32_t id, POINT at, Phase phase) {
    return nd::NullContact{0, id, phase, at.x * 100, at.y * 100};
}

// "3D" for a record of contact 3 with TOUCHEVENTF_DOWN, M for a move, U for a lift.
std::string Describe(const TOUCHINPUT& r) {
    const char kind = (r.dwFlags & TOUCHEVENTF_UP) ? 'U' : (r.dwFlags & TOUCHEVENTF_DOWN) ? 'D' : 'M';
    return std::to_string(r.dwID) + kind;
}

class TouchRouting : public ::testing::Test {
protected:
    void SetUp() override {
        wintest::ResetEnvironment();
        m_main = CreateWindowExW(0, wintest::LogClass(), u"touch", WS_POPUP | WS_VISIBLE | WS_CAPTION, 100, 100, 300,
                                 200, nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
        m_button = CreateWindowExW(0, u"Button", u"清屏", WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON, 0, 0, 60, 25, m_main,
                                   reinterpret_cast<HMENU>(kButtonId), GetModuleHandleW(nullptr), nullptr);
        m_plain = CreateWindowExW(0, wintest::LogClass(), u"plain", WS_CHILD | WS_VISIBLE, 200, 100, 80, 60, m_main,
                                  reinterpret_cast<HMENU>(2), GetModuleHandleW(nullptr), nullptr);
        ASSERT_NE(m_main, nullptr);
        ASSERT_NE(m_button, nullptr);
        ASSERT_NE(m_plain, nullptr);
        ASSERT_TRUE(RegisterTouchWindow(m_main, 0));
        // The registered window reads every batch it gets, as the program does.
        wintest::SetOverride([this](HWND h, UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& result) {
            if (msg != WM_TOUCH) {
                return false;
            }
            (h == m_main ? m_mainBatches : m_otherBatches).push_back(touchtest::BatchText(wParam, lParam, Describe));
            CloseTouchInputHandle(reinterpret_cast<HTOUCHINPUT>(lParam));
            result = 0;
            return true;
        });
        wintest::DrainMessages();
        wintest::Log().clear();
    }
    void TearDown() override {
        CloseBox();
        wintest::SetOverride(nullptr);
        wintest::ResetEnvironment();
        EXPECT_EQ(winapi::LiveTouchContactCount(), 0u) << "a contact outlived its lift";
        EXPECT_EQ(winapi::EndedTouchContactCount(), 0u) << "a mark of an ended contact outlived its window";
        EXPECT_EQ(GetAsyncKeyState(VK_LBUTTON), 0) << "the emulated button stayed down";
    }

    void Report(std::vector<nd::NullContact> contacts) {
        nd::TouchReport(std::move(contacts));
        wintest::DrainMessages();
    }

    // The batches of the registered window, "|" between batches.
    std::string MainBatches() const {
        std::string out;
        for (const std::string& b : m_mainBatches) {
            out += (out.empty() ? "" : "|") + b;
        }
        return out;
    }
    // The mouse messages a window got: D press, M move, U release.
    static std::string MouseOf(HWND h) {
        std::string out;
        for (UINT m : wintest::Messages(h, {WM_LBUTTONDOWN, WM_LBUTTONDBLCLK, WM_MOUSEMOVE, WM_LBUTTONUP})) {
            out += m == WM_MOUSEMOVE ? 'M' : m == WM_LBUTTONUP ? 'U' : 'D';
        }
        return out;
    }
    int Clicks() const {
        int n = 0;
        for (const wintest::Logged& l : wintest::Log()) {
            n += l.hwnd == m_main && l.msg == WM_COMMAND && LOWORD(l.wParam) == kButtonId &&
                 HIWORD(l.wParam) == BN_CLICKED;
        }
        return n;
    }

    HWND m_main = nullptr;
    HWND m_button = nullptr;
    HWND m_plain = nullptr;
    std::vector<std::string> m_mainBatches;
    std::vector<std::string> m_otherBatches;
};

// One thing that happens: a report of the panel, or something done to the windows.
struct Step {
    std::vector<nd::NullContact> report;
    std::function<void(TouchRouting&, HWND main, HWND plain)> action;
};
Step F(std::vector<nd::NullContact> report) { return Step{std::move(report), nullptr}; }
Step Do(std::function<void(TouchRouting&, HWND, HWND)> action) { return Step{{}, std::move(action)}; }

struct RouteCase {
    const char* what;
    std::vector<Step> steps;
    const char* mainBatches;  // WM_TOUCH of the registered window
    int clicks;               // BN_CLICKED of the button
    const char* plainMouse;   // mouse messages of the unregistered child
};

TEST_F(TouchRouting, EachContactReachesTheWindowItLandedIn) {
    // One case a few lines, laid out by hand so that a case reads as a sequence.
    // clang-format off
    const RouteCase cases[] = {
        {"a tap on the button clicks it once and draws nothing",
         {F({Rec(1, kButton, kDown)}), F({Rec(1, kButton, kUp)})}, "", 1, ""},
        {"a press that slides off the button before lifting does not click",
         {F({Rec(1, kButton, kDown)}), F({Rec(1, kClient, kMove)}),
          F({Rec(1, kClient, kUp)})},
         "", 0, ""},
        {"a finger from the client area over the button keeps drawing",
         {F({Rec(1, kClient, kDown)}), F({Rec(1, kButton, kMove)}),
          F({Rec(1, kButton, kUp)})},
         "1D|1M|1U", 0, ""},
        {"a second finger on the button while the first draws goes to the drawing window",
         {F({Rec(1, kClient, kDown)}), F({Rec(1, kClient, kMove), Rec(2, kButton, kDown)}),
          F({Rec(1, kClient, kUp), Rec(2, kButton, kUp)})},
         "1D|1M 2D|1U 2U", 0, ""},
        {"a finger on the unregistered child is its mouse; a second finger is dropped",
         {F({Rec(1, kPlain, kDown)}), F({Rec(1, kPlain, kMove), Rec(2, kClient, kDown)}),
          F({Rec(2, kClient, kUp)}), F({Rec(1, kPlain, kUp)})},
         "", 0, "DMU"},
        {"a contact that is not the primary one on the button is dropped",
         {F({Rec(3, kOutside, kDown)}), F({Rec(4, kButton, kDown)}), F({Rec(4, kButton, kUp)}),
          F({Rec(3, kOutside, kUp)})}, "", 0, ""},
        {"a contact that lifts outside the window still lifts in it",
         {F({Rec(1, kClient, kDown)}), F({Rec(1, kOutside, kMove)}),
          F({Rec(1, kOutside, kUp)})},
         "1D|1M|1U", 0, ""},
        {"the unregistered child keeps its contact when it leaves it",
         {F({Rec(1, kPlain, kDown)}), F({Rec(1, kClient, kMove)}),
          F({Rec(1, kOutside, kUp)})},
         "", 0, "DMU"},
        {"a lift while the window is disabled by a modal dialog reaches it; a new contact does not",
         {F({Rec(1, kClient, kDown)}), Do([](TouchRouting&, HWND main, HWND) { EnableWindow(main, FALSE); }),
          F({Rec(1, kClient, kMove), Rec(2, kClient2, kDown)}),
          F({Rec(1, kClient, kUp), Rec(2, kClient2, kUp)}),
          F({Rec(3, kClient2, kDown)}), F({Rec(3, kClient2, kUp)}),
          Do([](TouchRouting&, HWND main, HWND) { EnableWindow(main, TRUE); })},
         "1D|1M|1U", 0, ""},
        {"the device goes away: every contact down gets its lift",
         {F({Rec(1, kClient, kDown), Rec(2, kClient2, kDown)}),
          Do([](TouchRouting&, HWND, HWND) { nd::TouchDeviceGone(); })},
         "1D 2D|1U 2U", 0, ""},
        {"the unregistered child destroyed under its contact: the rest reaches nobody",
         {F({Rec(1, kPlain, kDown)}), Do([](TouchRouting&, HWND, HWND plain) { DestroyWindow(plain); }),
          F({Rec(1, kPlain, kMove)}), F({Rec(1, kPlain, kUp)}),
          F({Rec(2, kClient, kDown)}), F({Rec(2, kClient, kUp)})},
         "2D|2U", 0, "D"},
        {"a lift the window never saw land goes nowhere",
         {F({Rec(9, kClient, kUp)})}, "", 0, ""},
        {"a window destroyed under the finger that holds the button lets it go: the next tap clicks",
         {Do([](TouchRouting&, HWND, HWND) { OpenBox(); }), F({Rec(1, kBox, kDown)}),
          Do([](TouchRouting&, HWND, HWND) { CloseBox(); }), F({Rec(1, kBox, kMove)}),
          F({Rec(1, kBox, kUp)}), F({Rec(2, kButton, kDown)}),
          F({Rec(2, kButton, kUp)})},
         "", 1, ""},
        {"a contact whose window goes and whose lift never comes leaves nothing behind",
         {Do([](TouchRouting&, HWND, HWND) { OpenBox(); }),
          F({Rec(1, kBox, kDown), Rec(2, kBox, kDown)}), Do([](TouchRouting&, HWND, HWND) { CloseBox(); }),
          F({Rec(3, kClient, kDown)}), F({Rec(3, kClient, kUp)})},
         "3D|3U", 0, ""},
        {"a child destroyed under the mouse's finger: its later records and its lift are dropped, "
         "and the same ID landing anew is a new contact",
         {F({Rec(1, kPlain, kDown)}), Do([](TouchRouting&, HWND, HWND plain) { DestroyWindow(plain); }),
          F({Rec(1, kPlain, kMove)}), F({Rec(1, kClient, kMove)}),
          F({Rec(1, kClient, kUp)}), F({Rec(1, kClient, kDown)}),
          F({Rec(1, kClient, kUp)})},
         "1D|1U", 0, "D"},
        {"an ID that lands again after its lift is a new contact, routed afresh",
         {F({Rec(1, kButton, kDown)}), F({Rec(1, kButton, kUp)}),
          F({Rec(1, kClient, kDown)}), F({Rec(1, kClient, kUp)})},
         "1D|1U", 1, ""},
    };
    // clang-format on
    for (const RouteCase& c : cases) {
        SetUp();
        for (const Step& s : c.steps) {
            if (s.action) {
                s.action(*this, m_main, m_plain);
                wintest::DrainMessages();
            } else {
                Report(s.report);
            }
        }
        EXPECT_EQ(MainBatches(), c.mainBatches) << c.what;
        EXPECT_EQ(Clicks(), c.clicks) << c.what;
        EXPECT_EQ(MouseOf(m_plain), c.plainMouse) << c.what;
        EXPECT_TRUE(m_otherBatches.empty()) << c.what;
        EXPECT_EQ(winapi::LiveTouchContactCount(), 0u) << c.what;
        CloseBox();
        EXPECT_EQ(winapi::EndedTouchContactCount(), 0u) << c.what;
        EXPECT_EQ(GetAsyncKeyState(VK_LBUTTON), 0) << c.what;
        m_mainBatches.clear();
        m_otherBatches.clear();
    }
}

// Closing a window under a finger, again and again, costs nothing for good: the table
// of contacts has a bound, and every close gives its place back.
TEST_F(TouchRouting, WindowsClosedUnderFingersGiveTheirContactsBack) {
    for (DWORD id = 1; id <= winapi::kMaxTouchContacts + 44; ++id) {
        OpenBox();
        Report({Rec(id, kBox, kDown)});
        CloseBox();
        wintest::DrainMessages();
        ASSERT_EQ(winapi::LiveTouchContactCount(), 0u) << "close " << id;
        // The finger lifts later, which reaches nobody: the panel has nothing down
        // when the next one lands, so that one emulates the pointer again.
        Report({Rec(id, kBox, kUp)});
    }
    Report({Rec(1, kButton, kDown)});
    Report({Rec(1, kButton, kUp)});
    EXPECT_EQ(Clicks(), 1);
    Report({Rec(2, kClient, kDown)});
    Report({Rec(2, kClient, kUp)});
    EXPECT_EQ(MainBatches(), "2D|2U");
}

// A tap on the button and a touch that the panel reports after it reach the program in
// that order, whichever way each comes (the tap as mouse input, the touch as WM_TOUCH),
// also when both are in the queue before the program takes either: a clear never wipes
// a dot of a touch reported after the tap.
TEST_F(TouchRouting, ATapAndATouchAfterItKeepTheirOrder) {
    struct Case {
        const char* what;
        std::vector<std::vector<nd::NullContact>> reports;  // all reported before the program runs
    };
    const Case cases[] = {
        {"the lift and the next landing in one report",
         {{Rec(1, kButton, kUp), Rec(2, kClient, kDown)}, {Rec(2, kClient, kUp)}}},
        {"in reports one after the other", {{Rec(1, kButton, kUp)}, {Rec(2, kClient, kDown)}, {Rec(2, kClient, kUp)}}},
    };
    for (const Case& c : cases) {
        Report({Rec(1, kButton, kDown)});
        wintest::Log().clear();
        for (const auto& report : c.reports) {
            nd::TouchReport(report);
        }
        wintest::DrainMessages();
        std::string order;
        for (const wintest::Logged& l : wintest::Log()) {
            if (l.hwnd != m_main) {
                continue;
            }
            if (l.msg == WM_TOUCH) {
                order += 'T';
            }
            if (l.msg == WM_COMMAND && LOWORD(l.wParam) == kButtonId && HIWORD(l.wParam) == BN_CLICKED) {
                order += 'C';
            }
        }
        EXPECT_EQ(order, "CTT") << c.what;
    }
}

// A WM_NCHITTEST handler that destroys the child being hit-tested and creates siblings
// while a contact lands, then lets the point through: the walk over the children must
// go on to the child below without touching freed memory, and that child gets the
// contact.
TEST_F(TouchRouting, HitTestSurvivesHandlersThatChangeTheChildren) {
    HWND below = CreateWindowExW(0, wintest::LogClass(), u"below", WS_CHILD | WS_VISIBLE, 200, 100, 80, 60, m_main,
                                 nullptr, GetModuleHandleW(nullptr), nullptr);
    ASSERT_NE(below, nullptr);
    // The new child is below the unregistered one in z-order.
    ASSERT_EQ(GetWindow(m_plain, GW_HWNDNEXT), below);
    std::vector<HWND> made;
    wintest::SetOverride([&](HWND h, UINT msg, WPARAM, LPARAM, LRESULT& r) {
        if (msg != WM_NCHITTEST || h != m_plain) {
            return false;
        }
        DestroyWindow(m_plain);
        for (int i = 0; i < 50; ++i) {
            made.push_back(CreateWindowExW(0, wintest::LogClass(), u"new", WS_CHILD, 0, 0, 5, 5, m_main, nullptr,
                                           GetModuleHandleW(nullptr), nullptr));
        }
        r = HTTRANSPARENT;
        return true;
    });
    Report({Rec(1, kPlain, kDown)});
    Report({Rec(1, kPlain, kUp)});
    EXPECT_FALSE(IsWindow(m_plain));
    EXPECT_EQ(made.size(), 50u);
    EXPECT_EQ(MouseOf(below), "DU");
    // The same with the real mouse: the handler of the child on top destroys it and
    // every other child.
    wintest::Log().clear();
    wintest::SetOverride([&](HWND h, UINT msg, WPARAM, LPARAM, LRESULT& r) {
        if (msg != WM_NCHITTEST || h != below) {
            return false;
        }
        for (HWND w : made) {
            DestroyWindow(w);
        }
        DestroyWindow(below);
        r = HTTRANSPARENT;
        return true;
    });
    HWND bottom = CreateWindowExW(0, wintest::LogClass(), u"bottom", WS_CHILD | WS_VISIBLE, 200, 100, 80, 60, m_main,
                                  nullptr, GetModuleHandleW(nullptr), nullptr);
    nd::PointerButton(kPlain.x, kPlain.y, 1, true);
    nd::PointerButton(kPlain.x, kPlain.y, 1, false);
    wintest::DrainMessages();
    EXPECT_FALSE(IsWindow(below));
    EXPECT_EQ(MouseOf(bottom), "MDU");
}

// Opens a popup menu of one item on the registered window and runs `during` (reports at
// virtual times) while it is tracked. Returns what TrackPopupMenuEx returned.
class TouchOnPopup : public TouchRouting {
protected:
    static constexpr UINT kItem = 0x77;

    BOOL Track(const std::function<void()>& during) {
        HMENU menu = CreatePopupMenu();
        AppendMenuW(menu, MF_STRING, kItem, u"关于 Mirel(&A)...");
        nd::Schedule(nd::Now() + 50, during);
        // Whatever happened, the menu is gone a while later.
        nd::Schedule(nd::Now() + 500, [] { EndMenu(); });
        const BOOL r = TrackPopupMenuEx(menu, TPM_RETURNCMD, 500, 400, m_main, nullptr);
        m_closedAt = nd::Now();
        DestroyMenu(menu);
        // The reports still scheduled come too.
        wintest::PumpFor(100);
        return r;
    }
    std::uint64_t m_closedAt = 0;
    // Whether the shown popup holds the display's pointer.
    static bool PopupGrabbed() {
        for (const nd::WindowInfo& w : nd::Windows()) {
            if (w.params.popup && w.visible) {
                return w.grabbed;
            }
        }
        ADD_FAILURE() << "no popup window is shown";
        return false;
    }
    // The centre of the popup's window on the screen.
    static POINT PopupCentre() {
        for (const nd::WindowInfo& w : nd::Windows()) {
            if (w.params.popup && w.visible) {
                return POINT{w.x + w.width / 2, w.y + w.height / 2};
            }
        }
        ADD_FAILURE() << "no popup window is shown";
        return POINT{};
    }
};

TEST_F(TouchOnPopup, AFingerChoosesAnItem) {
    bool grabbed = false;
    const BOOL chosen = Track([&] {
        grabbed = PopupGrabbed();
        const POINT at = PopupCentre();
        nd::TouchReport({Rec(1, at, kDown)});
        nd::Schedule(nd::Now() + 20, [at] { nd::TouchReport({Rec(1, at, kUp)}); });
    });
    EXPECT_EQ(chosen, static_cast<BOOL>(kItem));
    EXPECT_EQ(MainBatches(), "");
    EXPECT_TRUE(grabbed) << "with no finger down the menu holds the display";
}

TEST_F(TouchOnPopup, ATapOutsideClosesTheMenuAndDrawsNothing) {
    const std::uint64_t start = nd::Now();
    const BOOL chosen = Track([] {
        nd::TouchReport({Rec(1, kClient, kDown)});
        nd::Schedule(nd::Now() + 20, [] { nd::TouchReport({Rec(1, kClient, kUp)}); });
    });
    EXPECT_EQ(chosen, 0);
    EXPECT_LT(m_closedAt - start, 400u) << "the menu stayed open until it was ended";
    EXPECT_EQ(MainBatches(), "");
}

TEST_F(TouchOnPopup, AContactThatWasDownLiftsInItsWindowWhileTheMenuIsOpen) {
    Report({Rec(1, kClient, kDown), Rec(2, kClient2, kDown)});
    bool grabbed = true;
    Track([&] {
        grabbed = PopupGrabbed();
        nd::TouchReport({Rec(1, kClient, kUp), Rec(2, kClient2, kUp)});
    });
    EXPECT_EQ(MainBatches(), "1D 2D|1U 2U");
    // On X a pointer grab would take these touches away from their window.
    EXPECT_FALSE(grabbed) << "the menu grabbed the display while fingers were down";
}

}  // namespace
