// Which window each touch contact belongs to, and what that window gets of it.
//
// The driver reports the touch records of one device frame for one of our top-level
// windows. Routing decides, per contact, where it goes, as Windows does:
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
//     the pointer.
//   - A window that is destroyed ends its contacts at once: the emulated button goes
//     up, the contact leaves the table, and whatever the driver still reports of it,
//     its lift included, is dropped. A new landing of the same ID is a new contact.
//
// The invariants of a contact's life, which the randomised touch-path test in
// tests/touch_path checks after every step from the X11 event translation down to the
// dialog:
//   1. Every contact delivered to a window gets exactly one release there (an UP
//      record, or the button-up of the emulated mouse), unless that window is
//      destroyed first; no window gets a release of a contact it never saw land.
//   2. At most one contact is primary at a time, and the role changes only while no
//      contact is down on any device.
//   3. A contact's colour never changes while it is down, and once every contact has
//      lifted, nothing of them is left: the dialog's colour map, this table and its
//      marks of ended contacts, the driver's tables of live touches, the open touch
//      handles and the held records are all empty, and the left button is up.
//   4. The records of one device reach the window in the order it reported them, and
//      one report reaches one window as one WM_TOUCH; whatever comes as mouse input
//      (a tap on a button) keeps its place in that order.
#pragma once

#include <windows.h>

#include <cstddef>
#include <vector>

namespace winapi {

struct Window;

// Routes one frame of touch records (one report of one device); `tops` names, beside
// each record, the top-level window the driver reported it for (null when the driver
// window is not, or no longer, one of ours).
void RouteTouchFrame(std::vector<TOUCHINPUT> records, const std::vector<Window*>& tops);

// The window is being destroyed: its contacts end now (their later records, their
// release included, are dropped).
void ForgetWindowForTouch(HWND window) noexcept;

// How many contacts are down as far as routing knows, and how many ended contacts it
// still drops the records of (for tests).
[[nodiscard]] std::size_t LiveTouchContactCount() noexcept;
[[nodiscard]] std::size_t EndedTouchContactCount() noexcept;

// The most contacts routing keeps track of at once. A contact beyond it gets nothing.
inline constexpr std::size_t kMaxTouchContacts = 256;

}  // namespace winapi
