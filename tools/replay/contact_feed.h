// The one place where a recording's contacts enter the program: each decoded report is
// handed to the null driver as one report of a panel, through the same touch path the
// X11 driver feeds from a live panel.
//
// The null driver takes a report as TOUCHINPUT records (null::TouchFrame), so the feed
// numbers the contacts and marks the primary one as a panel driver does: a new ID for
// every contact, and the primary role for the first contact that lands while none is
// down, kept until every contact has lifted. The report the program writes does not
// trust these numbers: it reads the IDs back from the WM_TOUCH records the main window
// received (Landed below).
#pragma once

#include "recording/evdev_decoder.h"

#include <windows.h>

#include <cstdint>
#include <deque>
#include <map>
#include <optional>
#include <vector>

namespace replay {

class ContactFeed {
public:
    // Hands one report to the null driver (the current time is its time).
    void Send(const recording::Report& report);

    // Called for every record of every WM_TOUCH the main window received: a landing is
    // matched to the contact of the recording that landed at that position, whose
    // Windows ID it then is.
    void Received(const TOUCHINPUT& record);

    // The Windows ID the program received for each contact, in landing order.
    [[nodiscard]] std::vector<std::optional<std::uint32_t>> WindowsIds(std::size_t contacts) const;

private:
    struct Landing {
        std::size_t contact;
        LONG x, y;
    };

    std::map<std::size_t, DWORD> m_ids;  // contacts down, and the ID the feed gave them
    DWORD m_nextId = 1;
    std::optional<std::size_t> m_primary;
    std::deque<Landing> m_landings;  // sent, not yet seen by the program
    std::map<std::size_t, std::uint32_t> m_received;
};

}  // namespace replay
