// The user library's windows on the X11 driver: a top-level window made with
// CreateWindowExW shows up on the X server with its title, RegisterTouchWindow asks for XI
// touch events on it, presented pixels reach the screen, and keys typed with XTest come
// back as WM_KEYDOWN/WM_CHAR, touch events the server sends reach the window as the
// user library makes them, and what another client forges does not move or minimise
// the window.
#include <windows.h>

#include <gtest/gtest.h>

#include "x11/x11_driver.h"
#include "x11/x11_event_reader.h"
#include "x11_driver_fixture.h"
#include "x_server.h"
#include "xi_test_events.h"

// Xlib itself, after the driver's headers, which keep its macros out of their names.
#include "synthetic_configure.h"

#include <X11/extensions/XTest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

std::vector<MSG> g_messages;
std::vector<TOUCHINPUT> g_touches;
COLORREF g_background = RGB(0x12, 0x34, 0x56);

LRESULT CALLBACK RecordingProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_TOUCH) {
        std::vector<TOUCHINPUT> records(LOWORD(wParam));
        if (GetTouchInputInfo(reinterpret_cast<HTOUCHINPUT>(lParam), LOWORD(wParam), records.data(),
                              sizeof(TOUCHINPUT))) {
            g_touches.insert(g_touches.end(), records.begin(), records.end());
        }
        CloseTouchInputHandle(reinterpret_cast<HTOUCHINPUT>(lParam));
        return 0;
    }
    if (msg == WM_KEYDOWN || msg == WM_CHAR || msg == WM_LBUTTONDOWN) {
        g_messages.push_back(MSG{hwnd, msg, wParam, lParam, 0, {}});
    }
    if (msg == WM_ERASEBKGND) {
        // A known colour to find on the screen.
        RECT rc{};
        GetClientRect(hwnd, &rc);
        HBRUSH brush = CreateSolidBrush(g_background);
        FillRect(reinterpret_cast<HDC>(wParam), &rc, brush);
        DeleteObject(brush);
        return 1;
    }
    return DefWindowProcW(hwnd, msg, wParam, lParam);
}

class X11UserTest : public x11_test::X11DriverTest {
protected:
    void SetUp() override {
        std::string why;
        const std::string display = mirel_test::AcquireXServer(why);
        if (display.empty()) {
            GTEST_SKIP() << why;
        }
        ASSERT_NO_FATAL_FAILURE(OpenDriverFor(display, u"MirelX11UserTest", RecordingProc));
        g_messages.clear();
        g_touches.clear();
        g_background = RGB(0x12, 0x34, 0x56);
    }

    // The screen pixel of the X window at a point of it, 0x00RRGGBB.
    unsigned long PixelOf(Window xid, int x, int y) {
        XImage* image = XGetImage(m_dpy, xid, x, y, 1, 1, AllPlanes, ZPixmap);
        if (image == nullptr) {
            return ~0UL;
        }
        const unsigned long pixel = XGetPixel(image, 0, 0) & 0xFFFFFF;
        XDestroyImage(image);
        return pixel;
    }

    HWND CreateTop(const char16_t* title) {
        m_hwnd = CreateWindowExW(0, u"MirelX11UserTest", title, WS_OVERLAPPEDWINDOW | WS_VISIBLE, 60, 40, 240, 160,
                                 nullptr, nullptr, nullptr, nullptr);
        return m_hwnd;
    }
};

