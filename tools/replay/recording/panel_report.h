// The figures a technician reads from a panel's recording, and their two forms:
// report.json for scripts (the names under "panel" and "contacts" stay as they are) and
// report.txt for people.
//
// Times are milliseconds from the recording's first event. A contact's reports are
// those that place it (its landing and its moves; the lift carries no position); its
// report rate is (reports - 1) over the time from its landing to its last position; its
// path is the length of the line through its positions, in screen pixels. For the
// panel, the intervals counted are those from each report after which a contact is down
// to the next report: the report rate is one over their median, the longest gap their
// largest. A short contact is one that lifted less than 30 ms after it landed (one the
// replay had to end is not counted); out of range counts the positions a contact was
// placed at outside the axis range the device advertises.
#pragma once

#include "evdev_decoder.h"
#include "recording.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace recording {

constexpr double kShortContactMs = 30.0;

struct ContactFigures {
    std::optional<std::uint32_t> windowsId;  // what the program received; none if no WM_TOUCH had it
    double landedMs = 0, liftedMs = 0, durationMs = 0;
    std::size_t reports = 0;
    double reportRateHz = 0;
    double pathPx = 0;
    bool endedWithoutLift = false;
    double firstX = 0, firstY = 0;  // screen pixels
    int line = 0;                   // of the report it landed in
};

struct PanelFigures {
    std::size_t contacts = 0;
    std::size_t mostAtOnce = 0;
    double reportRateHz = 0;
    double longestGapMs = 0;
    std::size_t shortContacts = 0;
    std::size_t outOfRange = 0;
    std::size_t endedWithoutLift = 0;
};

struct PanelReport {
    std::string file, format;
    std::string deviceName;
    Protocol protocol = Protocol::SlotsB;
    int slots = 0;
    AbsAxis axisX, axisY;
    int screenWidth = 0, screenHeight = 0;
    double durationMs = 0;
    std::size_t reports = 0;  // SYN_REPORTs
    std::vector<ContactFigures> contacts;
    PanelFigures panel;
    std::vector<std::string> notes;
};

// The figures of a decoded recording; windowsIds[i] is what the program received for
// contact i (missing entries count as none).
[[nodiscard]] PanelReport MakeReport(const Recording& rec, const Decoded& decoded,
                                     const std::vector<std::optional<std::uint32_t>>& windowsIds);

[[nodiscard]] std::string ReportJson(const PanelReport& report);
[[nodiscard]] std::string ReportText(const PanelReport& report);

}  // namespace recording
