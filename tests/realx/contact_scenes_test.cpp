// Scenes about how a contact's life ends and who is primary, where the server gives the
// program something other than a plain landing, movement and lift of one panel's
// fingers: a window closed under a finger, a finger on the open menu that the main
// window has, one report over the menu and the main window, two panels at once, a panel
// moved to another master pointer with fingers on it, a tap on "清屏" reported
// together with the next touch, and touches another client's grab takes. Each is judged
// on the real server's screen.
#include "scene_fixture.h"
#include "touch_grabber.h"

#include <algorithm>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace realx {
namespace {

using Manager = RealServer::Manager;

class ContactScene : public SceneTest {
protected:
    // Fingers 0, 1, 2... land one after the other at `at`, each while the ones before it
    // stay down; each must reach the window in its colour of `want`.
    void LandInTurn(const std::vector<Point>& at, const std::vector<std::uint32_t>& want) {
        for (std::size_t finger = 0; finger < at.size(); ++finger) {
            Down(static_cast<int>(finger), at[finger]);
            Frame();
            std::uint32_t seen = 0;
            ASSERT_TRUE(WaitDot(Screen(at[finger]), seen)) << "new finger " << finger << " did not reach the window";
            EXPECT_EQ(Hex(seen), Hex(want[finger])) << "new finger " << finger;
        }
    }

    // Finger A (slot 0) lands at kFingerA and is drawn; then the system menu opens by a
    // right click, away from the info text and from A. Its geometry, and its window.
    void FingerDownThenMenu(Geometry& box, Window* menu = nullptr) {
        Down(0, kFingerA);
        Frame();
        ASSERT_TRUE(WaitPixel(Screen(kFingerA), kBlack));
        ASSERT_TRUE(OpenSystemMenuAt({300, 40}, box, menu));
    }

    static constexpr Point kFingerA{500, 250};
    // Where A slides to.
    static constexpr Point kFingerASlid{500, 280};
};

// Two panels on the server; the second is m_panel2.
class TwoPanelScene : public SceneTest {
protected:
    int PanelsOfScene() const override { return 2; }
};

bool Inside(Point p, const Geometry& g) {
    return p.x >= g.x && p.x < g.x + g.width && p.y >= g.y && p.y < g.y + g.height;
}

// A finger rests on a popup (the About box or the system menu) while Escape closes it,
// and lifts only once the popup is gone, so the server never ends that touch on a
// window. The main window must still take fingers as before: "清屏" by finger clears
// the trail, and the system menu's About item by finger opens the About box.
TEST_P(ContactScene, FingerHeldOnAPopupWhileItClosesLeavesFingersWorking) {
    struct Case {
        const char* popup;
        // Opens the popup; its window and geometry.
        std::function<::testing::AssertionResult(Window&, Geometry&)> open;
        // Whether the popup has gone.
        std::function<bool(Window)> gone;
    };
    const Case cases[] = {
        {"the About box",
         [this](Window& w, Geometry& g) {
             Geometry menu;
             if (auto opened = OpenSystemMenu(menu); !opened) {
                 return opened;
             }
             Key("a");  // the About item's mnemonic
             auto shown = WaitWindow("关于Mirel", true, &w);
             g = m_server.GeometryOf(w);
             return shown;
         },
         [this](Window) { return m_server.FindWindow("关于Mirel") == 0; }},
        {"the system menu", [this](Window& w, Geometry& g) { return OpenSystemMenu(g, &w); },
         [this](Window w) {
             const std::vector<Window> shown = m_server.MappedTopLevels();
             return std::find(shown.begin(), shown.end(), w) == shown.end();
         }},
    };
    const DialogLayout& l = MainLayout();
    const Point corner{l.clientWidth - 30, l.clientHeight - 30};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.popup);
        ASSERT_NO_FATAL_FAILURE(RestartMirel());
        // A trail for "清屏" to clear, where no popup covers it.
        Tap(Screen(corner));
        ASSERT_TRUE(WaitPixel(Screen(corner), kBlack));
        ASSERT_TRUE(WaitRowLabel(0, kLiftLabel)) << "the lift's batch was not drawn";

        Window popup = 0;
        Geometry box;
        ASSERT_TRUE(c.open(popup, box));
        ASSERT_FALSE(Inside(Screen(corner), box)) << "the popup covers the trail";
        // Inside the popup, clear of its edges and of the About box's button.
        const Point finger{box.x + 12, box.y + 12};
        m_panel.Down(0, finger.x, finger.y);
        Frame();
        // The pointer follows the finger once the server has taken the touch, so the
        // touch reaches the program ahead of the key.
        ASSERT_TRUE(WaitUntil([&] { return m_server.PointerAt(finger.x, finger.y); }, milliseconds(10000)))
            << "the server did not take the finger on the popup";
        Key("Escape");
        ASSERT_TRUE(WaitUntil([&] { return c.gone(popup); }, milliseconds(10000)))
            << "Escape did not close the popup under the finger";
        Up(0);
        Frame();

