// The touch scenes of a technician at a real panel: Xorg's own evdev driver reads the
// scripted panel, the server's touch and pointer-emulation code delivers the touches,
// and the real mirel binary draws; each scene is judged on the server's screen.
#include "other_client.h"
#include "scene_fixture.h"

#include <sys/ipc.h>
#include <sys/shm.h>
#include <sys/wait.h>

#include <functional>
#include <string>
#include <vector>

namespace realx {
namespace {

using Manager = RealServer::Manager;

// Ten contacts in a row across the lower half of the window, clear of the text.
Point RowPoint(int i) { return {40 + 50 * i, 250}; }

// Two fingers slide side by side: every dot of the primary contact is black, every dot
// of the second contact red, each at the position it was reported.
TEST_P(SceneTest, TwoFingersSlideLeaveBlackAndRedTrails) {
    std::vector<Point> first;
    std::vector<Point> second;
    for (int step = 0; step < 4; ++step) {
        first.push_back({200 + 25 * step, 150});
        second.push_back({200 + 25 * step, 230});
    }
    Down(0, first[0]);
    Down(1, second[0]);
    Frame();
    for (std::size_t i = 1; i < first.size(); ++i) {
        Move(0, first[i]);
        Move(1, second[i]);
        Frame();
    }
    Up(0);
    Up(1);
    Frame();
    ASSERT_TRUE(WaitPixel(Screen(second.back()), Pixel(kPalette[0])));
    for (std::size_t i = 0; i < first.size(); ++i) {
        EXPECT_TRUE(WaitPixel(Screen(first[i]), kBlack)) << "primary dot " << i;
        EXPECT_TRUE(WaitPixel(Screen(second[i]), Pixel(kPalette[0]))) << "second dot " << i;
    }
}

// Ten fingers land in one report: the primary is black, the others take the first nine
// colours in the order they were reported.
TEST_P(SceneTest, TenFingersTakeThePaletteInOrder) {
    for (int i = 0; i < 10; ++i) {
        Down(i, RowPoint(i));
    }
    Frame();
    EXPECT_TRUE(WaitPixel(Screen(RowPoint(0)), kBlack));
    for (int i = 1; i < 10; ++i) {
        EXPECT_TRUE(WaitPixel(Screen(RowPoint(i)), Pixel(kPalette[i - 1]))) << "finger " << i;
    }
    for (int i = 0; i < 10; ++i) {
        Up(i);
    }
    Frame();
}

// A finger that lands in the client area and slides over the button stays the main
// window's: it keeps drawing, and lifting it over the button does not press it.
TEST_P(SceneTest, SlideOverButtonKeepsDrawing) {
    const DialogLayout& l = MainLayout();
    const Point start{150, 80};
    const Point onButton = ButtonCentre();
    const Point pastButton{l.buttonRight + 40, onButton.y};
    Down(0, start);
    Frame();
    Move(0, onButton);
    Frame();
    Move(0, pastButton);
    Frame();
    Move(0, onButton);
    Frame();
    Up(0);
    Frame();
    // The dots are read once the lift has been handled, so that a press of the button
    // by the lift would have cleared them.
    ASSERT_TRUE(WaitRowLabel(0, kLiftLabel)) << "the lift's batch was not drawn";
    EXPECT_TRUE(WaitPixel(Screen(start), kBlack));
    EXPECT_TRUE(WaitPixel(Screen(pastButton), kBlack)) << "no dot after the finger crossed the button";
}

// The system menu from the keyboard, then its About item and the About box's "确定",
// both by finger.
TEST_P(SceneTest, AboutItemAndOkByFinger) {
    Geometry menu;
    ASSERT_TRUE(OpenSystemMenu(menu));
    // The About item is the menu's last; tap the middle of its row.
    Tap(AboutItem(menu));
    Window about = 0;
    ASSERT_TRUE(WaitWindow("关于Mirel", true, &about)) << "tapping the About item did not open the About box";
    Tap(AboutOkButton(m_server, about));
    EXPECT_TRUE(WaitWindow("关于Mirel", false)) << "tapping 确定 did not close the About box";
}

// Fingers lifted in one report of the panel come as one batch: the header counts them
// all. The landing's batch had the same header, so it is read once the lift's rows
// are on the screen.
TEST_P(SceneTest, LiftsInOneReportAreOneBatch) {
    for (int fingers : {2, 10}) {
        SCOPED_TRACE(std::to_string(fingers) + " fingers");
        ASSERT_NO_FATAL_FAILURE(RestartMirel());
        for (int i = 0; i < fingers; ++i) {
            Down(i, RowPoint(i));
        }
        Frame();
        ASSERT_TRUE(WaitPixel(Screen(RowPoint(fingers - 1)), Pixel(kPalette[fingers - 2])));
        for (int i = 0; i < fingers; ++i) {
            Up(i);
        }
        Frame();
        ASSERT_TRUE(WaitRowLabel(0, kLiftLabel)) << "the lift's batch was not drawn";
        EXPECT_TRUE(WaitFirstLine(HeaderLine(fingers)));
    }
}

// A finger on "清屏" presses it: the trail is gone and the hint is back.
TEST_P(SceneTest, FingerOnClearButtonClears) {
    const Point dot{300, 200};
    Down(0, dot);
    Frame();
    Up(0);
    Frame();
    ASSERT_TRUE(WaitPixel(Screen(dot), kBlack));
    // The whole touch is reported before the button is pressed.
    ASSERT_TRUE(WaitRowLabel(0, kLiftLabel)) << "the lift's batch was not drawn";
    ASSERT_TRUE(WaitFirstLine(HeaderLine(1)));
    Tap(Screen(ButtonCentre()));
    EXPECT_TRUE(WaitPixel(Screen(dot), kWhite)) << "the trail stayed";
    EXPECT_TRUE(WaitFirstLine(kHintFirstLine));
}

// When the first contact of a run is a tap on the button, the system menu's items still
// work by finger afterwards.
TEST_P(SceneTest, MenuItemByFingerAfterAFirstTapOnTheButton) {
    Tap(Screen(ButtonCentre()));
    ASSERT_TRUE(WaitFirstLine(kHintFirstLine));
    Geometry menu;
    ASSERT_TRUE(OpenSystemMenu(menu));
    Tap(AboutItem(menu));
    EXPECT_TRUE(WaitWindow("关于Mirel", true)) << "tapping the About item did not open the About box";
}

// However two fingers' contact ends, their colours are released: the next pair's
// second finger is red again.
TEST_P(SceneTest, EveryLiftReleasesItsColour) {
    struct Case {
        const char* how;
        std::function<void()> lift;
    };
    const Case cases[] = {
        {"lifted outside the window",
         [this] {
             Move(0, {700, 200});
             Move(1, {800, 200});
             Frame();
             Up(0);
             Up(1);
             Frame();
         }},
        {"lifted while the About box is open",
         [this] {
             Geometry menu;
             EXPECT_TRUE(OpenSystemMenu(menu));
             Key("a");  // the About item's mnemonic
             EXPECT_TRUE(WaitWindow("关于Mirel", true)) << "the keyboard did not open the About box";
             Up(0);
             Up(1);
             Frame();
             Key("Escape");
             EXPECT_TRUE(WaitWindow("关于Mirel", false)) << "Escape did not close the About box";
         }},
        {"lifted while the system menu is open",
         [this] {
             Geometry menu;
             EXPECT_TRUE(OpenSystemMenu(menu));
             Up(0);
             Up(1);
             Frame();
             Key("Escape");
         }},
        {"ended by disabling the panel",
         [this] {
             int status = 0;
             const std::string out = m_server.Run({"xinput", "disable", "touchpanel"}, &status);
             EXPECT_EQ(status, 0) << out;
             m_panel.Forget();  // as a panel unplugged with fingers on it
             m_server.Run({"xinput", "enable", "touchpanel"}, &status);
             EXPECT_EQ(status, 0);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        ASSERT_NO_FATAL_FAILURE(RestartMirel());
        // Clear of where the system menu opens, so that no finger is under i
        Down(0, {300, 200});
        Down(1, {400, 200});
        Frame();
        ASSERT_TRUE(WaitPixel(Screen({400, 200}), Pixel(kPalette[0])));
        // A step that fails leaves the fingers lifted, so the next case starts clean.
        c.lift();
        Down(0, {300, 280});
        Down(1, {400, 280});
        Frame();
        EXPECT_TRUE(WaitPixel(Screen({300, 280}), kBlack));
        EXPECT_TRUE(WaitPixel(Screen({400, 280}), Pixel(kPalette[0]))) << "the second finger's colour was not released";
        Up(0);
        Up(1);
        Frame();
    }
}

// While the About box is open the main window is disabled: a finger on it draws
// nothing, and after the box is closed the window takes fingers again.
TEST_P(SceneTest, NoNewContactsWhileTheAboutBoxIsOpen) {
    Geometry menu;
    ASSERT_TRUE(OpenSystemMenu(menu));
    Key("a");  // the About item's mnemonic
    Window about = 0;
    ASSERT_TRUE(WaitWindow("关于Mirel", true, &about)) << "the keyboard did not open the About box";
    const Geometry box = m_server.GeometryOf(about);
    const DialogLayout& l = MainLayout();
    // The main window's lower right corner, outside the About box.
    const Point corner = Screen({l.clientWidth - 30, l.clientHeight - 30});
    ASSERT_FALSE(corner.x >= box.x && corner.x < box.x + box.width && corner.y >= box.y &&
                 corner.y < box.y + box.height)
        << "the About box covers the main window's corner";
    Tap(corner);
    // Closed by finger too: the server delivers the panel's touches in order, so the
    // first tap has reached the program before the box goes.
    Tap(AboutOkButton(m_server, about));
    ASSERT_TRUE(WaitWindow("关于Mirel", false)) << "tapping 确定 did not close the About box";
    const Point after = Screen({l.clientWidth - 60, l.clientHeight - 30});
    Tap(after);
    ASSERT_TRUE(WaitPixel(after, kBlack)) << "the main window takes no fingers after the About box";
    EXPECT_EQ(m_server.Shoot().At(corner.x, corner.y), kWhite) << "a finger drew on the disabled window";
}

// The main window is placed at the screen's top left by its frame, as on Windows, so
// openbox's title bar is on the screen.
TEST_F(OpenboxScene, TitleBarIsOnTheScreen) {
    const std::vector<long> extents = m_server.FrameExtents(m_main);
    ASSERT_GT(extents[2], 0) << "openbox gave the window no title bar";
    const Point o = Origin();
    EXPECT_EQ(o.x - extents[0], 0) << "the frame's left edge";
    EXPECT_EQ(o.y - extents[2], 0) << "the frame's top edge (the title bar starts at y " << o.y - extents[2] << ")";
}

// The shared-memory segments that process `pid` made and that still exist.
std::vector<int> SegmentsMadeBy(pid_t pid) {
    std::vector<int> found;
    shmid_ds info{};
    const int highest = shmctl(0, SHM_INFO, &info);
    for (int index = 0; index <= highest; ++index) {
        shmid_ds segment{};
        const int id = shmctl(index, SHM_STAT, &segment);
        if (id >= 0 && segment.shm_cpid == pid) {
            found.push_back(id);
        }
    }
    return found;
}

// Another client sends the main window a synthetic ConfigureNotify that places it at
// (500,300), or writes the window manager's "minimised" on it. Neither is so: a finger
// still leaves its dot under it, and a finger on "清屏" still clears, which shows the
// window painting its hint rather than an icon on black.
TEST_P(SceneTest, WhatAnotherClientForgesIsNotBelieved) {
    struct Forgery {
        const char* what;
        void (*forge)(Display*, Window);
    };
    const Forgery forgeries[] = {
        {"placed at (500,300)", [](Display* dpy, Window w) { ForgeConfigure(dpy, w, 500, 300); }},
        {"minimised", ForgeMinimised},
    };
    for (const Forgery& f : forgeries) {
        SCOPED_TRACE(f.what);
        if (&f != forgeries) {
            ASSERT_NO_FATAL_FAILURE(RestartMirel());
        }
        f.forge(m_server.Dpy(), m_main);
        const Point dot = Screen({300, 200});
        Tap(dot);
        EXPECT_TRUE(WaitPixel(dot, kBlack, milliseconds(3000))) << "the dot is not under the finger";
        const Point beside = Screen({340, 200});
        EXPECT_EQ(Hex(m_server.Shoot().At(beside.x, beside.y)), Hex(kWhite)) << "the window is not drawn as it is";
        Tap(Screen(ButtonCentre()));
        EXPECT_TRUE(WaitFirstLine(kHintFirstLine, milliseconds(3000))) << "the finger on the button did not clear";
    }
}

// The server goes away while two fingers are down: mirel ends by itself, with status 1
// and one line that says why, and leaves no shared-memory segment behind.
TEST_P(SceneTest, LosingTheServerWithFingersDownEndsWithOneMessage) {
    Down(0, {200, 150});
    Down(1, {260, 230});
    Frame();
    ASSERT_TRUE(WaitPixel(Screen({260, 230}), Pixel(kPalette[0])));
    const pid_t pid = m_mirel.Pid();
    const std::string before = MirelOutput();
    m_server.KillServer();
    ASSERT_TRUE(WaitUntil([this] { return !m_mirel.Running(); }, milliseconds(10000)))
        << "mirel did not end within 10 s of losing its display";
    const int status = m_mirel.ExitStatus();
    ASSERT_TRUE(WIFEXITED(status)) << "mirel ended by signal " << WTERMSIG(status);
    EXPECT_EQ(WEXITSTATUS(status), 1);
    EXPECT_EQ(MirelOutput().substr(before.size()), "mirel: the connection to the X display was lost\n");
    EXPECT_EQ(SegmentsMadeBy(pid), std::vector<int>{});
}

INSTANTIATE_TEST_SUITE_P(Managers, SceneTest, ::testing::Values(Manager::kNone, Manager::kOpenbox), ManagerName);

// After maximising, and again after restoring, a finger leaves its dot where it
// touches: the window's idea of where its client area is follows the frame.
TEST_F(OpenboxScene, TouchLandsUnderTheFingerAfterMaximiseAndRestore) {
    const int normalWidth = m_server.GeometryOf(m_main).width;
    m_server.Maximise(m_main);
    ASSERT_TRUE(WaitUntil([&] { return m_server.GeometryOf(m_main).width > 1000; }, milliseconds(10000)))
        << "openbox did not maximise the window";
    ASSERT_TRUE(WaitFirstLine(kHintFirstLine));
    const Point far{900, 600};
    // The hint and the black of the bare screen were there before: the far point turns
    // white only once the program has drawn its maximised window.
    ASSERT_TRUE(WaitPixel(far, kWhite)) << "the maximised window was not drawn out to the far point";
    Tap(far);
    EXPECT_TRUE(WaitPixel(far, kBlack)) << "maximised: the dot is not under the finger";

    m_server.Maximise(m_main, false);
    ASSERT_TRUE(WaitUntil([&] { return m_server.GeometryOf(m_main).width == normalWidth; }, milliseconds(10000)))
        << "openbox did not restore the window";
    const Point near = Screen({400, 250});
    Tap(near);
    EXPECT_TRUE(WaitPixel(near, kBlack)) << "restored: the dot is not under the finger";
}

// openbox moves the window when its title bar is dragged, and minimises and restores it:
// each time the program follows where its client area is, so a finger's dot lands
// under the finger and the window is drawn, not an icon on black.
TEST_F(OpenboxScene, TouchLandsUnderTheFingerAfterADragAndAMinimise) {
    const auto expectDotUnderFinger = [&](Point client, const char* when) {
        const Point dot = Screen(client);
        Tap(dot);
        EXPECT_TRUE(WaitPixel(dot, kBlack)) << when << ": the dot is not under the finger";
        const Point beside = Screen({client.x + 40, client.y});
        EXPECT_EQ(Hex(m_server.Shoot().At(beside.x, beside.y)), Hex(kWhite)) << when << ": not drawn as it is";
    };
    const Point before = Origin();
    const long titleBar = m_server.FrameExtents(m_main)[2];
    ASSERT_GT(titleBar, 0) << "openbox gave the window no title bar";
    const Point grab{before.x + 200, before.y - static_cast<int>(titleBar) / 2};
    std::vector<std::string> drag{"xdotool",   "mousemove", std::to_string(grab.x), std::to_string(grab.y),
                                  "mousedown", "1"};
    for (int step = 1; step <= 4; ++step) {
        for (const std::string& word : {std::string("sleep"), std::string("0.05"), std::string("mousemove"),
                                        std::to_string(grab.x + 30 * step), std::to_string(grab.y + 25 * step)}) {
            drag.push_back(word);
        }
    }
    for (const char* word : {"sleep", "0.05", "mouseup", "1"}) {
        drag.emplace_back(word);
    }
    int status = 0;
    const std::string out = m_server.Run(drag, &status);
    ASSERT_EQ(status, 0) << out;
    ASSERT_TRUE(
        WaitUntil([&] { return Origin().x == before.x + 120 && Origin().y == before.y + 100; }, milliseconds(10000)))
        << "openbox did not move the window: its client area is at " << Origin().x << "," << Origin().y;
    expectDotUnderFinger({300, 200}, "dragged");

    (void)m_server.Run({"xdotool", "windowminimize", std::to_string(m_main)}, &status);
    ASSERT_EQ(status, 0);
    ASSERT_TRUE(WaitWindow("Mirel", false)) << "openbox did not minimise the window";
    (void)m_server.Run({"xdotool", "windowactivate", std::to_string(m_main)}, &status);
    ASSERT_TRUE(WaitWindow("Mirel", true)) << "openbox did not restore the window";
    // openbox shows the window at once and then grows its frame back out of the place
    // it shrank into: the scene goes on once the window is where it was.
    ASSERT_TRUE(
        WaitUntil([&] { return Origin().x == before.x + 120 && Origin().y == before.y + 100; }, milliseconds(10000)))
        << "the window came back at " << Origin().x << "," << Origin().y;
    expectDotUnderFinger({400, 250}, "restored");
}

}  // namespace
}  // namespace realx
