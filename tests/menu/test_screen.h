// A small display driver for the menu tests: an in-memory screen that keeps what each
// window presented, a clock that only moves when the user library waits, and a queue of
// input events. When it waits and the queue is empty, the next step of the test's script
// runs, so a test can look at the screen and act while a menu's modal loop is running.
#pragma once

#include <windows.h>

#include "user/driver.h"

#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <vector>

namespace menutest {

struct ScreenWindow {
    winapi::DriverWindow id = 0;
    winapi::DriverWindowParams params;
    bool visible = false;
    bool grabbed = false;
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> pixels;  // 0x00RRGGBB as presented
};

class TestScreen {
public:
    TestScreen();
    ~TestScreen();
    TestScreen(const TestScreen&) = delete;
    TestScreen& operator=(const TestScreen&) = delete;

    // Script steps, run one per idle wait of the user library, in order.
    void Then(std::function<void()> step);
    // A step to run before all the others still waiting (from inside a step).
    void Next(std::function<void()> step);
    [[nodiscard]] bool ScriptDone() const { return m_steps.empty(); }

    // Input, in root pixels.
    void Move(POINT root);
    void Click(POINT root, int button = 1);
    void Press(POINT root, int button = 1);
    void Release(POINT root, int button = 1);
    void Key(UINT vk, std::u16string text = {}, unsigned modifiers = 0);

    // The top-most visible window at a root point, and the colour shown there
    // (COLORREF), or CLR_INVALID.
    [[nodiscard]] const ScreenWindow* WindowAt(POINT root) const;
    [[nodiscard]] COLORREF PixelAt(POINT root) const;
    // Writes a rectangle of the screen as a binary PPM (for looking at by eye).
    void WritePpm(const char* path, RECT area) const;
    // The visible override-redirect windows (menus), oldest first.
    [[nodiscard]] std::vector<const ScreenWindow*> Popups() const;

    // Used by the driver table.
    static TestScreen* Current();
    std::vector<ScreenWindow> windows;
    std::deque<winapi::DriverEvent> events;
    std::deque<std::function<void()>> m_steps;
    std::uint64_t clock = 1000;
    winapi::DriverWindow nextId = 1;
    int idleWithoutWork = 0;
    bool ranOut = false;

private:
    void Button(POINT root, int button, bool down);
    unsigned m_buttons = 0;
};

}  // namespace menutest
