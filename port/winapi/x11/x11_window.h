// One top-level X window of the driver and the window-manager requests on it.
#pragma once

#include "user/driver.h"
#include "x11/x11_connection.h"
#include "x11/x11_image.h"

#include <initializer_list>
#include <memory>
#include <optional>

namespace winapi::x11 {

class X11Window {
public:
    // Creates the (unmapped) X window; IsValid tells whether that worked.
    X11Window(X11Connection& connection, const DriverWindowParams& params);
    ~X11Window();
    X11Window(const X11Window&) = delete;
    X11Window& operator=(const X11Window&) = delete;

    [[nodiscard]] bool IsValid() const noexcept { return m_window != 0; }
    [[nodiscard]] Window Xid() const noexcept { return m_window; }
    [[nodiscard]] bool IsPopup() const noexcept { return m_popup; }

    void SetTitle(const char* utf8);
    void SetIcon(const DriverIconImage* images, std::size_t count);
    void Show(bool visible);
    void Iconify();
    void Maximize();
    void Restore();
    void Activate();
    void MoveResize(int x, int y, int width, int height);
    void BeginMoveResize(DriverMoveResize kind, POINT root, int button);
    void SetCursor(Cursor cursor);
    void SetGrab(bool grab);
    void Present(const std::uint32_t* pixels, int strideBytes, int width, int height, const RECT* rects,
                 std::size_t count);
    // XI 2.2 touch events (and the XI pointer events, to drop those a touch emulates).
    void SelectTouch(bool enable);
    [[nodiscard]] bool TouchSelected() const noexcept { return m_touch; }

    // The window manager's frame around the client area (left, top, right, bottom
    // thickness), as _NET_FRAME_EXTENTS last said; all 0 without a frame. Before the
    // window is first mapped this waits, briefly and once, for the window manager's
    // answer to the request made at creation, so that the window's outer size is known
    // while the program still places it, as it is on Windows.
    [[nodiscard]] const RECT& FrameExtents();
    // Reads _NET_FRAME_EXTENTS again (it changed); returns whether the extents moved.
    bool UpdateFrameExtents();

    // What the event reader learns about the window, told as it happens.
    struct Geometry {
        int x = 0, y = 0, width = 0, height = 0;
        friend bool operator==(const Geometry&, const Geometry&) = default;
    };
    // The server mapped the window (MapNotify) or unmapped it (UnmapNotify).
    void OnMapped();
    void OnUnmapped() noexcept { m_mapped = false; }
    // The client area is now at `geometry` (root pixels); returns whether that differs
    // from what was known, that is whether the program is to hear of it.
    [[nodiscard]] bool OnConfigured(const Geometry& geometry) noexcept;
    // The client area as last configured (as asked at creation until the server says).
    [[nodiscard]] const Geometry& KnownGeometry() const noexcept { return m_known; }
    // The window is now in `state`, as the server shows it and the window manager's
    // properties name it; returns whether it changed.
    [[nodiscard]] bool OnMapState(DriverMapState state) noexcept;

private:
    // Whether a window manager manages this screen.
    [[nodiscard]] bool WindowManagerRunning() const;
    [[nodiscard]] bool WindowManagerAnswersFrameRequests() const;
    void SetSizeHints(int x, int y, int width, int height);
    void SetMotifHints();
    void SetWindowType();
    void SendNetWmState(bool add, Atom first, Atom second);
    void RequestFrameExtents();
    // Reads _NET_FRAME_EXTENTS into m_extents (no sides when it is missing or
    // malformed); returns whether the window has the property at all.
    bool ReadFrameExtents();
    // How far the window manager's frame reaches beyond the client on each side, as
    // the server has the windows, which no side of _NET_FRAME_EXTENTS can exceed (all 0
    // for a window shown without a frame); nothing while that cannot be known yet.
    [[nodiscard]] std::optional<RECT> FrameAroundWindow() const;
    void SendToWindowManager(Atom type, std::initializer_list<long> data);

    X11Connection& m_conn;
    Window m_window = 0;
    GC m_gc = nullptr;
    X11Image m_image;
    DriverWindowParams m_params;
    bool m_popup = false;
    bool m_touch = false;
    bool m_mapped = false;
    bool m_wantMaximized = false;
    bool m_shown = false;            // mapping asked for (MapNotify may still be on its way)
    bool m_wmRestoresPlace = false;  // the next MoveResize is user's echo of a restore
    bool m_extentsAwaited = false;   // asked for at creation, not answered yet
    DriverMapState m_state = DriverMapState::Hidden;
    Geometry m_known;
    RECT m_extents{};
};

}  // namespace winapi::x11
