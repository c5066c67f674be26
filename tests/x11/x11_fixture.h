// The fixture of the X11 driver tests on a real X server (Xvfb when there is no
// $DISPLAY): a connection, the driver's window map and event reader, and helpers to
// read properties and wait for driver events.
#pragma once

#include "x11/x11_connection.h"
#include "x11/x11_event_reader.h"
#include "x11/x11_window.h"
#include "x_server.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace x11_test {

using namespace winapi;
using namespace winapi::x11;

// Whether `e` is a press (`down`) or a release of a button.
inline bool IsButton(const DriverEvent& e, bool down) {
    const auto* b = e.As<ButtonEvent>();
    return b != nullptr && b->down == down;
}

class X11WindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string why;
        m_display = mirel_test::AcquireXServer(why);
        if (m_display.empty()) {
            GTEST_SKIP() << why;
        }
        ASSERT_TRUE(m_conn.Open(m_display.c_str()));
        m_reader = std::make_unique<X11EventReader>(m_conn, m_windows);
    }
    void TearDown() override {
        if (m_reader) {
            for (auto& [xid, w] : m_windows) {
                m_reader->WindowDestroyed(xid);
            }
        }
        m_windows.clear();
        m_reader.reset();
    }

    static DriverWindowParams MainDialog() {
        DriverWindowParams p;
        p.x = 40;
        p.y = 30;
        p.width = 320;
        p.height = 200;
        p.title = "Mirel";
        p.resizable = true;
        p.hasMaximize = true;
        p.hasMinimize = false;
        return p;
    }

    X11Window& Create(const DriverWindowParams& params) {
        auto window = std::make_unique<X11Window>(m_conn, params);
        EXPECT_TRUE(window->IsValid());
        const Window xid = window->Xid();
        auto& ref = *window;
        m_windows.emplace(xid, std::move(window));
        m_reader->WindowCreated(xid);
        XSync(m_conn.Dpy(), False);
        return ref;
    }

    // Reads driver events until `match` accepts one or two seconds pass.
    bool WaitFor(const std::function<bool(const DriverEvent&)>& match, DriverEvent* found = nullptr) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(2);
        while (std::chrono::steady_clock::now() < end) {
            if (!m_reader->Wait(50)) {
                continue;
            }
            DriverEvent e;
            while (m_reader->Next(e)) {
                if (match(e)) {
                    if (found != nullptr) {
                        *found = e;
                    }
                    return true;
                }
            }
        }
        return false;
    }

    // Runs `send` on the connection of another client, as a window manager or a hostile
    // client would, then syncs and closes it.
    void FromAnotherClient(const std::function<void(Display*)>& send) {
        Display* other = XOpenDisplay(m_display.c_str());
        ASSERT_NE(other, nullptr);
        send(other);
        XSync(other, False);
        XCloseDisplay(other);
    }

    void MapAndWait(X11Window& w) {
        w.Show(true);
        ASSERT_TRUE(WaitFor([&](const DriverEvent& e) {
            const auto* m = e.As<MapStateEvent>();
            return m != nullptr && e.window == w.Xid() && m->state == DriverMapState::Normal;
        }));
    }

    std::vector<unsigned char> Property(Window w, const char* name, Atom* typeOut = nullptr, int* formatOut = nullptr,
                                        unsigned long* countOut = nullptr) {
        Atom prop = XInternAtom(m_conn.Dpy(), name, False);
        Atom type = 0;
        int format = 0;
        unsigned long count = 0, after = 0;
        unsigned char* data = nullptr;
        std::vector<unsigned char> out;
        if (XGetWindowProperty(m_conn.Dpy(), w, prop, 0, 1 << 20, False, AnyPropertyType, &type, &format, &count,
                               &after, &data) == Success &&
            data != nullptr) {
            const std::size_t unit = format == 32 ? sizeof(long) : static_cast<std::size_t>(format / 8);
            out.assign(data, data + count * unit);
            XFree(data);
        }
        if (typeOut) {
            *typeOut = type;
        }
        if (formatOut) {
            *formatOut = format;
        }
        if (countOut) {
            *countOut = count;
        }
        return out;
    }

    std::vector<long> Longs(Window w, const char* name) {
        unsigned long count = 0;
        const auto bytes = Property(w, name, nullptr, nullptr, &count);
        std::vector<long> out(count);
        if (count != 0) {
            std::memcpy(out.data(), bytes.data(), count * sizeof(long));
        }
        return out;
    }

    std::string m_display;
    X11Connection m_conn;
    WindowMap m_windows;
    std::unique_ptr<X11EventReader> m_reader;
};

}  // namespace x11_test
