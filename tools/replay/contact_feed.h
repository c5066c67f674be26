// The one place where a recording's contacts enter the program: each decoded report is
// handed to the null driver as one report of a panel, through the same touch path the
// X11 driver feeds from a live panel.
//
// The null driver takes a report as raw contacts (null::TouchReport: the panel's own
// touch ID, the phase and the position); the user library gives each its Windows ID and
// the primary role. The report reads the IDs back from the WM_TOUCH records the main
// window received (Received below).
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

    std::deque<Landing> m_landings;  // sent, not yet seen by the program
    std::map<std::size_t, std::uint32_t> m_received;
};

}  // namespace replay
