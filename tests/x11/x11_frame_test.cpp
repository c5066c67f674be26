// The user library's top-level windows under a real window manager (openbox on an Xvfb of
// the test's own): the position a program asks for is the frame's, GetWindowRect is the
// frame's rectangle, and client coordinates stay right when the frame changes: moved by
// the program or dragged by its title bar, maximised, minimised and restored.
#include <windows.h>

#include <gtest/gtest.h>

#include "x11_driver_fixture.h"

#include <X11/extensions/XTest.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <memory>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace {

pid_t Spawn(const std::vector<std::string>& args, int keepFd = -1) {
    std::vector<char*> argv;
    for (const auto& a : args) {
        argv.push_back(const_cast<char*>(a.c_str()));
    }
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    (void)keepFd;  // inherited: the pipe is not close-on-exec
    pid_t pid = 0;
    const int rc = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    return rc == 0 ? pid : 0;
}

void Stop(pid_t& pid) {
    if (pid > 0) {
        kill(pid, SIGTERM);
        waitpid(pid, nullptr, 0);
        pid = 0;
    }
}

// An Xvfb on a display number it chooses itself, and openbox managing it unless the
// test plays the window manager itself.
class ManagedServer {
public:
    bool Start(std::string& why, bool withOpenbox = true) {
        int fds[2] = {-1, -1};
        if (pipe(fds) != 0) {
            why = "no pipe";
            return false;
        }
        m_xvfb = Spawn({"Xvfb", "-displayfd", std::to_string(fds[1]), "-screen", "0", "1024x768x24", "-nolisten", "tcp",
                        "-noreset"},
                       fds[1]);
        close(fds[1]);
        if (m_xvfb == 0) {
            close(fds[0]);
            why = "Xvfb cannot be started";
            return false;
        }
        std::string number;
        pollfd pfd{fds[0], POLLIN, 0};
        char c = 0;
        while (poll(&pfd, 1, 10000) > 0 && read(fds[0], &c, 1) == 1 && c != '\n') {
            number += c;
        }
        close(fds[0]);
        if (number.empty()) {
            why = "Xvfb did not say its display";
            return false;
        }
        m_display = ":" + number;
        m_keepAlive = XOpenDisplay(m_display.c_str());
        if (m_keepAlive == nullptr) {
            why = "Xvfb does not answer";
            return false;
        }
        if (!withOpenbox) {
            return true;
        }
        char dir[] = "/tmp/mirel-frame-test-XXXXXX";
        if (mkdtemp(dir) == nullptr) {
            why = "no folder for openbox's start";
            return false;
        }
        m_dir = dir;
        // openbox runs its --startup command once it has taken the screen and managed
        // what was there, just before it handles events: a window mapped after that is
        // framed like any other. Owning WM_S0 comes earlier, and on a loaded machine a
        // window mapped in between was shown without a frame.
        const std::string ready = m_dir + "/ready";
        const std::string env = "DISPLAY=" + m_display;
        m_wm = Spawn({"env", env, "openbox", "--sm-disable", "--startup", "touch " + ready});
        for (int i = 0; i < 800 && m_wm != 0; ++i) {
            if (access(ready.c_str(), F_OK) == 0) {
                return true;
            }
            if (waitpid(m_wm, nullptr, WNOHANG) == m_wm) {
                m_wm = 0;
                break;
            }
            usleep(25 * 1000);
        }
        why = "openbox cannot be started (is it installed?)";
        return false;
    }
    ~ManagedServer() {
        Stop(m_wm);
        if (m_keepAlive != nullptr) {
            XCloseDisplay(m_keepAlive);
        }
        Stop(m_xvfb);
        if (!m_dir.empty()) {
            (void)unlink((m_dir + "/ready").c_str());
            (void)rmdir(m_dir.c_str());
        }
    }
    [[nodiscard]] const std::string& Name() const { return m_display; }

private:
    pid_t m_xvfb = 0;
    pid_t m_wm = 0;
    Display* m_keepAlive = nullptr;
    std::string m_display;
    std::string m_dir;
};

ManagedServer* g_server = nullptr;
std::string g_why;