TEST_F(X11UserTest, TopLevelWindowAppearsWithItsTitleAndTouchSelection) {
    ASSERT_NE(CreateTop(u"Mirel 核心"), nullptr);
    Pump(200);
    const Window xid = FindByTitle("Mirel 核心");
    ASSERT_NE(xid, 0u) << "no X window carries the title";

    if (!winapi::x11::DriverConnection().HasTouch()) {
        GTEST_SKIP() << "the X server has no XInput 2.2";
    }
    // Touch events are selected from the start and stay whatever the registration says: the
    // user library decides what a contact means for a window that is not registered.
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

TEST_F(X11UserTest, PaintedPixelsReachTheScreen) {
    ASSERT_NE(CreateTop(u"Mirel paint"), nullptr);
    Pump(300);
    const Window xid = FindByTitle("Mirel paint");
    ASSERT_NE(xid, 0u);
    EXPECT_EQ(PixelOf(xid, 100, 80), 0x123456u);
}

// Another client sends the window a synthetic ConfigureNotify that places it elsewhere
// at its real size, and writes the window manager's "minimised" on it. The window stays
// where the server has it, so that a touch at a screen point lands on what is drawn
// there, and it is not minimised: it still paints as before.
TEST_F(X11UserTest, WhatAnotherClientForgesNeitherMovesNorMinimisesTheWindow) {
    ASSERT_NE(CreateTop(u"Mirel forged"), nullptr);
    Pump(300);
    const Window xid = FindByTitle("Mirel forged");
    ASSERT_NE(xid, 0u);
    Display* other = XOpenDisplay(DisplayString(m_dpy));
    ASSERT_NE(other, nullptr);
    XWindowAttributes attributes{};
    XGetWindowAttributes(other, xid, &attributes);
    x11_test::SendSyntheticConfigure(other, xid, 500, 300, attributes.width, attributes.height);
    const Atom hidden = XInternAtom(other, "_NET_WM_STATE_HIDDEN", False);
    XChangeProperty(other, xid, XInternAtom(other, "_NET_WM_STATE", False), XA_ATOM, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(&hidden), 1);
    const Atom wmState = XInternAtom(other, "WM_STATE", False);
    const long iconic[2] = {IconicState, 0};
    XChangeProperty(other, xid, wmState, wmState, 32, PropModeReplace, reinterpret_cast<const unsigned char*>(iconic),
                    2);
    XSync(other, False);
    XCloseDisplay(other);
    Pump(300);

    EXPECT_FALSE(IsIconic(m_hwnd));
    Window child = 0;
    int x = 0, y = 0;
    XTranslateCoordinates(m_dpy, xid, DefaultRootWindow(m_dpy), 0, 0, &x, &y, &child);
    POINT origin{0, 0};
    ClientToScreen(m_hwnd, &origin);
    EXPECT_EQ(origin.x, x);
    EXPECT_EQ(origin.y, y);
    EXPECT_EQ(WindowFromPoint(POINT{x + 10, y + 10}), m_hwnd) << "a touch there would miss the window";
    g_background = RGB(0x65, 0x43, 0x21);
    RedrawWindow(m_hwnd, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
    EXPECT_TRUE(PumpUntil([&] { return PixelOf(xid, 100, 80) == 0x654321u; }, 1000))
        << "the window no longer paints: #" << std::hex << PixelOf(xid, 100, 80);
}

TEST_F(X11UserTest, TypedKeysArriveAsKeyDownAndChar) {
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

// Another client's grab takes a touch of a report in which a second touch moved: the
// server's TouchEnd of the taken touch carries the other touch's coordinates. The
// window gets the lift where the taken contact was last reported.
TEST_F(X11UserTest, ATouchTakenByAGrabLiftsWhereItWasLastReported) {
    ASSERT_NE(CreateTop(u"Mirel taken"), nullptr);
    Pump(200);
    const Window xid = FindByTitle("Mirel taken");
    ASSERT_NE(xid, 0u);
    if (!winapi::x11::DriverConnection().HasTouch()) {
        GTEST_SKIP() << "the X server has no XInput 2.2";
    }
    ASSERT_TRUE(RegisterTouchWindow(m_hwnd, 0));
    POINT origin{0, 0};
    ClientToScreen(m_hwnd, &origin);
    const auto feed = [&](int evtype, int touch, int x, int y, int flags, Time time) {
        XIDeviceEvent e = x11_test::MakeXiEvent(evtype, touch, origin.x + x, origin.y + y, flags, 9, time);
        e.event = xid;
        e.event_x = x;
        e.event_y = y;
        winapi::x11::DriverEventReader().OnXiEvent(evtype, &e);
    };
    feed(XI_TouchBegin, 1, 40, 60, XITouchEmulatingPointer, 1000);
    feed(XI_TouchUpdate, 1, 50, 60, XITouchEmulatingPointer, 1010);
    feed(XI_TouchBegin, 2, 140, 30, 0, 1010);
    feed(XI_TouchEnd, 2, 50, 60, 0, 1020);  // taken: at touch 1's coordinates
    feed(XI_TouchEnd, 1, 50, 60, XITouchEmulatingPointer, 1030);
    ASSERT_TRUE(PumpUntil([] { return g_touches.size() >= 5; }));
    const auto lift = std::find_if(g_touches.begin(), g_touches.end(),
                                   [](const TOUCHINPUT& r) { return r.dwID == 2 && (r.dwFlags & TOUCHEVENTF_UP); });
    ASSERT_NE(lift, g_touches.end());
    EXPECT_EQ(lift->x, (origin.x + 140) * 100);
    EXPECT_EQ(lift->y, (origin.y + 30) * 100);
}

}  // namespace
