// Which window each touch contact belongs to, and what that window gets of it.
//
// The driver reports the touch records of one device frame for one of our top-level
// windows. Core decides, per contact, where it goes, as Windows does:
//   - A contact that lands while none of ours is down goes to the deepest enabled,
//     visible window under its point, found as for the mouse.
//   - While contacts are down, a new one goes to the window of the earliest of them
//     (touch is "greedy": a touch-registered window with fingers on it takes every new
//     finger), as long as that window can still take new contacts.
//   - While a popup menu is being tracked it holds the whole display, so a contact that
//     lands then goes to the menu, as a click anywhere would.
//   - A touch-registered target gets the records as WM_TOUCH, one message per window
//     per frame. Any other target gets the primary contact as left-button mouse input
//     (press, moves, release, through the same code as the real mouse, so buttons,
//     links and menu items react); it gets nothing of other contacts.
//   - A contact stays with its window until it lifts, and its lift reaches that window
//     even while the window is disabled (the owner of a modal dialog) or a popup holds
//     the pointer. Only a window that is destroyed loses its contacts.
// So every window that got the first record of a contact also gets its release.
#pragma once

#include <windows.h>

#include <cstddef>
#include <vector>

namespace winapi {

struct Window;

// Routes one frame of touch records that the driver reported for top-level `top`
// (null when the driver window is not, or no longer, one of ours).
void RouteTouchFrame(Window* top, std::vector<TOUCHINPUT> records);

// The window is being destroyed: its contacts are forgotten (their later records,
// their release included, are dropped).
void ForgetWindowForTouch(HWND window) noexcept;

// How many contacts are down as far as routing knows (for tests).
[[nodiscard]] std::size_t LiveTouchContactCount() noexcept;

// The most contacts routing keeps track of at once. A contact beyond it gets nothing.
inline constexpr std::size_t kMaxTouchContacts = 256;

}  // namespace winapi
