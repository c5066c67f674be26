// The one table of functions that the user library (windows, messages, input: the
// window manager of our Win32) needs from a display.
//
// User owns every window, message and pixel. A driver only
//   - creates and destroys top-level windows (each one shows a winapi::Surface that
//     user draws into; child windows are rectangles of that surface, never driver
//     windows),
//   - passes requests to the window manager (title, icon, show, iconify, ...),
//   - copies dirty rectangles of a window's surface to the screen (present),
//   - keeps a clock and turns the display's input into DriverEvent records, touches
//     included for every window it made, as raw contacts one device report at a time
//     (which windows are registered for touch, the WM_TOUCH records, the primary
//     contact and the emulated mouse are user's own business, user/touch/).
//
// Everything runs on the one user-interface thread: user calls the driver from inside
// its message loop, and the driver never calls user back except through the events
// that user fetches with nextEvent.
//
// Coordinates: "root" means screen pixels with (0, 0) at the top left of the screen;
// "window" means pixels of a top-level window's client area (the surface). The window
// manager owns the frame on Linux: positions and sizes a driver reports are those of
// the client area, and frameExtents tells how far the frame reaches beyond it, so
// that user can give a window's outer rectangle as Windows does.
//
// Every entry must be filled; an entry that has nothing to do on a given display is a
// function that does nothing.
#pragma once

#include <windows.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <variant>
#include <vector>

