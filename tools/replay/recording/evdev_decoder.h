// Turns a recording's evdev events into the contacts of each report, as a touch screen's
// kernel protocol means them, with positions on the screen:
//   - protocol B (ABS_MT_SLOT): a slot's ABS_MT_TRACKING_ID starts a contact (a new ID
//     over a live one ends that one first), -1 ends it; a slot whose position changed
//     in a report has moved;
//   - protocol A (SYN_MT_REPORT closes each contact of a report, no slots): contacts are
//     followed from report to report by ABS_MT_TRACKING_ID when the device sends it,
//     else by the nearest position, as mtdev does for the X server; a report without
//     them ends every contact;
//   - single touch: BTN_TOUCH down and up with ABS_X/ABS_Y.
// Each SYN_REPORT is one report. Events after SYN_DROPPED up to the next SYN_REPORT are
// dropped, as a reader of the device must do. Contacts still down when the recording
// ends are ended there, in a report of their own, and marked so.
//
// Positions are mapped over the whole screen as the X server maps a direct-touch device
// by default: clipped to the axis range, then (v - min) * size / (max + 1 - min) (an axis
// without a range is taken as screen pixels), in hundredths of a pixel, rounded.
#pragma once

#include "recording.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace recording {

enum class Protocol { SlotsB, ReportsA, SingleTouch };
enum class Phase { Begin, Update, End };

[[nodiscard]] const char* ProtocolName(Protocol protocol);

struct Sample {
    std::size_t contact = 0;  // index in landing order
    Phase phase = Phase::Begin;
    std::int32_t rawX = 0, rawY = 0;  // device units
    std::int32_t x = 0, y = 0;        // hundredths of a screen pixel
    bool outOfRange = false;          // rawX or rawY outside the advertised range
};

struct Report {
    std::int64_t timeUs = 0;
    int line = 0;         // of its SYN_REPORT (0 for the end the replay adds)
    bool madeUp = false;  // the end of contacts still down when the recording ended
    std::vector<Sample> samples;
};

struct Decoded {
    Protocol protocol = Protocol::SlotsB;
    int slots = 0;  // protocol B: the slot count the device advertises
    AbsAxis axisX, axisY;
    int xCode = 0, yCode = 0;  // the axes positions come from
    int screenWidth = 0, screenHeight = 0;
    std::int64_t startUs = 0, endUs = 0;  // the first and the last event
    std::size_t synReports = 0;           // SYN_REPORTs in the recording
    std::size_t contacts = 0;
    std::vector<Report> reports;  // one per SYN_REPORT, and the made-up end if any
    std::vector<std::string> notes;
};

// The most contacts followed at once (slots or protocol A contacts); a device that
// claims more has the rest passed over, with a note.
constexpr int kMaxContacts = 256;

// Maps a device value on `axis` to hundredths of a pixel on a screen `size` pixels wide.
[[nodiscard]] std::int32_t MapToScreen(std::int32_t value, const AbsAxis& axis, int size);

// Decodes `rec` for a screen of the given size. Fails (file, line 0) only when the
// device cannot be replayed at all: no description, or no position axes.
[[nodiscard]] bool Decode(const Recording& rec, int screenWidth, int screenHeight, Decoded& out, ReadError& error);

}  // namespace recording