        Tap(Screen(ButtonCentre()));
        EXPECT_TRUE(WaitPixel(Screen(corner), kWhite)) << "tapping 清屏 after the popup closed left the trail";
        Geometry menu;
        ASSERT_TRUE(OpenSystemMenu(menu));
        Tap(AboutItem(menu));
        EXPECT_TRUE(WaitWindow("关于Mirel", true)) << "tapping the About item did not open the About box";
        Key("Escape");
        ASSERT_TRUE(WaitWindow("关于Mirel", false));
    }
}

// A point on the menu's window but on none of its items: its raised border.
Point OnMenuBorder(const Geometry& menu) { return {menu.x + 1, menu.y + 1}; }

// Finger A is down on the main window when the system menu opens; finger B lands on
// the menu and stays. Routing gives B to the main window, where a finger is down, so B
// draws in the first colour under the menu. Escape closes the menu with B still down:
// the server sends nothing more of B, whose window has gone, yet B's contact must end
// with it, so that once B and A have lifted, three new fingers take black, the first
// and the second colour again, and "清屏" still works by finger.
TEST_P(ContactScene, FingerOnTheMenuGivenToTheMainWindowEndsWhenTheMenuCloses) {
    Geometry box;
    Window menu = 0;
    ASSERT_NO_FATAL_FAILURE(FingerDownThenMenu(box, &menu));
    const Point b = OnMenuBorder(box);
    m_panel.Down(1, b.x, b.y);
    Frame();
    // A's slide is reported after B's landing: once its dot shows, B's landing has
    // reached the program too.
    Move(0, kFingerASlid);
    Frame();
    ASSERT_TRUE(WaitPixel(Screen(kFingerASlid), kBlack));
    Key("Escape");
    ASSERT_TRUE(WaitUntil(
        [&] {
            const std::vector<Window> shown = m_server.MappedTopLevels();
            return std::find(shown.begin(), shown.end(), menu) == shown.end();
        },
        milliseconds(10000)))
        << "Escape did not close the menu";
    // Under the menu, now in sight: the main window had B, in the first colour.
    ASSERT_TRUE(WaitPixel(b, Pixel(kPalette[0]))) << "B was not drawn by the main window";
    Up(1);
    Up(0);
    Frame();
    ASSERT_TRUE(WaitRowLabel(0, kLiftLabel)) << "A's lift was not drawn";

    const std::vector<Point> next = {{100, 300}, {200, 300}, {300, 300}};
    ASSERT_NO_FATAL_FAILURE(LandInTurn(next, {kBlack, Pixel(kPalette[0]), Pixel(kPalette[1])}));
    for (int finger = 0; finger < 3; ++finger) {
        Up(finger);
    }
    Frame();
    ASSERT_TRUE(WaitRowLabel(0, kLiftLabel)) << "the new fingers' lift was not drawn";
    Tap(Screen(ButtonCentre()));
    EXPECT_TRUE(WaitPixel(Screen(next[0]), kWhite)) << "tapping 清屏 left the trail";
    EXPECT_TRUE(WaitPixel(Screen(kFingerA), kWhite)) << "tapping 清屏 left A's trail";
}

// One report of the panel moves finger A on the main window and lands finger B on the
// open menu, which routing gives to the main window too: the two records are one batch,
// so the info text's header counts both. Their lifts, again one report over the two
// windows, are one batch as well.
TEST_P(ContactScene, OneReportOverTheMenuAndTheMainWindowIsOneBatch) {
    Geometry box;
    ASSERT_NO_FATAL_FAILURE(FingerDownThenMenu(box));
    const Point b = OnMenuBorder(box);
    Move(0, kFingerASlid);
    m_panel.Down(1, b.x, b.y);
    Frame();
    // The header is drawn with the dot of the same batch; a second batch would follow
    // at once.
    ASSERT_TRUE(WaitPixel(Screen(kFingerASlid), kBlack));
    EXPECT_TRUE(WaitFirstLine(HeaderLine(2), milliseconds(2000))) << "the report's landing and slide";
    EXPECT_TRUE(WaitRowLabel(0, kPrimaryLabel, milliseconds(2000))) << "A's record does not come first";
    Up(0);
    Up(1);
    Frame();
    ASSERT_TRUE(WaitRowLabel(0, kLiftLabel)) << "A's lift was not drawn";
    EXPECT_TRUE(WaitFirstLine(HeaderLine(2), milliseconds(2000))) << "the report's two lifts";
    EXPECT_TRUE(WaitRowLabel(1, kLiftLabel, milliseconds(2000))) << "B's lift is not the batch's second record";
}

