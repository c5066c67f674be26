// The null driver's state, shared by its two halves (the driver table and the input
// and inspection functions).
#pragma once

#include "null/null_driver.h"

#include <deque>
#include <functional>
#include <vector>

namespace winapi::null {

struct Action {
    std::uint64_t at = 0;
    std::uint64_t order = 0;
    std::function<void()> run;
};

struct State {
    int screenWidth = 1920;
    int screenHeight = 1080;
    int dpi = 96;
    std::uint64_t now = 1000;
    std::uint64_t nextOrder = 0;
    DriverWindow nextId = 1;
    std::vector<WindowInfo> windows;  // stacking order, bottom first
    DriverWindow focus = 0;
    std::deque<DriverEvent> ready;
    std::vector<Action> actions;      // kept sorted by (at, order)
    std::vector<Action> idleActions;  // likewise
    std::function<void()> starved;
    int presents = 0;
    unsigned buttons = 0;          // kModLeftButton... bits of the buttons held down
    DriverWindow pressWindow = 0;  // gets the pointer while a button is held
    // Restore geometry of maximised windows.
    struct Saved {
        DriverWindow id;
        int x, y, width, height;
    };
    std::vector<Saved> restore;
    // Touches that are down: the window each landed on (0: the desktop, or a window
    // that is gone since), whatever the panel says of them.
    struct TouchContact {
        int device;
        std::uint32_t touchId;
        DriverWindow window;
        bool emulatesPointer;
    };
    std::vector<TouchContact> touches;
};

State& VirtualDisplay();
WindowInfo* Find(DriverWindow id);
void Push(DriverEvent ev);
// What the window manager says of a window's client area now.
void PushConfigure(const WindowInfo& w);
void RunDueActions();
void Raise(DriverWindow id);

}  // namespace winapi::null
