// The life of every touch contact, from the driver's raw reports to what windows get of
// it: Windows' touch rules, kept here once for every driver.
//
// A driver reports what one device says at one moment (a report: its contacts, each
// with the driver's own touch ID, a phase, a root position and the top-level window the
// display reported it for). Routing gives each contact what Windows gives it:
//   - Its TOUCHINPUT ID: the driver's touch ID when no contact down has it, else the
//     next free value; the source handle names its device.
//   - The primary role: the one contact of the whole system that lands while no contact
//     is down (and that the display makes pointer input of), until every contact has
//     lifted; no other is primary meanwhile. A contact never changes role while it is
//     down.
//   - Its window. A contact that lands while none of ours is down goes to the deepest
//     enabled, visible window under its point, found as for the mouse. While contacts
//     are down, a new one goes to the window of the earliest of them (touch is
//     "greedy": a touch-registered window with fingers on it takes every new finger),
//     as long as that window can still take new contacts. While a popup menu is being
//     tracked it holds the whole display, so a contact that lands then goes to the
//     menu, as a click anywhere would. A contact that a grab holds is down all the
//     same, but goes nowhere.
//   - What its window gets. A touch-registered target gets the records as WM_TOUCH,
//     one message per window per report. Any other target gets the primary contact as
//     left-button mouse input (press, moves, release, through the same code as the
//     real mouse, so buttons, links and menu items react); it gets nothing of other
//     contacts.
//   - A contact stays with its window until it lifts, and its lift reaches that window
//     even while the window is disabled (the owner of a modal dialog) or a popup holds
//     the pointer. A lift is shown where the contact was last reported.
//   - The ends the display never sends. A window that is destroyed ends its contacts at
//     once: the emulated button goes up, the contact leaves the table, and whatever the
//     driver still reports of it, its lift included, is dropped; a new landing of the
//     same ID is a new contact. A contact whose top-level window the display reported
//     it for is destroyed, whose device goes away or moves to another master, or that a
//     grab takes, lifts at its last known position in the window that has it.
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

#include "user/driver.h"

#include <cstddef>
#include <vector>

namespace winapi {

// Routes one report of one device, its contacts in the order the device gave them.
void RouteTouchReport(const std::vector<DriverContact>& report);

// The device went away (or moved to another master): each of its contacts lifts at its
// last known position, with time `time`, in the window that has it.
void EndTouchDevice(int device, DWORD time);

// The window is being destroyed: its contacts end now (their later records, their
// release included, are dropped).
void ForgetWindowForTouch(HWND window);

// The driver will report nothing more of the touches it reported for `window` (the
// window is gone): those contacts lift at their last known positions, with time `time`,
// in the windows that have them. The driver says so in its queue after whatever it had
// reported before, so that those reports are routed while the contacts are still down.
void EndTouchWindow(DriverWindow window, DWORD time);

// The TOUCHINPUT::hSource of a driver's touch device: stable and non-null, different
// for different devices.
[[nodiscard]] HANDLE TouchSourceHandle(int device) noexcept;

// How many contacts are down as far as routing knows, and how many ended contacts it
// still drops the records of (for tests).
[[nodiscard]] std::size_t LiveTouchContactCount() noexcept;
[[nodiscard]] std::size_t EndedTouchContactCount() noexcept;

// The most contacts routing keeps track of at once. A contact beyond it gets nothing.
inline constexpr std::size_t kMaxTouchContacts = 256;

}  // namespace winapi