// Panel A's finger lands and is primary; panel B's finger lands while A's is down, and
// both slide. There is one primary for the whole system: A's trail is black from
// landing to lift, B's is in the first colour, and A stays primary after B lifts.
TEST_P(TwoPanelScene, SecondPanelsFingerDoesNotTakeThePrimary) {
    PanelWriter& a = m_panel;
    PanelWriter& b = m_panel2;
    const auto aAt = [](int step) { return Point{300 + 30 * step, 170}; };
    const auto bAt = [](int step) { return Point{300 + 30 * step, 260}; };
    // A panel's finger lands or slides to `at`; the dot there must have `want`.
    const auto touch = [this](PanelWriter& panel, bool land, Point at, std::uint32_t want, const char* what) {
        if (land) {
            Down(panel, 0, at);
        } else {
            Move(panel, 0, at);
        }
        Frame(panel);
        std::uint32_t seen = 0;
        ASSERT_TRUE(WaitDot(Screen(at), seen)) << what;
        EXPECT_EQ(Hex(seen), Hex(want)) << what;
    };
    const std::uint32_t red = Pixel(kPalette[0]);

    touch(a, true, aAt(0), kBlack, "A's landing");
    EXPECT_TRUE(WaitRowLabel(0, kPrimaryLabel)) << "A's landing is not listed as the primary";
    touch(b, true, bAt(0), red, "B's landing");
    for (int step = 1; step <= 3; ++step) {
        SCOPED_TRACE("step " + std::to_string(step) + " with B down");
        touch(a, false, aAt(step), kBlack, "A's trail while B is down");
        // A's report holds A's record alone, which is still the primary.
        EXPECT_TRUE(WaitRowLabel(0, kPrimaryLabel, milliseconds(2000))) << "A's record lost the primary label";
        touch(b, false, bAt(step), red, "B's trail");
    }
    Up(b, 0);
    Frame(b);
    for (int step = 4; step <= 5; ++step) {
        SCOPED_TRACE("step " + std::to_string(step) + " after B lifted");
        touch(a, false, aAt(step), kBlack, "A's trail after B lifted");
    }
    Up(a, 0);
    Frame(a);
    ASSERT_TRUE(WaitRowLabel(0, kLiftLabel)) << "A's lift was not drawn";
}

// Two fingers are down when the panel is moved to a new master pointer; the server
// ends neither on the window. Once they are lifted, three new fingers on the panel,
// now the new master's, reach the window and take black, the first and the second
// colour as if the old two had lifted there; their slides draw too.
TEST_P(ContactScene, PanelMovedToAnotherMasterWithFingersDown) {
    Down(0, {300, 170});
    Down(1, {400, 170});
    Frame();
    ASSERT_TRUE(WaitPixel(Screen({400, 170}), Pixel(kPalette[0])));
    ASSERT_EQ(m_server.CreateMaster("second"), "");
    ASSERT_EQ(m_server.Reattach(RealServer::PanelName(0), "second pointer"), "");
    Up(0);
    Up(1);
    Frame();

    const std::vector<std::uint32_t> want = {kBlack, Pixel(kPalette[0]), Pixel(kPalette[1])};
    const auto at = [](int finger, int step) { return Point{300 + 100 * finger, 250 + 30 * step}; };
    ASSERT_NO_FATAL_FAILURE(LandInTurn({at(0, 0), at(1, 0), at(2, 0)}, want));
    std::uint32_t seen = 0;
    for (int finger = 0; finger < 3; ++finger) {
        Move(finger, at(finger, 1));
    }
    Frame();
    for (int finger = 0; finger < 3; ++finger) {
        ASSERT_TRUE(WaitDot(Screen(at(finger, 1)), seen)) << "new finger " << finger << "'s slide did not draw";
        EXPECT_EQ(Hex(seen), Hex(want[finger])) << "new finger " << finger << "'s slide";
    }
    for (int finger = 0; finger < 3; ++finger) {
        Up(finger);
    }
    Frame();
}

