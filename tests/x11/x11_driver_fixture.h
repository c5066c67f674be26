// The fixture of the tests that run the user library's windows on the X11 driver: the
// driver opened on a display for it, the test's window class and window, a message loop to
// run, and a look-up of the X window that carries a title.
#pragma once

#include <windows.h>

#include <gtest/gtest.h>

#include "x11/x11_connection.h"
#include "x11/x11_driver.h"

#include <chrono>
#include <functional>
#include <string>

namespace x11_test {

class X11DriverTest : public ::testing::Test {
protected:
    // Opens the driver on `display` for the user library and registers the window class
    // `className` with `proc` (once a run: classes outlive the driver). Call it from SetUp
    // under ASSERT_NO_FATAL_FAILURE.
    void OpenDriverFor(const std::string& display, const char16_t* className, WNDPROC proc) {
        ASSERT_TRUE(winapi::x11::OpenDriver(display.c_str()));
        winapi::SetDriver(&winapi::x11::X11Driver());
        WNDCLASSW wc{};
        wc.lpfnWndProc = proc;
        wc.lpszClassName = className;
        ASSERT_TRUE(RegisterClassW(&wc) != 0 || GetLastError() == ERROR_CLASS_ALREADY_EXISTS);
        m_dpy = winapi::x11::DriverConnection().Dpy();
    }

    // The test's window goes first, and what its going sends is handled, while the
    // driver is still there to take it.
    void TearDown() override {
        if (m_hwnd != nullptr && IsWindow(m_hwnd)) {
            DestroyWindow(m_hwnd);
        }
        Pump(50);
        winapi::SetDriver(nullptr);
        winapi::x11::CloseDriver();
    }

    // Runs the message loop until `done` holds or `ms` pass; returns `done`.
    static bool PumpUntil(const std::function<bool()>& done, int ms = 3000) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
        MSG msg{};
        while (std::chrono::steady_clock::now() < end) {
            while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
                TranslateMessage(&msg);
                DispatchMessageW(&msg);
            }
            if (done()) {
                return true;
            }
            (void)winapi::CurrentDriver()->waitEvents(10);
        }
        return done();
    }

    // Runs the message loop for `ms`.
    static void Pump(int ms) {
        PumpUntil([] { return false; }, ms);
    }

    // The X window whose _NET_WM_NAME is `title`, wherever it is below the root (a
    // window manager puts it inside its frame), or 0.
    Window FindByTitle(const std::string& title) const {
        const Atom netName = XInternAtom(m_dpy, "_NET_WM_NAME", False);
        Window found = 0;
        std::function<void(Window)> walk = [&](Window w) {
            Window root = 0, parent = 0, *children = nullptr;
            unsigned count = 0;
            if (!XQueryTree(m_dpy, w, &root, &parent, &children, &count)) {
                return;
            }
            for (unsigned i = 0; i < count && found == 0; ++i) {
                Atom type = 0;
                int format = 0;
                unsigned long n = 0, after = 0;
                unsigned char* data = nullptr;
                if (XGetWindowProperty(m_dpy, children[i], netName, 0, 256, False, AnyPropertyType, &type, &format, &n,
                                       &after, &data) == Success &&
                    data != nullptr) {
                    if (std::string(reinterpret_cast<char*>(data), n) == title) {
                        found = children[i];
                    }
                    XFree(data);
                }
                if (found == 0) {
                    walk(children[i]);
                }
            }
            if (children != nullptr) {
                XFree(children);
            }
        };
        walk(DefaultRootWindow(m_dpy));
        return found;
    }

    Display* m_dpy = nullptr;
    HWND m_hwnd = nullptr;
};

}  // namespace x11_test