class X11FrameTest : public x11_test::X11DriverTest {
protected:
    static void SetUpTestSuite() {
        g_server = new ManagedServer;
        if (!g_server->Start(g_why)) {
            delete g_server;
            g_server = nullptr;
        }
    }
    static void TearDownTestSuite() {
        delete g_server;
        g_server = nullptr;
    }
    void SetUp() override {
        if (g_server == nullptr) {
            GTEST_SKIP() << g_why;
        }
        ASSERT_NO_FATAL_FAILURE(OpenDriverFor(g_server->Name(), u"MirelX11FrameTest", DefWindowProcW));
    }

    // The X window that holds the client: the window manager's frame (a child of the
    // root) and our own window inside it.
    struct XPlacement {
        RECT frame{};
        POINT client{};
    };
    XPlacement Placement(Window client) {
        XPlacement p;
        Window root = 0, parent = 0, *children = nullptr;
        unsigned count = 0;
        Window top = client;
        // Climb to the child of the root.
        for (;;) {
            if (!XQueryTree(m_dpy, top, &root, &parent, &children, &count)) {
                break;
            }
            if (children != nullptr) {
                XFree(children);
            }
            if (parent == root || parent == 0) {
                break;
            }
            top = parent;
        }
        int x = 0, y = 0;
        unsigned w = 0, h = 0, border = 0, depth = 0;
        Window r = 0;
        XGetGeometry(m_dpy, top, &r, &x, &y, &w, &h, &border, &depth);
        p.frame = RECT{x, y, x + static_cast<int>(w + 2 * border), y + static_cast<int>(h + 2 * border)};
        Window child = 0;
        int cx = 0, cy = 0;
        XTranslateCoordinates(m_dpy, client, root, 0, 0, &cx, &cy, &child);
        p.client = POINT{cx, cy};
        return p;
    }

    // Creates the window at (x, y) and waits until the window manager has framed it.
    Window CreateFramed(int x, int y) {
        m_hwnd = CreateWindowExW(0, u"MirelX11FrameTest", u"Mirel frame", WS_OVERLAPPEDWINDOW | WS_VISIBLE, x, y, 300,
                                 200, nullptr, nullptr, nullptr, nullptr);
        EXPECT_NE(m_hwnd, nullptr);
        Window xid = 0;
        const bool framed = PumpUntil([&] {
            xid = xid != 0 ? xid : FindByTitle("Mirel frame");
            RECT wr{};
            RECT cr{};
            GetWindowRect(m_hwnd, &wr);
            GetClientRect(m_hwnd, &cr);
            return xid != 0 && wr.bottom - wr.top > cr.bottom && Agrees(xid);
        });
        EXPECT_TRUE(framed) << "the window manager did not frame the window";
        return xid;
    }

    // Whether the user library's window rectangle and client origin are where the X server
    // has the frame and the client.
    bool Agrees(Window xid) {
        const XPlacement x = Placement(xid);
        RECT wr{};
        POINT origin{0, 0};
        return GetWindowRect(m_hwnd, &wr) && ClientToScreen(m_hwnd, &origin) && EqualRect(&wr, &x.frame) &&
               origin.x == x.client.x && origin.y == x.client.y;
    }

    // What the user library says agrees with where the X server has the frame and the client.
    void ExpectAgrees(Window xid, const char* when) {
        const XPlacement x = Placement(xid);
        RECT wr{};
        ASSERT_TRUE(GetWindowRect(m_hwnd, &wr));
        EXPECT_EQ(wr.left, x.frame.left) << when;
        EXPECT_EQ(wr.top, x.frame.top) << when;
        EXPECT_EQ(wr.right, x.frame.right) << when;
        EXPECT_EQ(wr.bottom, x.frame.bottom) << when;
        POINT origin{0, 0};
        ASSERT_TRUE(ClientToScreen(m_hwnd, &origin));
        EXPECT_EQ(origin.x, x.client.x) << when;
        EXPECT_EQ(origin.y, x.client.y) << when;
        POINT p{x.client.x + 7, x.client.y + 9};
        ASSERT_TRUE(ScreenToClient(m_hwnd, &p));
        EXPECT_EQ(p.x, 7) << when;
        EXPECT_EQ(p.y, 9) << when;
    }

    // Whether the server shows the window (it and every ancestor mapped).
    bool Viewable(Window xid) {
        XWindowAttributes attributes{};
        return XGetWindowAttributes(m_dpy, xid, &attributes) != 0 && attributes.map_state == IsViewable;
    }
};

