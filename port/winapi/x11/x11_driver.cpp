/*
 * Fills the user library's Driver table with functions that work on one process-wide State: the
 * connection, the map from X window IDs to X11Window objects, the event reader and a cache of font
 * cursors. OpenDriver builds that state and publishes it only once the display has opened, and
 * CloseDriver tears it down in a fixed order: windows, cursors, reader, connection. A DriverWindow
 * is the X window ID cast; each table entry looks the window up and does nothing, or returns zero
 * or a default, for an unknown window or a closed driver.
 */
#include "x11/x11_driver.h"

#include "gdi/dpi.h"
#include "gdi/surface.h"
#include "x11/x11_clock.h"
#include "x11/x11_event_reader.h"

#include <X11/cursorfont.h>

#include <array>
#include <memory>
#include <optional>

namespace winapi::x11 {
namespace {

// The reader is optional because it is made from references to conn and windows, and only after
// the connection has opened.
struct State {
    X11Connection conn;
    WindowMap windows;
    std::optional<X11EventReader> reader;
    // One slot per DriverCursor value, filled on first use; 0 means not yet created.
    std::array<Cursor, 9> cursors{};
};

std::unique_ptr<State> g_state;

X11Window* Find(DriverWindow window) {
    if (!g_state) {
        return nullptr;
    }
    const auto it = g_state->windows.find(static_cast<Window>(window));
    return it == g_state->windows.end() ? nullptr : it->second.get();
}

SIZE DrvScreenSize() {
    if (!g_state) {
        return {0, 0};
    }
    return {g_state->conn.RootWidth(), g_state->conn.RootHeight()};
}

// 96 is the value used when no driver is open.
int DrvDpi() { return g_state ? g_state->conn.Dpi() : 96; }

// Returns 0 when the driver is closed or the X window could not be made. The window is in the map
// before the reader hears of its XID.
DriverWindow DrvCreateWindow(const DriverWindowParams& params) {
    if (!g_state) {
        return 0;
    }
    auto window = std::make_unique<X11Window>(g_state->conn, params);
    if (!window->IsValid()) {
        return 0;
    }
    const Window xid = window->Xid();
    g_state->windows.emplace(xid, std::move(window));
    g_state->reader->WindowCreated(xid);
    return static_cast<DriverWindow>(xid);
}

// The reader is told while the X11Window is still in the map; erasing it then destroys the window.
void DrvDestroyWindow(DriverWindow window) {
    if (Find(window) == nullptr) {
        return;
    }
    g_state->reader->WindowDestroyed(static_cast<Window>(window));
    g_state->windows.erase(static_cast<Window>(window));
}

void DrvSetTitle(DriverWindow window, const char* utf8) {
    if (auto* w = Find(window)) {
        w->SetTitle(utf8);
    }
}

void DrvSetIcon(DriverWindow window, const DriverIconImage* images, std::size_t count) {
    if (auto* w = Find(window)) {
        w->SetIcon(images, count);
    }
}

void DrvShow(DriverWindow window, bool visible) {
    if (auto* w = Find(window)) {
        w->Show(visible);
    }
}

void DrvIconify(DriverWindow window) {
    if (auto* w = Find(window)) {
        w->Iconify();
    }
}

void DrvMaximize(DriverWindow window) {
    if (auto* w = Find(window)) {
        w->Maximize();
    }
}

void DrvRestore(DriverWindow window) {
    if (auto* w = Find(window)) {
        w->Restore();
    }
}

void DrvActivate(DriverWindow window) {
    if (auto* w = Find(window)) {
        w->Activate();
    }
}

void DrvMoveResize(DriverWindow window, int x, int y, int width, int height) {
    if (auto* w = Find(window)) {
        w->MoveResize(x, y, width, height);
    }
}

void DrvBeginMoveResize(DriverWindow window, DriverMoveResize kind, POINT root, int button) {
    if (auto* w = Find(window)) {
        w->BeginMoveResize(kind, root, button);
    }
}

void DrvSetCursor(DriverWindow window, DriverCursor cursor) {
    auto* w = Find(window);
    if (w == nullptr) {
        return;
    }
    // Indexed by the DriverCursor value, so the order must follow that enumeration: value 2, for
    // example, picks XC_xterm. There are nine shapes, as many as cursor slots.
    static constexpr unsigned kShapes[] = {XC_left_ptr,
                                           XC_hand2,
                                           XC_xterm,
                                           XC_watch,
                                           XC_fleur,
                                           XC_bottom_right_corner,
                                           XC_bottom_left_corner,
                                           XC_sb_h_double_arrow,
                                           XC_sb_v_double_arrow};
    const auto index = static_cast<std::size_t>(cursor);
    if (index >= g_state->cursors.size()) {
        return;
    }
    Cursor& c = g_state->cursors[index];
    // Each font cursor is created once per open driver and reused for every window; CloseDriver
    // frees it.
    if (c == 0) {
        c = XCreateFontCursor(g_state->conn.Dpy(), kShapes[index]);
    }
    w->SetCursor(c);
}

void DrvSetGrab(DriverWindow window, bool grab) {
    if (auto* w = Find(window)) {
        w->SetGrab(grab);
    }
}

void DrvPresent(DriverWindow window, const Surface& surface, const RECT* rects, std::size_t count) {
    if (auto* w = Find(window)) {
        w->Present(surface.Pixels(), surface.StrideBytes(), surface.Width(), surface.Height(), rects, count);
    }
}

RECT DrvFrameExtents(DriverWindow window) {
    if (auto* w = Find(window)) {
        return w->FrameExtents();
    }
    return RECT{};
}

// Both return false when no driver is open.
bool DrvWaitEvents(DWORD timeoutMs) { return g_state && g_state->reader->Wait(timeoutMs); }

bool DrvNextEvent(DriverEvent& event) { return g_state && g_state->reader->Next(event); }

constexpr Driver kDriver = {
    .name = "x11",
    .screenSize = DrvScreenSize,
    .dpi = DrvDpi,
    // The clock the event reader stamps every event with.
    .now = MonotonicMs,
    .createWindow = DrvCreateWindow,
    .destroyWindow = DrvDestroyWindow,
    .setTitle = DrvSetTitle,
    .setIcon = DrvSetIcon,
    .show = DrvShow,
    .iconify = DrvIconify,
    .maximize = DrvMaximize,
    .restore = DrvRestore,
    .activate = DrvActivate,
    .moveResize = DrvMoveResize,
    .beginMoveResize = DrvBeginMoveResize,
    .setCursor = DrvSetCursor,
    .setGrab = DrvSetGrab,
    .present = DrvPresent,
    .waitEvents = DrvWaitEvents,
    .nextEvent = DrvNextEvent,
    .frameExtents = DrvFrameExtents,
};

}  // namespace

// The new state stays local until it is complete. If the display cannot be opened, it is destroyed
// here and g_state stays empty after the CloseDriver above; the system DPI is set before the state
// is published.
bool OpenDriver(const char* displayName) {
    CloseDriver();
    auto state = std::make_unique<State>();
    if (!state->conn.Open(displayName)) {
        return false;
    }
    state->reader.emplace(state->conn, state->windows);
    SetSystemDpi(state->conn.Dpi());
    g_state = std::move(state);
    return true;
}

// Windows go while the reader and connection still exist, and the reader is reset before the
// connection it refers to is closed.
void CloseDriver() {
    if (!g_state) {
        return;
    }
    for (auto& [xid, window] : g_state->windows) {
        g_state->reader->WindowDestroyed(xid);
    }
    g_state->windows.clear();
    for (Cursor c : g_state->cursors) {
        if (c != 0) {
            XFreeCursor(g_state->conn.Dpy(), c);
        }
    }
    g_state->reader.reset();
    g_state->conn.Close();
    g_state.reset();
}

const Driver& X11Driver() { return kDriver; }

// Valid only between OpenDriver and CloseDriver, because g_state is used without a check.
X11Connection& DriverConnection() { return g_state->conn; }

X11EventReader& DriverEventReader() { return *g_state->reader; }

}  // namespace winapi::x11
