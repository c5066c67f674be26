// The user library's private header: what its parts share of windows and classes (the
// window tree, the handle table), geometry, show state, messages, timers, focus, painting
// and input. Nothing outside port/winapi/user includes it.
//
// Everything here belongs to the one user-interface thread. Windows are owned by the
// handle table through shared_ptr, so that code which calls a window procedure can
// keep the window alive across a DestroyWindow made from inside that procedure.
//
// Geometry: every window stores its rectangle in the client coordinates of its parent
// (top-level windows: in screen coordinates). On Linux the window manager draws the
// frame, so the stored rectangle is always the client area's and its top left is the
// client origin; a top-level window's frame is added only where Win32 means the
// window rectangle (GetWindowRect, SetWindowPos).
#pragma once

#include <windows.h>

#include "gdi/region.h"
#include "kernel/clock.h"
#include "neutral/utf.h"
#include "user/driver.h"
#include "user/int_math.h"

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace winapi {

class Surface;

struct WindowClass {
    std::u16string name;  // for atoms registered by number: empty
    ATOM atom = 0;
    UINT style = 0;
    WNDPROC proc = nullptr;
    int cbClsExtra = 0;
    int cbWndExtra = 0;
    HINSTANCE instance = nullptr;
    HICON icon = nullptr;
    HICON iconSmall = nullptr;
    HCURSOR cursor = nullptr;
    HBRUSH background = nullptr;
    std::u16string menuName;
    std::vector<std::uint8_t> extra;
    bool system = false;  // registered by user for every module (CS_GLOBALCLASS)
    int windows = 0;      // live windows of this class
};

// What a top-level window has beyond a child: a driver window and a surface.
struct TopLevelData {
    DriverWindow driverWindow = 0;
    std::shared_ptr<Surface> surface;
    Rgn dirty;  // surface pixels changed since the last present
    bool mapped = false;
    RECT restoreRect{};  // screen rectangle before maximising
};

struct Window {
    HWND handle = nullptr;
    std::shared_ptr<WindowClass> cls;
    WNDPROC proc = nullptr;
    DWORD style = 0;
    DWORD exStyle = 0;
    std::u16string text;
    HINSTANCE instance = nullptr;
    LONG_PTR id = 0;  // GWLP_ID: the control ID of a child, the menu of a top-level
    LONG_PTR userData = 0;
    std::vector<std::uint8_t> extra;  // cbWndExtra bytes
    std::map<std::u16string, HANDLE> props;
    HICON iconBig = nullptr;
    HICON iconSmall = nullptr;
    HFONT font = nullptr;

    Window* parent = nullptr;       // null for top-level windows
    Window* owner = nullptr;        // top-level windows only
    std::vector<Window*> children;  // z-order: the first is on top

    RECT rect{};  // in the parent's client coordinates (screen for top-level windows)

    // Painting: the update region in client coordinates, the erase flag, internal paint.
    Rgn update;
    bool erasePending = false;
    bool eraseUnhandled = false;  // WM_ERASEBKGND answered 0: BeginPaint reports fErase
    bool internalPaint = false;
    bool inPaint = false;

    bool created = false;     // WM_NCCREATE has been answered
    bool destroying = false;  // DestroyWindow has started
    bool destroyed = false;   // gone from the table

    std::unique_ptr<TopLevelData> top;  // null for child windows

    [[nodiscard]] int Width() const { return SpanClamped(rect.left, rect.right); }
    [[nodiscard]] int Height() const { return SpanClamped(rect.top, rect.bottom); }
    [[nodiscard]] bool IsChildStyle() const { return (style & WS_CHILD) != 0; }
    [[nodiscard]] RECT ClientRect() const { return RECT{0, 0, Width(), Height()}; }
};

using WindowRef = std::shared_ptr<Window>;

// ---- Handle table (window/tree.cpp) ----------------------------------------------
// The window for a handle, or nullptr (with ERROR_INVALID_WINDOW_HANDLE set when
// `setError`).
[[nodiscard]] Window* FindWindowObject(HWND hwnd, bool setError = true);
[[nodiscard]] WindowRef RefWindow(HWND hwnd);
HWND AddWindow(WindowRef window);
void RemoveWindow(HWND hwnd);
// Top-level windows, in z-order (the first is on top).
[[nodiscard]] std::vector<Window*>& TopLevelWindows();
[[nodiscard]] Window* TopLevelOf(Window* w);
[[nodiscard]] Window* FindTopLevelByDriverWindow(DriverWindow dw);
// Whether `w` and all its ancestors are visible.
[[nodiscard]] bool IsReallyVisible(const Window* w);
// Unlinks `w` from its parent's children or from the top-level list.
void UnlinkWindow(Window* w);
// Preorder walk of the tree under `w` (included). The callback may not change the tree.
template <typename F>
void ForEachInTree(Window* w, F&& f) {
    f(w);
    for (Window* c : std::vector<Window*>(w->children)) {
        ForEachInTree(c, f);
    }
}

// ---- Classes (class_registry.cpp) ----------------------------------------------------
[[nodiscard]] std::shared_ptr<WindowClass> FindClass(LPCWSTR name, HINSTANCE instance);
void ReleaseClassWindow(WindowClass& cls);

// ---- Geometry (window/geometry.cpp) ------------------------------------------------
// The thickness of the window manager's frame around a top-level window's client area
// on each side; all 0 for child windows and unframed windows.
[[nodiscard]] RECT FrameExtentsOf(const Window* w);
// The screen position of a window's client origin.
[[nodiscard]] POINT ClientOriginOnScreen(const Window* w);
// The position of a window's client origin on its top-level window's surface.
[[nodiscard]] POINT ClientOriginOnSurface(const Window* w);
// Internal SetWindowPos; fromDriver: the window manager already applied the change,
// so it is not sent back to the driver.
BOOL SetWindowPosImpl(Window* w, HWND insertAfter, int x, int y, int cx, int cy, UINT flags, bool fromDriver);
// DefWindowProcW's WM_WINDOWPOSCHANGED: WM_MOVE and WM_SIZE as the change requires.
void SendSizeAndMove(Window* w, const WINDOWPOS& wp);
// SIZE_RESTORED, SIZE_MINIMIZED or SIZE_MAXIMIZED for the window's state.
[[nodiscard]] WPARAM SizeKindOf(const Window* w);

// ---- Show state (window/show.cpp) ------------------------------------------------
void ApplyDriverMapState(Window* top, DriverMapState state);
void ApplyDriverConfigure(Window* top, int x, int y, int width, int height);

// ---- Messages (message_queue.cpp) ---------------------------------------------------
LRESULT SendToWindow(Window* w, UINT msg, WPARAM wParam, LPARAM lParam);
// Removes every posted message for `hwnd` (the window is being destroyed).
void PurgeMessages(HWND hwnd);

// Queues a message that came from the driver (input order is kept; mouse moves are
// coalesced). keyText: what a key message types, for TranslateMessage.
void QueueInputMessage(const MSG& msg, std::u16string keyText = {});
// Queues a WM_TOUCH among the input, in the order of the touch and mouse input that the
// driver delivered around it; false when the window is gone.
[[nodiscard]] bool QueueTouchMessage(HWND hwnd, WPARAM wParam, LPARAM lParam);
// Posts to the thread queue without the checks of PostMessageW; false (ERROR_NOT_ENOUGH_QUOTA)
// once the thread's queue holds as many posted messages as it may.
[[nodiscard]] bool PostInternal(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
// The pointer position in screen pixels, as the last input event left it.
[[nodiscard]] POINT CurrentCursorPos();

// ---- Timers (timer_list.cpp) -------------------------------------------------------------
void KillWindowTimers(HWND hwnd);
// Milliseconds until the next timer is due (0: one is due now), or INFINITE.
[[nodiscard]] DWORD NextTimerDelay();
// Finds a due timer matching the filter; fills msg; with remove, restarts its period.
[[nodiscard]] bool TakeDueTimer(HWND filter, bool remove, MSG& msg);
[[nodiscard]] bool IsKnownTimerProc(TIMERPROC proc);

// ---- Focus (focus_activation.cpp) ----------------------------------------------------------
// The window is going away: move focus, activation and capture off it and its children.
void ForgetWindowForFocus(Window* w);
// A top-level window was hidden: the activation moves on if another window can take it.
void HideTopLevelForFocus(Window* top);
// Activates a top-level window (from ShowWindow, SetActiveWindow or the driver).
void ActivateTopLevel(Window* top, bool fromDriver, WORD how);
void DeactivateTopLevel(Window* top, bool fromDriver);

// ---- Painting (paint_update.cpp, paint_dc.cpp) ---------------------------------------------
// Invalidates `rc` (client coordinates of w; null: all) with the given RDW_* flags.
void InvalidateWindowArea(Window* w, const Rgn* area, UINT flags);
// Finds a window that needs WM_PAINT (preorder, top-level windows in z-order).
[[nodiscard]] Window* FindWindowToPaint(HWND filter);
// Creates or resizes the surface of a top-level window to its client size.
void EnsureSurface(Window* top);
// Presents every top-level window's dirty area through the driver.
void FlushPresents();
// The area of a window's client rectangle that it may draw on, in surface coordinates.
[[nodiscard]] Rgn VisibleSurfaceRegion(const Window* w, bool clipChildren, bool clipSiblings);
void ForgetWindowForPaint(Window* w);
// Sends WM_ERASEBKGND now, with a DC clipped to the update region, if an erase is
// pending; clears the pending flag.
void EraseNow(Window* w);
// Marks surface pixels (surface coordinates) of a top-level window for presenting.
void AddDirty(Window* top, const Rgn& area);

// ---- Input (input_events.cpp, pointer_input.cpp) ---------------------------------------------------------------
// Fetches all events the driver has (no waiting) and turns them into messages.
// Returns whether any event was handled.
bool PumpDriverEvents();
void ForgetWindowForInput(Window* w);
// Key states: the live ("async") one that driver events update, and the one
// GetKeyState reports, which is that of the input message last taken from the queue.
using KeySnapshot = std::array<BYTE, 256>;
[[nodiscard]] const KeySnapshot& AsyncKeys();
void SetSyncKeys(const KeySnapshot& keys);
// The driver window the pointer was last seen over, or 0.
[[nodiscard]] DriverWindow PointerDriverWindow();

[[nodiscard]] std::u16string FromWide(LPCWSTR s);

}  // namespace winapi
