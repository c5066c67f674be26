// Touch input inside core: which windows take touch, and the WM_TOUCH handles.
//
// A driver turns the display's touch events into batches of TOUCHINPUT records for one
// top-level window; the event pump hands each batch to DeliverTouchBatch, which keeps
// the records behind a new HTOUCHINPUT and posts WM_TOUCH. GetTouchInputInfo reads a
// handle's records, CloseTouchInputHandle ends it. A handle the window procedure does
// not close is closed by DefWindowProcW (WM_TOUCH), and every handle of a window is
// closed when the window is destroyed, so none is left behind.
#pragma once

#include <windows.h>

#include <cstddef>
#include <vector>

namespace winapi {

// Posts WM_TOUCH to `top` if it is registered for touch: the record count in the low
// word of wParam, a new HTOUCHINPUT in lParam. A batch of more than 65535 records (the
// most a word can count) is posted as several messages in order. Returns false, and
// keeps nothing, when the window is not registered, is gone, or the post fails; an
// empty batch posts nothing and returns true.
bool DeliverTouchBatch(HWND top, std::vector<TOUCHINPUT> records);

// For DefWindowProcW(WM_TOUCH): closes the handle in lParam if it is still open.
void ReleaseTouchHandle(HTOUCHINPUT input) noexcept;

// For DestroyWindow: closes every handle posted to the window and forgets its
// registration, so that a later window with the same handle value starts clean.
void ReleaseTouchHandlesFor(HWND window) noexcept;

// How many handles are open (for tests that prove nothing leaks).
[[nodiscard]] std::size_t OpenTouchHandleCount() noexcept;

}  // namespace winapi
