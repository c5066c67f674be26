// Touch input in user: which windows take touch, and the WM_TOUCH handles.
//
// A driver reports raw contacts, one device report at a time; routing (route.h) makes
// TOUCHINPUT records of them and hands each window its batch of a report, one WM_TOUCH's
// records, through DeliverTouchBatch, which keeps the records behind a new HTOUCHINPUT and
// queues WM_TOUCH among the input (so that it keeps its place among the mouse input of
// the same panel). GetTouchInputInfo reads a handle's records, CloseTouchInputHandle ends
// it. A handle the window procedure does not close is closed by DefWindowProcW
// (WM_TOUCH), and every handle of a window is closed when the window is destroyed, so
// none is left behind.
#pragma once

#include <windows.h>

#include <cstddef>
#include <vector>

namespace winapi {

// The most touch handles one window has open at once. A window procedure that handles
// WM_TOUCH closes each handle before it takes the next message, so a window holds one
// or two; the rest of the bound absorbs a burst of reports queued faster than they are
// handled (64 reports are half a second of a 120 Hz panel) and a procedure that keeps a
// few for later. Past it, new records are held (below) instead of growing the table.
inline constexpr std::size_t kMaxOpenTouchHandlesPerWindow = 64;
// The most records held for one window while it is at that bound. Routing keeps at most
// a few hundred contacts, each with at most two records held, so only a caller that
// invents contacts ever reaches it.
inline constexpr std::size_t kMaxHeldTouchRecords = 1024;

// Queues WM_TOUCH for `top` if it is registered for touch: the record count in the low
// word of wParam, a new HTOUCHINPUT in lParam. A batch of more than 65535 records (the
// most a word can count) is posted as several messages in order. Returns false, and
// keeps nothing, when the window is not registered, is gone, or the post fails; an
// empty batch posts nothing and returns true.
//
// While the window has kMaxOpenTouchHandlesPerWindow handles open, records are held
// instead and go out as one batch once it has closed some (FlushHeldTouchBatches).
// Held records are merged per contact: its steps in between may be lost, never its
// landing or its lift.
bool DeliverTouchBatch(HWND top, std::vector<TOUCHINPUT> records);

// Posts the held records of every window that has room again. Returns whether anything
// was posted. The event pump calls it.
bool FlushHeldTouchBatches();

// For DefWindowProcW(WM_TOUCH): closes the handle in lParam if it is still open.
void ReleaseTouchHandle(HTOUCHINPUT input) noexcept;

// For DestroyWindow: closes every handle posted to the window and forgets its
// registration, so that a later window with the same handle value starts clean.
void ReleaseTouchHandlesFor(HWND window) noexcept;

// How many handles are open (for tests that prove nothing leaks).
[[nodiscard]] std::size_t OpenTouchHandleCount() noexcept;
// How many records are held for windows at the handle bound (for the same tests).
[[nodiscard]] std::size_t HeldTouchRecordCount() noexcept;

}  // namespace winapi
