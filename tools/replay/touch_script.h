// The touch records of a scripted touch report, as the replay tool reads them:
//
//   touch ID X Y FLAGS [ID X Y FLAGS ...]
//
// ID is the contact's dwID (decimal or 0x hex, 0..4294967295); X and Y are hundredths
// of a screen pixel (signed 32-bit decimal); FLAGS is a hex number (0x12) or names
// joined with '|': down, move, up, primary, inrange. One line is one report of the
// script's one panel, delivered through the null driver as the X server sends a report:
// down lands the contact, up lifts it, anything else moves it; which contact is primary
// is the user library's to decide, as for a real panel, so the primary flag is read but
// not used.
#pragma once

#include <windows.h>

#include <string>
#include <string_view>
#include <vector>

namespace replay {

// Parses the arguments after the word "touch". On success fills `records` (x, y, dwID,
// dwFlags; every other field 0) and returns true; on failure returns false with a
// message naming the bad argument, and leaves `records` empty.
[[nodiscard]] bool ParseTouchScriptArgs(std::string_view args, std::vector<TOUCHINPUT>& records, std::string& error);

}  // namespace replay