namespace winapi {

class Surface;

// A driver's handle of one of its top-level windows. 0 is never a valid window.
using DriverWindow = std::uintptr_t;

// Hints for a new top-level window. The window is created hidden (unmapped).
struct DriverWindowParams {
    // The window's outer top-left, root pixels: where the frame's top-left goes when a
    // window manager frames the window (as a window's position means on Windows), the
    // client area's when none does.
    int x = 0;
    int y = 0;
    int width = 1;  // client area, pixels, at least 1
    int height = 1;
    std::string title;         // UTF-8
    bool resizable = false;    // WS_THICKFRAME: the user may resize it
    bool hasMaximize = false;  // WS_MAXIMIZEBOX
    bool hasMinimize = false;  // WS_MINIMIZEBOX
    bool hasCaption = true;    // WS_CAPTION: the window manager should decorate it
    // Override-redirect: menus and other popups that the window manager must leave
    // alone (no frame, no focus, placed exactly where asked).
    bool popup = false;
    // The owner's driver window (WM_TRANSIENT_FOR), or 0.
    DriverWindow owner = 0;
};

// One image of a window icon, for _NET_WM_ICON: width × height pixels of
// 0xAARRGGBB, rows top-down, not premultiplied.
struct DriverIconImage {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> argb;
};

enum class DriverCursor { Arrow, Hand, IBeam, Wait, SizeAll, SizeNWSE, SizeNESW, SizeWE, SizeNS };

// Interactive move/size started from the client area (WM_SYSCOMMAND SC_MOVE/SC_SIZE,
// or a caption/border hit test), for _NET_WM_MOVERESIZE.
enum class DriverMoveResize {
    Move,
    SizeTopLeft,
    SizeTop,
    SizeTopRight,
    SizeRight,
    SizeBottomRight,
    SizeBottom,
    SizeBottomLeft,
    SizeLeft,
    Keyboard,  // move or size by keyboard, as the window manager offers it
};

// The state of a top-level window as the window manager reports it.
enum class DriverMapState { Hidden, Normal, Iconic, Maximized };

// Modifier bits of input events (the state at the time of the event, before it).
enum DriverModifier : unsigned {
    kModShift = 1u << 0,
    kModControl = 1u << 1,
    kModAlt = 1u << 2,
    kModSuper = 1u << 3,
    kModLeftButton = 1u << 8,
    kModMiddleButton = 1u << 9,
    kModRightButton = 1u << 10,
};

// Where a contact is in its life, as the display reports it.
enum class DriverTouchPhase : unsigned char {
    Begin,   // the finger landed
    Update,  // it moved, or was reported again where it is
    End,     // it lifted
};

// One contact of a touch report, raw: what the display says of it, nothing of what
// Windows makes of it (user gives it its TOUCHINPUT ID, decides which contact is the
// primary one, which window gets it and how).
struct DriverContact {
    int device = 0;             // the driver's name of the touch device (its source)
    std::uint32_t touchId = 0;  // the driver's own ID of the touch, unique per device while it is down
    DriverTouchPhase phase = DriverTouchPhase::Update;
    // Root position in hundredths of a pixel, saturated to the LONG range. A lift is
    // shown where the contact was last reported before it: the position of an End is
    // not used.
    LONG x = 0;
    LONG y = 0;
    // The top-level window the display reported the contact for (0: none of ours).
    DriverWindow window = 0;
    // The display made pointer input of it too (X: the first touch of a device while
    // none of that device's is down); a contact that does not is never the primary one.
    bool emulatesPointer = false;
    // A grab holds it (the display gave the touch to a popup's pointer grab, or another
    // client took it): it is down all the same, but no window of ours gets it; one that
    // a window had been given ends there, at its last known position.
    bool grabbed = false;
    DWORD time = 0;  // the driver's clock, milliseconds
};

// What each kind of driver event says, one type per kind: a field exists only in the
// kinds that have it, so code that reads one of another kind does not compile. An
// event's kind is the type its payload holds.

// Window pixels that lost their contents and must be presented.
struct ExposeEvent {
    RECT rect{};
};

// The client area in root pixels, after a move or resize.
struct ConfigureEvent {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
};

// The window manager put the window in another state.
struct MapStateEvent {
    DriverMapState state = DriverMapState::Hidden;
};

// The user asked to close the window (WM_DELETE_WINDOW).
struct CloseEvent {};

// What every key event says of its key. vk is a Win32 virtual-key code (VK_*, 'A'..'Z',
// '0'..'9'); modifiers are DriverModifier bits.
struct DriverKey {
    UINT vk = 0;
    UINT scanCode = 0;
    unsigned modifiers = 0;
};

// A key went down, or repeats while it is held. text is what the key types, as WM_CHAR
// will deliver it (UTF-16, may be empty, may be more than one unit for characters
// outside the BMP).
struct KeyDownEvent {
    DriverKey key;
    bool repeat = false;
    std::u16string text;
};

struct KeyUpEvent {
    DriverKey key;
};

// Where the pointer is, as every pointer event says it.
struct DriverPointer {
    POINT pos{};             // window pixels
    POINT root{};            // root pixels
    unsigned modifiers = 0;  // DriverModifier bits
};

// button: 1 left, 2 middle, 3 right.
struct ButtonEvent {
    DriverPointer at;
    int button = 0;
    bool down = false;
};

struct MotionEvent {
    DriverPointer at;
};

// One step of the wheel: delta in WHEEL_DELTA units, positive away from the user.
struct WheelEvent {
    DriverPointer at;
    int delta = 0;
};

// The pointer entered the window.
struct EnterEvent {
    POINT pos{};   // window pixels
    POINT root{};  // root pixels
};

// The pointer left the window.
struct LeaveEvent {};

// The window got the keyboard focus.
struct FocusInEvent {};

// The window lost the keyboard focus.
struct FocusOutEvent {};

// One report of one touch device: its contacts, in the order the device gave them; the
// event ends the report. A report may touch several of our windows (a finger on a popup
// and one on the window under it): each contact names its own, and the event's window
// is the first contact's.
struct TouchReportEvent {
    std::vector<DriverContact> contacts;
};

// The device went away, or it moved to another master: its contacts all end now, at
// their last known positions, since the display will say nothing more of them.
struct TouchDeviceGoneEvent {
    int device = 0;
};

// The window is destroyed: nothing more comes of the touches reported for it.
struct TouchWindowGoneEvent {};

using DriverEventPayload =
    std::variant<ExposeEvent, ConfigureEvent, MapStateEvent, CloseEvent, KeyDownEvent, KeyUpEvent, ButtonEvent,
                 MotionEvent, WheelEvent, EnterEvent, LeaveEvent, FocusInEvent, FocusOutEvent, TouchReportEvent,
                 TouchDeviceGoneEvent, TouchWindowGoneEvent>;

struct DriverEvent {
    DriverWindow window = 0;
    DWORD time = 0;  // the driver's clock (see Driver::now), milliseconds
    DriverEventPayload payload;