TEST_F(X11FrameTest, AWindowAtTheOriginHasItsTitleBarOnTheScreen) {
    const Window xid = CreateFramed(0, 0);
    ASSERT_NE(xid, 0u);
    const XPlacement x = Placement(xid);
    EXPECT_EQ(x.frame.left, 0);
    EXPECT_EQ(x.frame.top, 0);
    EXPECT_GT(x.client.y, 0) << "the title bar lies between the frame's top and the client";
    ExpectAgrees(xid, "placed");
}

TEST_F(X11FrameTest, MoveWindowNamesTheFramePositionAndKeepsTheSize) {
    const Window xid = CreateFramed(0, 0);
    ASSERT_NE(xid, 0u);
    RECT before{};
    GetWindowRect(m_hwnd, &before);
    RECT client{};
    GetClientRect(m_hwnd, &client);
    ASSERT_TRUE(MoveWindow(m_hwnd, 100, 50, before.right - before.left, before.bottom - before.top, TRUE));
    ASSERT_TRUE(PumpUntil([&] { return Placement(xid).frame.left == 100 && Placement(xid).frame.top == 50; }))
        << "the frame is at " << Placement(xid).frame.left << "," << Placement(xid).frame.top;
    PumpUntil([] { return false; }, 100);
    RECT after{};
    GetClientRect(m_hwnd, &after);
    EXPECT_EQ(after.right, client.right);
    EXPECT_EQ(after.bottom, client.bottom);
    ExpectAgrees(xid, "moved");
}

TEST_F(X11FrameTest, ClientCoordinatesFollowMaximiseAndRestore) {
    const Window xid = CreateFramed(40, 30);
    ASSERT_NE(xid, 0u);
    ExpectAgrees(xid, "placed");
    const XPlacement placed = Placement(xid);
    ShowWindow(m_hwnd, SW_MAXIMIZE);
    ASSERT_TRUE(PumpUntil([&] { return Placement(xid).client.x != placed.client.x && Agrees(xid); }))
        << "the window manager did not maximise the window";
    EXPECT_TRUE(IsZoomed(m_hwnd));
    ExpectAgrees(xid, "maximised");
    ShowWindow(m_hwnd, SW_RESTORE);
    ASSERT_TRUE(PumpUntil([&] { return Placement(xid).client.x == placed.client.x && Agrees(xid); }))
        << "restored to " << Placement(xid).client.x << "," << Placement(xid).client.y << " instead of "
        << placed.client.x << "," << placed.client.y;
    // Nothing moves it afterwards.
    PumpUntil([] { return false; }, 200);
    EXPECT_EQ(Placement(xid).frame.left, placed.frame.left);
    EXPECT_EQ(Placement(xid).frame.top, placed.frame.top);
    ExpectAgrees(xid, "restored");
}

// The window manager moves its frame and tells the client with a synthetic
// ConfigureNotify; the client area follows, so a touch still lands where it is drawn.
TEST_F(X11FrameTest, DraggingTheTitleBarMovesTheClientArea) {
    int event = 0, error = 0, major = 0, minor = 0;
    if (!XTestQueryExtension(m_dpy, &event, &error, &major, &minor)) {
        GTEST_SKIP() << "the X server has no XTest";
    }
    const Window xid = CreateFramed(40, 30);
    ASSERT_NE(xid, 0u);
    // openbox is done with a new window once it has given it the focus; a press on the
    // title bar before that starts no move.
    const Atom active = XInternAtom(m_dpy, "_NET_ACTIVE_WINDOW", False);
    ASSERT_TRUE(PumpUntil([&] {
        Atom type = 0;
        int format = 0;
        unsigned long count = 0, after = 0;
        unsigned char* data = nullptr;
        Window focused = 0;
        if (XGetWindowProperty(m_dpy, DefaultRootWindow(m_dpy), active, 0, 1, False, XA_WINDOW, &type, &format, &count,
                               &after, &data) == Success &&
            data != nullptr) {
            if (count == 1) {
                focused = static_cast<Window>(*reinterpret_cast<unsigned long*>(data));
            }
            XFree(data);
        }
        return focused == xid;
    })) << "openbox did not activate the new window";
    const XPlacement placed = Placement(xid);
    ASSERT_GT(placed.client.y, placed.frame.top) << "no title bar to drag";
    // Away from the frame's buttons, in the middle of the title bar's height.
    const int grabX = placed.frame.left + 60;
    const int grabY = (placed.frame.top + placed.client.y) / 2;
    XTestFakeMotionEvent(m_dpy, -1, grabX, grabY, CurrentTime);
    XTestFakeButtonEvent(m_dpy, 1, True, CurrentTime);
    XSync(m_dpy, False);
    Pump(100);
    for (int step = 1; step <= 10; ++step) {
        XTestFakeMotionEvent(m_dpy, -1, grabX + step * 15, grabY + step * 10, CurrentTime);
        XSync(m_dpy, False);
        Pump(20);
    }
    XTestFakeButtonEvent(m_dpy, 1, False, CurrentTime);
    XSync(m_dpy, False);
    ASSERT_TRUE(PumpUntil([&] { return Placement(xid).frame.left == placed.frame.left + 150 && Agrees(xid); }))
        << "the frame is at " << Placement(xid).frame.left << "," << Placement(xid).frame.top << ", was at "
        << placed.frame.left << "," << placed.frame.top;
    EXPECT_EQ(Placement(xid).frame.top, placed.frame.top + 100);
    ExpectAgrees(xid, "dragged");
}

