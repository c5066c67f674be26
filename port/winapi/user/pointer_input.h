// What the mouse and touch share (pointer_input.cpp): the live state of keys and
// buttons, hit testing, and mouse input for a window, whether the real mouse makes it
// (input_events.cpp) or the touch contact that drives the emulated left button
// (touch/route.cpp). Neither of those is called back from here.
#pragma once

#include "user/internal.h"

namespace winapi {

// The live ("async") state of a key or mouse button.
void SetKeyState(UINT vk, bool down);
// The modifier keys and mouse buttons as a driver event says they are (DriverModifier).
void SyncModifierKeys(unsigned modifiers);
// An input message for the queue, at the current cursor position.
[[nodiscard]] MSG InputMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, DWORD time);

// A pointer event of the driver for its window `window` at `time`, of top-level window
// `top` (null: none of ours): to the capture window if there is one, else to the deepest
// window under the pointer that takes it.
void DeliverPointerEvent(const ButtonEvent& ev, DriverWindow window, DWORD time, Window* top);
void DeliverPointerEvent(const MotionEvent& ev, DriverWindow window, DWORD time, Window* top);
void DeliverPointerEvent(const WheelEvent& ev, DriverWindow window, DWORD time, Window* top);
// The pointer entered or left a driver window: only our idea of the pointer changes.
void NotePointerEntered(DriverWindow window, POINT root);
void NotePointerLeft(DriverWindow window);

// The deepest visible, enabled window of top-level `top` at `pos` (surface pixels; root:
// the same point in screen pixels) that does not answer WM_NCHITTEST with HTTRANSPARENT.
// Null if `top` is gone; the result may have been destroyed by a WM_NCHITTEST handler.
[[nodiscard]] WindowRef HitTestWindow(Window* top, POINT pos, POINT root);

// What a touch contact does with the emulated left button.
enum class LeftButtonStep { Press, Move, Release };

// The emulated left button of a touch contact at screen point `root`: to the capture
// window if there is one, else to `landing`, the window the contact landed in (null:
// only the button state changes).
void EmulateLeftButton(LeftButtonStep step, POINT root, DWORD time, Window* landing);

// The window is going away: it is no longer the first half of a double click.
void ForgetWindowForPointer(HWND window) noexcept;

}  // namespace winapi
