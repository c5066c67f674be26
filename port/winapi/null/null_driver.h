// The null driver: a virtual screen in memory and input that tests and the replay tool
// put in, on a virtual clock.
//
// Time: the clock only moves when the user library waits for input (waitEvents), and
// then jumps to the next scheduled action or the end of user's timeout, whichever is
// sooner. Timers and GetTickCount run on this clock, so a run is deterministic and as
// fast as the program can go.
//
// The screen is the classic teal desktop; top-level windows sit at their positions with
// no decorations, composited in stacking order. A window shows what user last presented.
#pragma once

#include "user/driver.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace winapi::null {

// The driver table; install it with winapi::SetDriver(NullDriver()).
[[nodiscard]] const Driver* NullDriver();

// Forgets every window, event and action, and starts again with an empty screen of the
// given size at time 1000 ms. Windows that user still has keep their handles but are
// no longer known here, so call it between tests, after destroying them.
void Reset(int screenWidth = 1920, int screenHeight = 1080, int dpi = 96);

// The clock, in milliseconds.
[[nodiscard]] std::uint64_t Now();

// Runs `action` when the clock reaches `atMs` (at once if it has). Actions run in time
// order, equal times in the order they were scheduled. They typically post input.
void Schedule(std::uint64_t atMs, std::function<void()> action);
// Runs `action` once the clock has reached `atMs` and user waits with nothing left to
// do, so that everything that happened until then has been painted and presented
// (snapshots). The clock stops at `atMs` for it.
void ScheduleWhenIdle(std::uint64_t atMs, std::function<void()> action);
// Whether any scheduled action is still to run.
[[nodiscard]] bool HasScheduled();
// Called when user waits with no timeout and nothing is scheduled: nothing could ever
// happen again. The default prints a message and ends the process with exit code 3;
// the replay tool installs its own (asking the program to close).
void SetStarvedHandler(std::function<void()> handler);

// ---- Input, delivered at the current time ---------------------------------------------
// A pointer event at screen point (x, y), for the topmost visible window there (none:
// the event is dropped, as a click on the desktop would be for us). While a button is
// held, the window it was pressed in gets the pointer; while a window holds the grab
// (Driver::setGrab, a popup menu), that window gets it wherever the pointer is, the
// desktop included, in its own coordinates, as the X server sends it. The grab ends
// when its window is hidden, iconified or destroyed.
void PointerMove(int x, int y);
void PointerButton(int x, int y, int button, bool down);
// A key event to the window with the keyboard focus, or to the one that holds the grab.
// text: what the key types.
void Key(UINT vk, bool down, unsigned modifiers = 0, std::u16string text = {});
// The window manager closes, moves or resizes a window (client area, root pixels).
void RequestClose(DriverWindow window);
void WindowManagerMove(DriverWindow window, int x, int y);
void WindowManagerResize(DriverWindow window, int width, int height);
// One contact of a touch report as a panel gives it: the device, the panel's own ID of
// the touch (unique on its device while it is down), the phase and the position in
// hundredths of a screen pixel. The rest of what the X server adds (the window, whether
// it emulates the pointer) the null driver works out as the server does.
struct NullContact {
    int device = 0;
    std::uint32_t touchId = 0;
    DriverTouchPhase phase = DriverTouchPhase::Update;
    LONG x = 0;
    LONG y = 0;
};

// One report of one touch device (one evdev frame), delivered as the X server does:
// every contact goes to the window its Begin (or, for a touch that was down before,
// its first report) landed on, the topmost visible window under that point, popups
// included, whether or not it asked for touch; one that landed on the desktop, or whose
// window is gone, is reported to nobody, but still counts as down on its device. The
// first touch of a device while none of that device's is down emulates the pointer.
// The report is one driver event; contacts of several devices in one call are split
// into one report per device, in the order of their first contacts. An End of a touch
// that is not down is passed on (user drops it); a Begin of one that is down is too.
void TouchReport(std::vector<NullContact> contacts);
// The device is unplugged: what is down on it ends, as the X11 driver reports a device
// that goes away.
void TouchDeviceGone(int device = 0);
// Any event, as is.
void PostEvent(DriverEvent event);

// ---- Inspection --------------------------------------------------------------------------
struct WindowInfo {
    DriverWindow id = 0;
    DriverWindowParams params;                // as created
    int x = 0, y = 0, width = 0, height = 0;  // current client area, root pixels
    bool visible = false;
    bool iconic = false;
    bool maximized = false;
    std::string title;
    std::vector<DriverIconImage> icons;
    DriverCursor cursor = DriverCursor::Arrow;
    bool grabbed = false;
    int moveResizeRequests = 0;
    std::vector<std::uint32_t> pixels;  // pixelWidth × pixelHeight, x8r8g8b8, as presented
    int pixelWidth = 0;
    int pixelHeight = 0;
};

// Windows in stacking order, bottom first.
[[nodiscard]] std::vector<WindowInfo> Windows();
// Their IDs alone, in the same order: for a test that looks at a window many times
// without copying every window's pixels each time (FindWindowInfo).
[[nodiscard]] std::vector<DriverWindow> WindowIds();
[[nodiscard]] const WindowInfo* FindWindowInfo(DriverWindow window);
// The window that has the keyboard focus, or 0.
[[nodiscard]] DriverWindow FocusWindow();
// The topmost visible window at a screen point, or 0.
[[nodiscard]] DriverWindow WindowAt(int x, int y);
[[nodiscard]] SIZE ScreenSize();
// The whole screen as shown: width × height pixels 0x00RRGGBB, rows top-down.
[[nodiscard]] std::vector<std::uint32_t> Snapshot();
// How many present calls and presented rectangles there were (for tests).
[[nodiscard]] int PresentCount();
// How many events wait for user to take them.
[[nodiscard]] std::size_t PendingEventCount();

// The desktop colour, RGB(0, 128, 128), as a pixel.
constexpr std::uint32_t kDesktopPixel = 0x00008080u;

}  // namespace winapi::null
