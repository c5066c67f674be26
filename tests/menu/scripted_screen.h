// The menu tests' screen: the null driver's virtual screen, 1024×768 at 96 DPI, with a
// script of steps. A step runs when the user library waits with nothing left to do, so a
// test can look at the screen and act while a menu's modal loop is running; the next step
// runs at the next such moment, once what the step did has been handled and painted.
#pragma once

#include <windows.h>

#include "null/null_driver.h"

#include <deque>
#include <functional>
#include <string>
#include <vector>

namespace menutest {

using winapi::null::WindowInfo;

class ScriptedScreen {
public:
    // Installs a fresh null screen; the destructor uninstalls it, once the test has
    // destroyed its windows.
    ScriptedScreen();
    ~ScriptedScreen();
    ScriptedScreen(const ScriptedScreen&) = delete;
    ScriptedScreen& operator=(const ScriptedScreen&) = delete;

    // Script steps, run one per idle moment of the user library, in order.
    void Then(std::function<void()> step);
    // A step to run before all the others still waiting (from inside a step).
    void Next(std::function<void()> step);
    [[nodiscard]] bool ScriptDone() const { return m_steps.empty(); }

    // Input, in root pixels.
    void Move(POINT root);
    void Click(POINT root, int button = 1);
    void Key(UINT vk, std::u16string text = {}, unsigned modifiers = 0);

    // The colour shown at a root point (COLORREF), or CLR_INVALID on the desktop.
    [[nodiscard]] COLORREF PixelAt(POINT root) const;
    // Writes a rectangle of the screen as a binary PPM (for looking at by eye).
    void WritePpm(const char* path, RECT area) const;
    // The visible popup windows (menus), oldest first.
    [[nodiscard]] std::vector<const WindowInfo*> Popups() const;

private:
    void ScheduleStep();

    std::deque<std::function<void()>> m_steps;
    bool m_stepScheduled = false;
    int m_starved = 0;
};

}  // namespace menutest