// Minimised, the window manager unmaps the client; restored, it maps it again where it
// was, and the window is no longer iconic.
TEST_F(X11FrameTest, MinimiseAndRestore) {
    const Window xid = CreateFramed(40, 30);
    ASSERT_NE(xid, 0u);
    const XPlacement placed = Placement(xid);
    ShowWindow(m_hwnd, SW_MINIMIZE);
    ASSERT_TRUE(PumpUntil([&] { return !Viewable(xid); })) << "the window manager did not minimise the window";
    // Settled: what came of the window manager's doing is in.
    Pump(200);
    EXPECT_TRUE(IsIconic(m_hwnd));
    ShowWindow(m_hwnd, SW_RESTORE);
    ASSERT_TRUE(PumpUntil([&] { return Viewable(xid) && !IsIconic(m_hwnd) && Agrees(xid); }))
        << "not restored: " << (Viewable(xid) ? "shown" : "not shown") << ", "
        << (IsIconic(m_hwnd) ? "iconic" : "not iconic");
    Pump(200);
    EXPECT_FALSE(IsIconic(m_hwnd));
    EXPECT_EQ(Placement(xid).frame.left, placed.frame.left);
    EXPECT_EQ(Placement(xid).frame.top, placed.frame.top);
    ExpectAgrees(xid, "restored");
}

// Another client writes a frame thickness on the window that its frame does not have:
// the window's rectangle stays the frame's, and a move still puts the frame where the
// program asks.
TEST_F(X11FrameTest, MadeUpFrameExtentsNeitherGrowNorMisplaceTheWindow) {
    const Window xid = CreateFramed(40, 30);
    ASSERT_NE(xid, 0u);
    Display* other = XOpenDisplay(DisplayString(m_dpy));
    ASSERT_NE(other, nullptr);
    const long sides[4] = {900, 800, 700, 600};  // left, right, top, bottom
    XChangeProperty(other, xid, XInternAtom(other, "_NET_FRAME_EXTENTS", False), XA_CARDINAL, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(sides), 4);
    XSync(other, False);
    XCloseDisplay(other);
    Pump(200);
    ExpectAgrees(xid, "made-up extents written");
    RECT before{};
    GetWindowRect(m_hwnd, &before);
    ASSERT_TRUE(MoveWindow(m_hwnd, 100, 50, before.right - before.left, before.bottom - before.top, TRUE));
    EXPECT_TRUE(PumpUntil([&] { return Placement(xid).frame.left == 100 && Placement(xid).frame.top == 50; }))
        << "the frame is at " << Placement(xid).frame.left << "," << Placement(xid).frame.top;
}

