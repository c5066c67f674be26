// The connection to the X server and what the driver learns about it at start.
#pragma once

#include "x11/xlib.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace winapi::x11 {

// The atoms the driver uses, interned in one round trip.
struct Atoms {
    Atom wmProtocols, wmDeleteWindow, wmState, wmClientMachine;
    Atom netWmPing, netWmName, netWmIconName, netWmPid, netWmIcon, netWmState, netWmStateHidden, netWmStateMaxVert,
        netWmStateMaxHorz, netWmMoveResize, netActiveWindow, netWmWindowType, netWmWindowTypeNormal,
        netWmWindowTypeDialog, netWmWindowTypePopupMenu, netFrameExtents, netRequestFrameExtents, netSupported;
    Atom motifWmHints, utf8String, cardinal;
};

class X11Connection {
public:
    // Opens the display named by $DISPLAY. Returns false, with nothing left open, when
    // there is none.
    [[nodiscard]] bool Open(const char* name = nullptr);
    void Close();
    ~X11Connection() { Close(); }

    [[nodiscard]] Display* Dpy() const noexcept { return m_dpy; }
    [[nodiscard]] int ScreenNumber() const noexcept { return m_screen; }
    [[nodiscard]] Window Root() const noexcept { return m_root; }
    [[nodiscard]] Visual* TheVisual() const noexcept { return m_visual; }
    [[nodiscard]] int Depth() const noexcept { return m_depth; }
    [[nodiscard]] Colormap TheColormap() const noexcept { return m_colormap; }
    [[nodiscard]] const Atoms& InternedAtoms() const noexcept { return m_atoms; }

    // The logical DPI from the Xft.dpi resource, 96 when it is missing or not a number.
    [[nodiscard]] int Dpi() const noexcept { return m_dpi; }
    // XInput 2.2 (multi-touch) is there; xiOpcode names its events.
    [[nodiscard]] bool HasTouch() const noexcept { return m_xi22; }
    [[nodiscard]] int XiOpcode() const noexcept { return m_xiOpcode; }
    // MIT-SHM can be tried (it may still fail on a remote display, see X11Image).
    [[nodiscard]] bool HasShm() const noexcept { return m_shm; }
    void DisableShm() noexcept { m_shm = false; }

    // The window of ours that holds an active pointer grab (a popup menu), or 0.
    [[nodiscard]] Window PointerGrab() const noexcept { return m_pointerGrab; }
    void SetPointerGrab(Window window) noexcept { m_pointerGrab = window; }

    // A property of 32-bit items (atoms, cardinals, windows; Xlib hands them over as
    // longs), at most `maxItems` of them. Nothing when the window has no such property;
    // no items when it has one of another type or format, since anyone may write it.
    [[nodiscard]] std::optional<std::vector<long>> ReadProperty32(Window window, Atom property, Atom type,
                                                                  long maxItems) const;

    // The root window's size; follows RandR changes reported to the root.
    [[nodiscard]] int RootWidth() const noexcept { return m_rootWidth; }
    [[nodiscard]] int RootHeight() const noexcept { return m_rootHeight; }
    void SetRootSize(int width, int height) noexcept {
        m_rootWidth = width;
        m_rootHeight = height;
    }

    // Runs `request` with errors caught rather than logged, after syncing; returns the
    // error code of the first error it caused (0: none). For requests whose failure
    // has a fallback, such as attaching shared memory.
    template <class F>
    int Trap(F&& request) {
        BeginTrap();
        request();
        return EndTrap();
    }

private:
    void BeginTrap();
    int EndTrap();
    void InternAtoms();
    void ReadDpi();
    void QueryExtensions();
    bool ChooseVisual();

    Display* m_dpy = nullptr;
    int m_screen = 0;
    Window m_root = 0;
    Visual* m_visual = nullptr;
    int m_depth = 0;
    Colormap m_colormap = 0;
    bool m_ownColormap = false;
    Atoms m_atoms{};
    int m_dpi = 96;
    bool m_xi22 = false;
    int m_xiOpcode = 0;
    bool m_shm = false;
    int m_rootWidth = 0;
    int m_rootHeight = 0;
    Window m_pointerGrab = 0;
};

// Parses an Xft.dpi value ("96", "120.5"); 96 for anything that is not a positive
// number in a sane range. Exposed for tests.
[[nodiscard]] int ParseXftDpi(const char* value) noexcept;

}  // namespace winapi::x11