// A finger taps "清屏" and lifts, then a second finger lands on the drawing area and
// lifts, reported right after the tap: the clear comes first, so the second finger's
// dot stays. Each way is tried a few times, as the order in which the two reach the
// window is a race where it goes wrong.
TEST_P(ContactScene, DotReportedAfterATapOnClearSurvivesTheClear) {
    struct Case {
        const char* how;
        // How long after the tap's lift the second finger lands; nothing means in the
        // same write of the panel as the tap, as a driver that reads late hands on
        // every report it has at once.
        std::optional<milliseconds> landing;
    };
    // The first is as close as reports come; a panel of 1000 reports a second sends
    // the second; the third is a quick second finger on any panel.
    const Case cases[] = {{"in one write", std::nullopt},
                          {"landing 1 ms after the tap's lift", milliseconds(1)},
                          {"landing 5 ms after the tap's lift", milliseconds(5)}};
    constexpr int kTries = 5;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        ASSERT_NO_FATAL_FAILURE(RestartMirel());
        const auto send = [&](std::optional<milliseconds> after) {
            if (!c.landing) {
                ASSERT_EQ(m_panel.Hold(), "");
            } else {
                ASSERT_EQ(m_panel.Frame(after.value_or(PanelWriter::kFrameInterval)), "");
            }
        };
        // Each try's marker is a dot that the next try's clear must erase; the first
        // try's is drawn here.
        const auto marker = [](int i) { return Point{200 + 30 * i, 300}; };
        const auto dot = [](int i) { return Point{200 + 30 * i, 200}; };
        Tap(Screen(marker(-1)));
        ASSERT_TRUE(WaitPixel(Screen(marker(-1)), kBlack));
        int erased = 0;
        for (int i = 0; i < kTries; ++i) {
            SCOPED_TRACE("try " + std::to_string(i + 1));
            const Point button = Screen(ButtonCentre());
            m_panel.Down(0, button.x, button.y);
            send(std::nullopt);
            Up(0);
            send(std::nullopt);
            Down(0, dot(i));
            send(c.landing);
            Up(0);
            Frame();
            // The clear has run once the last marker is gone; a marker tapped after
            // that is reported after the dot, so once it shows the dot is final.
            ASSERT_TRUE(WaitPixel(Screen(marker(i - 1)), kWhite)) << "the tap on 清屏 did not clear";
            Tap(Screen(marker(i)));
            ASSERT_TRUE(WaitPixel(Screen(marker(i)), kBlack)) << "the marker was not drawn";
            const std::uint32_t seen = m_server.Shoot().At(Screen(dot(i)).x, Screen(dot(i)).y);
            if (seen == kWhite) {
                ++erased;
            } else {
                EXPECT_EQ(Hex(seen), Hex(kBlack)) << "the dot after the clear";
            }
        }
        EXPECT_EQ(erased, 0) << erased << " of " << kTries << " tries erased the dot reported after the tap";
    }
}

// Another client holds a touch grab on the root window and accepts every touch as it
// begins, so the program sees each touch end as soon as it lands; the server's TouchEnd
// of a taken touch may carry the coordinates of another touch of the same report. The
// lift is listed where the contact was last reported: finger B's lift at B's position,
// never at finger A's, which moved in the report that landed B.
TEST_P(ContactScene, ATouchAnotherClientTakesLiftsWhereItWas) {
    TouchGrabber grabber;
    ASSERT_EQ(grabber.Start(m_server.Name()), "");
    Down(0, kFingerA);
    Frame();
    ASSERT_TRUE(WaitPixel(Screen(kFingerA), kBlack)) << "A did not reach the window";
    Move(0, kFingerASlid);
    Down(1, {300, 150});
    Frame();
    const Point onB = Screen({300, 150});
    std::uint32_t seen = 0;
    ASSERT_TRUE(WaitDot(onB, seen)) << "B did not reach the window";
    const auto row = [](int id, Point at) {
        std::u16string text = u"";
        for (const int n : {id, at.x, at.y}) {
            for (const char c : std::to_string(n)) {
                text += static_cast<char16_t>(c);
            }
            text += u'\t';
        }
        return text + kLiftLabel;
    };
    // The program numbers a contact with the server's touch ID, which the scene does not
    // know: any small one will do, as long as the lift is listed at B's position.
    const auto listedAt = [&](Point at) {
        for (int id = 0; id <= 16; ++id) {
            if (RowShown(row(id, at), 3)) {
                return true;
            }
        }
        return false;
    };
    EXPECT_TRUE(WaitUntil([&] { return listedAt(onB); }, milliseconds(10000)))
        << "B's lift is not listed at B's position";
    EXPECT_FALSE(listedAt(Screen(kFingerASlid))) << "a lift is listed at A's slid position, where no finger lifted";
    EXPECT_GE(grabber.Accepted(), 2);
    Up(0);
    Up(1);
    Frame();
}

INSTANTIATE_TEST_SUITE_P(Managers, ContactScene, ::testing::Values(Manager::kNone, Manager::kOpenbox), ManagerName);
INSTANTIATE_TEST_SUITE_P(Managers, TwoPanelScene, ::testing::Values(Manager::kNone, Manager::kOpenbox), ManagerName);

}  // namespace
}  // namespace realx