    // Whether the event is of kind `T`.
    template <typename T>
    [[nodiscard]] bool Is() const noexcept {
        return std::holds_alternative<T>(payload);
    }
    // The payload if the event is of kind `T`, else null.
    template <typename T>
    [[nodiscard]] const T* As() const noexcept {
        return std::get_if<T>(&payload);
    }
    template <typename T>
    [[nodiscard]] T* As() noexcept {
        return std::get_if<T>(&payload);
    }
};

// A driver window is going away: returns whether `event` is one of its own and is to be
// dropped. Touch events stay whatever window they came through: a contact reported for a
// window that is gone is still a finger on the panel, which user must count as down
// until its lift or the window's TouchWindowGoneEvent.
[[nodiscard]] inline bool ForgetDriverWindowIn(const DriverEvent& event, DriverWindow gone) {
    const bool touch =
        event.Is<TouchReportEvent>() || event.Is<TouchDeviceGoneEvent>() || event.Is<TouchWindowGoneEvent>();
    return !touch && event.window == gone;
}

struct Driver {
    const char* name;  // "x11", "null"

    // Screen and clock.
    SIZE (*screenSize)();
    int (*dpi)();  // logical DPI of the screen: 96 unless the desktop says otherwise
    // A monotonic clock in milliseconds. User's timers, GetTickCount and message times
    // all run on it, so a driver with virtual time (null) makes them deterministic.
    std::uint64_t (*now)();

    // Top-level windows.
    DriverWindow (*createWindow)(const DriverWindowParams& params);  // 0 on failure
    void (*destroyWindow)(DriverWindow window);
    void (*setTitle)(DriverWindow window, const char* utf8);
    // Several sizes of the same icon; count 0 removes the icon.
    void (*setIcon)(DriverWindow window, const DriverIconImage* images, std::size_t count);
    void (*show)(DriverWindow window, bool visible);  // map / unmap
    void (*iconify)(DriverWindow window);
    void (*maximize)(DriverWindow window);
    void (*restore)(DriverWindow window);  // leave iconic or maximised state
    // Ask to raise the window and give it the keyboard focus (_NET_ACTIVE_WINDOW).
    void (*activate)(DriverWindow window);
    // Client area in root pixels. The window manager may refuse or adjust it; the
    // result comes back as a ConfigureEvent.
    void (*moveResize)(DriverWindow window, int x, int y, int width, int height);
    // Hand the pointer to the window manager for an interactive move or size; root and
    // button are those of the press that started it (button 0: by keyboard).
    void (*beginMoveResize)(DriverWindow window, DriverMoveResize kind, POINT root, int button);
    void (*setCursor)(DriverWindow window, DriverCursor cursor);
    // Grab the pointer and keyboard for the window (a popup menu while it is open).
    void (*setGrab)(DriverWindow window, bool grab);
    // Copy rectangles (window pixels, clipped to the surface) of the window's surface
    // to the screen. The surface has the size of the client area.
    void (*present)(DriverWindow window, const Surface& surface, const RECT* rects, std::size_t count);

    // Input. waitEvents blocks until an event is available or timeoutMs milliseconds of
    // the driver's clock have passed (INFINITE: no timeout; 0: just poll); it returns
    // true when an event is available. nextEvent takes the next one, returning false
    // when there is none.
    bool (*waitEvents)(DWORD timeoutMs);
    bool (*nextEvent)(DriverEvent& event);

    // How far the window manager's frame reaches beyond the client area on each side
    // (left, top, right, bottom: pixels, never negative), as it is now; all 0 when
    // nothing frames the window.
    RECT (*frameExtents)(DriverWindow window);
};

// Installs the driver user calls from now on (a driver's main() does this before
// calling wWinMain). The table must outlive every window; nullptr uninstalls it.
void SetDriver(const Driver* driver);
// The installed driver, or nullptr.
[[nodiscard]] const Driver* CurrentDriver() noexcept;

}  // namespace winapi