// A window manager of the test's own that lists _NET_REQUEST_FRAME_EXTENTS as supported
// and answers the request late, as a loaded machine's openbox was seen to: the frame
// then still counts in the outer size of a window that was never shown, which is what
// a dialog is centred by.
class SlowFrameAnswer {
public:
    explicit SlowFrameAnswer(const std::string& display, int delayMs) : m_delayMs(delayMs) {
        m_dpy = XOpenDisplay(display.c_str());
        if (m_dpy == nullptr) {
            return;
        }
        const Window root = DefaultRootWindow(m_dpy);
        m_owner = XCreateSimpleWindow(m_dpy, root, 0, 0, 1, 1, 0, 0, 0);
        XSelectInput(m_dpy, root, SubstructureNotifyMask);
        XSetSelectionOwner(m_dpy, XInternAtom(m_dpy, "WM_S0", False), m_owner, CurrentTime);
        m_request = XInternAtom(m_dpy, "_NET_REQUEST_FRAME_EXTENTS", False);
        m_extents = XInternAtom(m_dpy, "_NET_FRAME_EXTENTS", False);
        Atom supported[] = {m_request, m_extents};
        XChangeProperty(m_dpy, root, XInternAtom(m_dpy, "_NET_SUPPORTED", False), XA_ATOM, 32, PropModeReplace,
                        reinterpret_cast<unsigned char*>(supported), 2);
        XSync(m_dpy, False);
        m_thread = std::thread([this] { Run(); });
    }
    ~SlowFrameAnswer() {
        m_stop = true;
        if (m_thread.joinable()) {
            m_thread.join();
        }
        if (m_dpy != nullptr) {
            XCloseDisplay(m_dpy);
        }
    }
    [[nodiscard]] bool Running() const { return m_dpy != nullptr; }
    [[nodiscard]] int Answered() const { return m_answered; }

    static constexpr long kLeft = 3, kRight = 5, kTop = 21, kBottom = 7;

private:
    void Run() {
        pollfd pfd{ConnectionNumber(m_dpy), POLLIN, 0};
        while (!m_stop) {
            if (XPending(m_dpy) == 0) {
                (void)poll(&pfd, 1, 20);
                continue;
            }
            XEvent e{};
            XNextEvent(m_dpy, &e);
            if (e.type != ClientMessage || e.xclient.message_type != m_request) {
                continue;
            }
            usleep(static_cast<useconds_t>(m_delayMs) * 1000);
            // Counted first: whoever sees the property finds the answer counted.
            ++m_answered;
            long sides[] = {kLeft, kRight, kTop, kBottom};
            XChangeProperty(m_dpy, e.xclient.window, m_extents, XA_CARDINAL, 32, PropModeReplace,
                            reinterpret_cast<unsigned char*>(sides), 4);
            XSync(m_dpy, False);
        }
    }

    Display* m_dpy = nullptr;
    Window m_owner = 0;
    Atom m_request = 0;
    Atom m_extents = 0;
    int m_delayMs = 0;
    std::atomic<bool> m_stop{false};
    std::atomic<int> m_answered{0};
    std::thread m_thread;
};

class X11SlowWindowManagerTest : public x11_test::X11DriverTest {
protected:
    void SetUp() override {
        std::string why;
        if (!m_server.Start(why, false)) {
            GTEST_SKIP() << why;
        }
        m_wm = std::make_unique<SlowFrameAnswer>(m_server.Name(), 400);
        ASSERT_TRUE(m_wm->Running());
        ASSERT_NO_FATAL_FAILURE(OpenDriverFor(m_server.Name(), u"MirelX11SlowWmTest", DefWindowProcW));
    }
    void TearDown() override {
        X11DriverTest::TearDown();
        m_wm.reset();
    }

    ManagedServer m_server;
    std::unique_ptr<SlowFrameAnswer> m_wm;
};

TEST_F(X11SlowWindowManagerTest, ALateFrameAnswerStillCountsBeforeTheWindowIsShown) {
    m_hwnd = CreateWindowExW(0, u"MirelX11SlowWmTest", u"Mirel slow frame", WS_OVERLAPPEDWINDOW, 100, 80, 300, 200,
                             nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(m_hwnd, nullptr);
    RECT wr{};
    RECT cr{};
    ASSERT_TRUE(GetWindowRect(m_hwnd, &wr));
    ASSERT_TRUE(GetClientRect(m_hwnd, &cr));
    EXPECT_EQ(m_wm->Answered(), 1);
    EXPECT_EQ((wr.right - wr.left) - cr.right, SlowFrameAnswer::kLeft + SlowFrameAnswer::kRight);
    EXPECT_EQ((wr.bottom - wr.top) - cr.bottom, SlowFrameAnswer::kTop + SlowFrameAnswer::kBottom);
}

}  // namespace
