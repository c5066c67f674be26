// The one place where a recording's contacts enter the program: each decoded report is
// handed to the null driver as one report of a panel, through the same touch path the
// X11 driver feeds from a live panel.
//
// The null driver takes a report either as raw contacts (null::TouchReport: the panel's
// own touch ID, the phase and the position; the user library gives each its Windows ID
// and the primary role) or, where the driver predates raw contacts, as TOUCHINPUT
// records (null::TouchFrame), for which the feed numbers the contacts and marks the
// primary one as a panel driver did: a new ID for every contact, and the primary role
// for the first that lands while none is down, kept until every contact has lifted. The
// build picks whichever the null driver's header declares (MIREL_NULL_RAW_TOUCH). The
// report does not trust the feed's numbers: it reads the IDs back from the WM_TOUCH
// records the main window received (Received below).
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

#if !MIREL_NULL_RAW_TOUCH
    std::map<std::size_t, DWORD> m_ids;  // contacts down, and the ID the feed gave them
    DWORD m_nextId = 1;
    std::optional<std::size_t> m_primary;
#endif
    std::deque<Landing> m_landings;  // sent, not yet seen by the program
    std::map<std::size_t, std::uint32_t> m_received;
};

}  // namespace replay
