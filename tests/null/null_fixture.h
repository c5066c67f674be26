// A fixture with a visible top-level window (at 100,100, 300×200) holding two children,
// on a fresh null driver.
#pragma once

#include <windows.h>

#include <gtest/gtest.h>

#include "msg_log.h"
#include "null/null_driver.h"
#include "user/driver.h"
#include "win_test_env.h"

namespace nulltest {

// Each test gets a freshly reset environment with no message override. The top-level window sits
// at screen 100,100 and is 300×200. Its children "a" (id 1) at 10,10 and "b" (id 2) at 100,10 are
// each 50×30. All three use the logging class, so the tests can inspect what they received.
class NullFixture : public ::testing::Test {
protected:
    void SetUp() override {
        wintest::ResetEnvironment();
        // Clears any override a previous test left, so its handler cannot run on this test's
        // windows.
        wintest::SetOverride(nullptr);
        m_top = CreateWindowExW(0, wintest::LogClass(), TEXT("top"), WS_POPUP | WS_VISIBLE | WS_CAPTION, 100, 100, 300,
                                200, nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
        m_a = CreateWindowExW(0, wintest::LogClass(), TEXT("a"), WS_CHILD | WS_VISIBLE, 10, 10, 50, 30, m_top,
                              reinterpret_cast<HMENU>(1), GetModuleHandleW(nullptr), nullptr);
        m_b = CreateWindowExW(0, wintest::LogClass(), TEXT("b"), WS_CHILD | WS_VISIBLE, 100, 10, 50, 30, m_top,
                              reinterpret_cast<HMENU>(2), GetModuleHandleW(nullptr), nullptr);
        // Creation queues its own activation and painting. Draining and then clearing the log
        // leaves only what the test itself causes.
        wintest::DrainMessages();
        wintest::Log().clear();
    }
    void TearDown() override {
        // The override is dropped before the reset, so no handler that captured a test's locals by
        // reference runs while the environment is torn down.
        wintest::SetOverride(nullptr);
        wintest::ResetEnvironment();
    }
    // The null driver's window of m_top.
    winapi::DriverWindow TopDriverWindow() { return winapi::null::WindowAt(101, 101); }
    // Messages with lParam for one window.
    std::vector<wintest::Logged> Of(HWND h, UINT msg) {
        // Keeps the matching entries in the order they were logged, so callers can index the first
        // or last one.
        std::vector<wintest::Logged> out;
        for (const auto& l : wintest::Log()) {
            if (l.hwnd == h && l.msg == msg) {
                out.push_back(l);
            }
        }
        return out;
    }
    // Set by SetUp. TearDown never destroys them itself; it only resets the environment, which
    // leaves a test free to destroy m_top on its own.
    HWND m_top = nullptr;
    HWND m_a = nullptr;
    HWND m_b = nullptr;
};

}  // namespace nulltest
