// Core's windows on the X11 driver: a top-level window made with CreateWindowExW shows
// up on the X server with its title, RegisterTouchWindow asks for XI touch events on
// it, presented pixels reach the screen, and keys typed with XTest come back as
// WM_KEYDOWN/WM_CHAR.
#include <windows.h>

#include <gtest/gtest.h>

#include "x_server.h"
#include "x11/x11_connection.h"
#include "x11/x11_driver.h"

#include <X11/extensions/XTest.h>

#include <chrono>
#include <cstring>
#include <string>
#include <vector>

namespace {

std::vector<MSG> g_messages;

LRESULT CALLBACK RecordingProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_KEYDOWN || msg == WM_CHAR || msg == WM_LBUTTONDOWN) {
        g_messages.push_back(MSG{hwnd, msg, wParam, lParam, 0, {}});
    }
    if (msg == WM_ERASEBKGND) {
        // A known colour to find on the screen.
        RECT rc{};
        GetClientRect(hwnd, &rc);
        HBRUSH brush = CreateSolidBrush(RGB(0x12, 0x34, 0x56));
        FillRect(reinterpret_cast<HDC>(wParam), &rc, brush);
        DeleteObject(brush);
        return 1;
    }
    return DefWindowProcW(hwnd, msg, wParam, lParam);
}

class X11CoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string why;
        const std::string display = mirel_test::AcquireXServer(why);
        if (display.empty()) {
            GTEST_SKIP() << why;
        }
        ASSERT_TRUE(winapi::x11::OpenDriver(display.c_str()));
        winapi::SetDriver(&winapi::x11::X11Driver());
        static const ATOM atom = [] {
            WNDCLASSW wc{};
            wc.lpfnWndProc = RecordingProc;
            wc.lpszClassName = u"MirelX11CoreTest";
            return RegisterClassW(&wc);
        }();
        ASSERT_NE(atom, 0);
        g_messages.clear();
        m_dpy = winapi::x11::DriverConnection().Dpy();
    }
    void TearDown() override {
        if (m_hwnd != nullptr && IsWindow(m_hwnd)) {
            DestroyWindow(m_hwnd);
        }
        Pump(50);
        winapi::SetDriver(nullptr);
        winapi::x11::CloseDriver();
    }

    // Runs the message loop for a while.
    static void Pump(int ms) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
        MSG msg{};
        while (std::chrono::steady_clock::now() < end) {
            while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
                TranslateMessage(&msg);
                DispatchMessageW(&msg);
            }
            MsgWaitForInputShort();
        }
    }
    static void MsgWaitForInputShort() {
        const winapi::Driver* d = winapi::CurrentDriver();
        (void)d->waitEvents(10);
    }

    // The X window whose _NET_WM_NAME is `title`.
    Window FindByTitle(const std::string& title) {
        Window root = DefaultRootWindow(m_dpy), parent = 0, *children = nullptr;
        unsigned count = 0;
        Window found = 0;
        if (!XQueryTree(m_dpy, root, &root, &parent, &children, &count)) {
            return 0;
        }
        const Atom netName = XInternAtom(m_dpy, "_NET_WM_NAME", False);
        for (unsigned i = 0; i < count && found == 0; ++i) {
            Atom type = 0;
            int format = 0;
            unsigned long n = 0, after = 0;
            unsigned char* data = nullptr;
            if (XGetWindowProperty(m_dpy, children[i], netName, 0, 256, False, AnyPropertyType, &type, &format, &n,
                                   &after, &data) == Success && data != nullptr) {
                if (std::string(reinterpret_cast<char*>(data), n) == title) {
                    found = children[i];
                }
                XFree(data);
            }
        }
        XFree(children);
        return found;
    }

    HWND CreateTop(const char16_t* title) {
        m_hwnd = CreateWindowExW(0, u"MirelX11CoreTest", title, WS_OVERLAPPEDWINDOW | WS_VISIBLE, 60, 40, 240, 160,
                                 nullptr, nullptr, nullptr, nullptr);
        return m_hwnd;
    }

    Display* m_dpy = nullptr;
    HWND m_hwnd = nullptr;
};

TEST_F(X11CoreTest, TopLevelWindowAppearsWithItsTitleAndTouchSelection) {
    ASSERT_NE(CreateTop(u"Mirel 核心"), nullptr);
    Pump(200);
    const Window xid = FindByTitle("Mirel 核心");
    ASSERT_NE(xid, 0u) << "no X window carries the title";

    if (!winapi::x11::DriverConnection().HasTouch()) {
        GTEST_SKIP() << "the X server has no XInput 2.2";
    }
    // Touch events are selected from the start and stay whatever the registration
    // says: core decides what a contact means for a window that is not registered.
    const auto selected = [&] {
        int count = 0;
        XIEventMask* masks = XIGetSelectedEvents(m_dpy, xid, &count);
        const bool touch = count == 1 && masks != nullptr && XIMaskIsSet(masks[0].mask, XI_TouchBegin);
        if (masks != nullptr) {
            XFree(masks);
        }
        return touch;
    };
    EXPECT_TRUE(selected());
    ASSERT_TRUE(RegisterTouchWindow(m_hwnd, 0));
    EXPECT_TRUE(selected());
    ASSERT_TRUE(UnregisterTouchWindow(m_hwnd));
    EXPECT_TRUE(selected());
}

TEST_F(X11CoreTest, PaintedPixelsReachTheScreen) {
    ASSERT_NE(CreateTop(u"Mirel paint"), nullptr);
    Pump(300);
    const Window xid = FindByTitle("Mirel paint");
    ASSERT_NE(xid, 0u);
    XImage* image = XGetImage(m_dpy, xid, 100, 80, 1, 1, AllPlanes, ZPixmap);
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(XGetPixel(image, 0, 0) & 0xFFFFFF, 0x123456u);
    XDestroyImage(image);
}

TEST_F(X11CoreTest, TypedKeysArriveAsKeyDownAndChar) {
    int ev = 0, err = 0, major = 0, minor = 0;
    if (!XTestQueryExtension(m_dpy, &ev, &err, &major, &minor)) {
        GTEST_SKIP() << "the X server has no XTest";
    }
    ASSERT_NE(CreateTop(u"Mirel keys"), nullptr);
    Pump(200);
    const Window xid = FindByTitle("Mirel keys");
    ASSERT_NE(xid, 0u);
    XSetInputFocus(m_dpy, xid, RevertToParent, CurrentTime);
    const KeyCode q = XKeysymToKeycode(m_dpy, XK_q);
    XTestFakeKeyEvent(m_dpy, q, True, CurrentTime);
    XTestFakeKeyEvent(m_dpy, q, False, CurrentTime);
    XSync(m_dpy, False);
    Pump(300);
    bool keyDown = false;
    bool character = false;
    for (const MSG& m : g_messages) {
        keyDown |= m.message == WM_KEYDOWN && m.wParam == 'Q';
        character |= m.message == WM_CHAR && m.wParam == 'q';
    }
    EXPECT_TRUE(keyDown);
    EXPECT_TRUE(character);
}

}  // namespace
