/*
 * Turns a decoded recording into the figures declared in panel_report.h and writes them two ways,
 * as JSON and as aligned text. MakeReport makes one pass over the decoder's reports in order.
 * During that pass it keeps each contact's last position and its time, and a running count of the
 * contacts that are down. A second pass over the contacts then finishes their rates and sorts them
 * into the panel counts. ReportJson and ReportText only read the PanelReport that MakeReport
 * returns, so a new figure appears in a file only once that file's writer prints it.
 */
#include "panel_report.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace recording {
namespace {

// Converts microseconds to milliseconds and keeps the fraction, so 1500 µs gives 1.5.
double Ms(std::int64_t us) { return static_cast<double>(us) / 1000.0; }

// printf fixed notation with the given number of decimals, so Fixed(2.0 / 3, 3) gives "0.667".
std::string Fixed(double v, int decimals) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.*f", decimals, v);
    return buf;
}

// A JSON string: quotes, backslashes and control characters escaped, and bytes that are
// not UTF-8 replaced, so that the file stays valid whatever a device calls itself.
std::string JsonString(const std::string& s) {
    std::string out = "\"";
    for (std::size_t i = 0; i < s.size();) {
        const auto c = static_cast<unsigned char>(s[i]);
        if (c < 0x80) {
            if (c == '"' || c == '\\') {
                out += '\\';
                out += static_cast<char>(c);
            } else if (c < 0x20 || c == 0x7F) {
                char buf[8];
                std::snprintf(buf, sizeof buf, "\\u%04x", c);
                out += buf;
            } else {
                out += static_cast<char>(c);
            }
            ++i;
            continue;
        }
        // The lead byte sets the sequence length, and bytes 0x80 to 0xC1 give 0 and are replaced.
        // The whole sequence must also fit in what is left of s, and each following byte must have
        // the form 10xxxxxx.
        std::size_t length = c >= 0xF0 && c <= 0xF4 ? 4 : c >= 0xE0 ? 3 : c >= 0xC2 && c < 0xE0 ? 2 : 0;
        bool ok = length > 0 && i + length <= s.size();
        for (std::size_t k = 1; ok && k < length; ++k) {
            ok = (static_cast<unsigned char>(s[i + k]) & 0xC0) == 0x80;
        }
        // Limits on the second byte reject overlong three-byte forms (E0 below A0), UTF-16
        // surrogates (ED from A0), overlong four-byte forms (F0 below 90) and values past U+10FFFF
        // (F4 from 90).
        if (ok && length == 3) {
            const auto c1 = static_cast<unsigned char>(s[i + 1]);
            ok = !(c == 0xE0 && c1 < 0xA0) && !(c == 0xED && c1 >= 0xA0);
        } else if (ok && length == 4) {
            const auto c1 = static_cast<unsigned char>(s[i + 1]);
            ok = !(c == 0xF0 && c1 < 0x90) && !(c == 0xF4 && c1 >= 0x90);
        }
        if (ok) {
            out.append(s, i, length);
            i += length;
        } else {
            out += "\\ufffd";
            ++i;
        }
    }
    return out + "\"";
}

// Writes an axis as a JSON object with its range and resolution; fuzz and flat are left out.
std::string Axis(const AbsAxis& a) {
    return "{\"minimum\": " + std::to_string(a.minimum) + ", \"maximum\": " + std::to_string(a.maximum) +
           ", \"resolution\": " + std::to_string(a.resolution) + "}";
}

}  // namespace

PanelReport MakeReport(const Recording& rec, const Decoded& d,
                       const std::vector<std::optional<std::uint32_t>>& windowsIds) {
    PanelReport r;
    r.file = rec.file;
    r.format = rec.format;
    r.deviceName = rec.device.name;
    r.protocol = d.protocol;
    r.slots = d.slots;
    r.axisX = d.axisX;
    r.axisY = d.axisY;
    r.screenWidth = d.screenWidth;
    r.screenHeight = d.screenHeight;
    r.durationMs = Ms(d.endUs - d.startUs);
    r.reports = d.synReports;
    r.notes = d.notes;
    // The contacts table is sized from the decoder's contact count and indexed by each sample's
    // contact number.
    r.contacts.resize(d.contacts);
    // For each contact, the time and position of its last placement. The path grows from the
    // previous position, and the rate's span ends at the last placement.
    std::vector<std::int64_t> lastPositionUs(d.contacts, 0);
    std::vector<double> lastX(d.contacts, 0), lastY(d.contacts, 0);
    std::vector<std::int64_t> intervals;
    // Counts the contacts down at this point. It feeds mostAtOnce and decides which intervals
    // count.
    std::size_t down = 0;
    // Example: reports come at 0, 8 and 16 ms, and one contact lands in the first and lifts in the
    // third. The intervals at k = 1 and k = 2 both count, giving 8 ms and 125 Hz. A report after
    // the lift adds none.
    for (std::size_t k = 0; k < d.reports.size(); ++k) {
        const Report& rep = d.reports[k];
        // The interval from the previous report counts when a contact was down after it.
        if (k > 0 && down > 0) {
            intervals.push_back(rep.timeUs - d.reports[k - 1].timeUs);
        }
        for (const Sample& s : rep.samples) {
            // Samples of contacts beyond the decoder's count are passed over rather than growing
            // the table.
            if (s.contact >= r.contacts.size()) {
                continue;
            }
            ContactFigures& c = r.contacts[s.contact];
            // Sample positions are divided by 100 to give the screen pixels that the report uses.
            const double px = s.x / 100.0;
            const double py = s.y / 100.0;
            // A lift carries no position, so it neither adds to the path nor counts as a report;
            // it only fixes liftedMs and durationMs.
            if (s.phase == Phase::End) {
                c.liftedMs = Ms(rep.timeUs - d.startUs);
                c.durationMs = c.liftedMs - c.landedMs;
                // Takes the lift's report's madeUp flag, which marks a contact the replay ended.
                c.endedWithoutLift = rep.madeUp;
                // The guard keeps an End without its Begin from wrapping the unsigned count below
                // zero.
                down -= down > 0 ? 1 : 0;
                continue;
            }
            // A landing starts the path afresh; only later moves add the straight distance from
            // the previous position.
            if (s.phase == Phase::Begin) {
                c.landedMs = Ms(rep.timeUs - d.startUs);
                c.firstX = px;
                c.firstY = py;
                c.line = rep.line;
                ++down;
            } else {
                c.pathPx += std::hypot(px - lastX[s.contact], py - lastY[s.contact]);
            }
            lastX[s.contact] = px;
            lastY[s.contact] = py;
            lastPositionUs[s.contact] = rep.timeUs;
            ++c.reports;
            // Counted per placed position, so one contact outside the axis range for ten reports
            // adds ten.
            if (s.outOfRange) {
                ++r.panel.outOfRange;
            }
        }
        // Taken after the whole report, so a lift and a landing in the same report do not count as
        // two contacts at once.
        r.panel.mostAtOnce = std::max(r.panel.mostAtOnce, down);
    }
    for (std::size_t i = 0; i < r.contacts.size(); ++i) {
        ContactFigures& c = r.contacts[i];
        // A contact with no entry in windowsIds keeps an empty windowsId, which is written as null
        // or none.
        if (i < windowsIds.size()) {
            c.windowsId = windowsIds[i];
        }
        // Example: a contact lands at 10 ms and has 5 reports, the last at 42 ms. The span is 32
        // ms and the rate 4 × 1000 / 32 = 125 Hz. A single report or a zero span gives 0.
        const double span = Ms(lastPositionUs[i] - d.startUs) - c.landedMs;
        c.reportRateHz = c.reports >= 2 && span > 0 ? (static_cast<double>(c.reports) - 1.0) * 1000.0 / span : 0.0;
        // A contact the replay ended is counted here and never also as short, whatever its
        // duration.
        if (c.endedWithoutLift) {
            ++r.panel.endedWithoutLift;
        } else if (c.durationMs < kShortContactMs) {
            ++r.panel.shortContacts;
        }
    }
    r.panel.contacts = r.contacts.size();
    // With no counted interval, the panel rate and the longest gap both stay 0.
    if (!intervals.empty()) {
        r.panel.longestGapMs = Ms(*std::max_element(intervals.begin(), intervals.end()));
        std::sort(intervals.begin(), intervals.end());
        const std::size_t n = intervals.size();
        // Example: intervals of 8000, 8000, 9000 and 40000 µs give n = 4 and a median of (8000 +
        // 9000) / 2 = 8500 µs. The rate is 1e6 / 8500 ≈ 117.6 Hz and the longest gap 40 ms, so one
        // long stall barely moves the rate.
        const double median = n % 2 == 1 ? static_cast<double>(intervals[n / 2])
                                         : (static_cast<double>(intervals[n / 2 - 1]) + intervals[n / 2]) / 2.0;
        r.panel.reportRateHz = median > 0 ? 1e6 / median : 0.0;
    }
    return r;
}

// Builds the JSON by hand in a fixed key order and layout. Strings from the recording go through
// JsonString, and numbers through Fixed or to_string.
std::string ReportJson(const PanelReport& r) {
    std::string j = "{\n";
    j += "  \"recording\": {\"file\": " + JsonString(r.file) + ", \"format\": " + JsonString(r.format) +
         ", \"duration_ms\": " + Fixed(r.durationMs, 3) + ", \"reports\": " + std::to_string(r.reports) + "},\n";
    j += "  \"device\": {\"name\": " + JsonString(r.deviceName) +
         ", \"protocol\": " + JsonString(ProtocolName(r.protocol)) + ", \"slots\": " + std::to_string(r.slots) + ",\n";
    j += "             \"x\": " + Axis(r.axisX) + ",\n             \"y\": " + Axis(r.axisY) + "},\n";
    j += "  \"screen\": {\"width\": " + std::to_string(r.screenWidth) +
         ", \"height\": " + std::to_string(r.screenHeight) + "},\n";
    const PanelFigures& p = r.panel;
    j += "  \"panel\": {\"contacts\": " + std::to_string(p.contacts) +
         ", \"most_at_once\": " + std::to_string(p.mostAtOnce) + ", \"report_rate_hz\": " + Fixed(p.reportRateHz, 3) +
         ", \"longest_gap_ms\": " + Fixed(p.longestGapMs, 3) +
         ", \"short_contacts\": " + std::to_string(p.shortContacts) +
         ", \"out_of_range\": " + std::to_string(p.outOfRange) +
         ", \"ended_without_lift\": " + std::to_string(p.endedWithoutLift) + "},\n";
    j += "  \"contacts\": [";
    for (std::size_t i = 0; i < r.contacts.size(); ++i) {
        const ContactFigures& c = r.contacts[i];
        // Each contact goes on its own line, with a comma before all but the first. With no
        // contacts the array is written as "[]" on one line.
        j += i == 0 ? "\n" : ",\n";
        // An absent Windows ID is written as JSON null rather than as a number.
        j += "    {\"windows_id\": " + (c.windowsId ? std::to_string(*c.windowsId) : std::string("null")) +
             ", \"landed_ms\": " + Fixed(c.landedMs, 3) + ", \"lifted_ms\": " + Fixed(c.liftedMs, 3) +
             ", \"duration_ms\": " + Fixed(c.durationMs, 3) + ", \"reports\": " + std::to_string(c.reports) +
             ", \"report_rate_hz\": " + Fixed(c.reportRateHz, 3) + ", \"path_px\": " + Fixed(c.pathPx, 2) +
             ", \"ended_without_lift\": " + (c.endedWithoutLift ? "true" : "false") +
             ", \"first_x\": " + Fixed(c.firstX, 2) + ", \"first_y\": " + Fixed(c.firstY, 2) +
             ", \"line\": " + std::to_string(c.line) + "}";
    }
    j += r.contacts.empty() ? "],\n" : "\n  ],\n";
    j += "  \"notes\": [";
    for (std::size_t i = 0; i < r.notes.size(); ++i) {
        j += (i == 0 ? "" : ", ") + JsonString(r.notes[i]);
    }
    j += "]\n}\n";
    return j;
}

// Lays out the same figures for reading. Strings are not escaped here, and times have one decimal.
std::string ReportText(const PanelReport& r) {
    std::string t;
    t += "Recording: " + r.file + " (" + r.format + ")\n";
    t += "Device:    " + (r.deviceName.empty() ? std::string("(no name)") : r.deviceName) + "\n";
    t += "Protocol:  " + std::string(ProtocolName(r.protocol));
    // The slot count is printed only for slot protocol B; other protocols omit it.
    if (r.protocol == Protocol::SlotsB) {
        t += ", " + std::to_string(r.slots) + " slots";
    }
    t += "\nAxes:      x " + std::to_string(r.axisX.minimum) + ".." + std::to_string(r.axisX.maximum) + ", y " +
         std::to_string(r.axisY.minimum) + ".." + std::to_string(r.axisY.maximum) + ", over a " +
         std::to_string(r.screenWidth) + "x" + std::to_string(r.screenHeight) + " screen\n";
    t += "Duration:  " + Fixed(r.durationMs, 1) + " ms, " + std::to_string(r.reports) + " reports\n\n";
    const PanelFigures& p = r.panel;
    t += "Panel\n";
    t += "  contacts              " + std::to_string(p.contacts) + "\n";
    t += "  most at once          " + std::to_string(p.mostAtOnce) + "\n";
    t += "  report rate           " + Fixed(p.reportRateHz, 1) + " Hz (median interval while a contact is down)\n";
    t += "  longest gap           " + Fixed(p.longestGapMs, 1) + " ms (while a contact is down)\n";
    // The 30 in this label is written out, not taken from kShortContactMs, so the two are kept
    // equal by hand.
    t += "  shorter than 30 ms    " + std::to_string(p.shortContacts) + "\n";
    t += "  out of range          " + std::to_string(p.outOfRange) + " positions\n";
    t += "  ended without a lift  " + std::to_string(p.endedWithoutLift) + "\n\n";
    t += "Contacts, in landing order\n";
    t += "   #  Windows ID   landed ms   lifted ms  duration ms  reports   rate Hz   path px  first at\n";
    for (std::size_t i = 0; i < r.contacts.size(); ++i) {
        const ContactFigures& c = r.contacts[i];
        char row[256];
        // The temporary string from to_string lives until the end of the full expression, so its
        // c_str() stays valid through the snprintf call. Rows are numbered from 1.
        std::snprintf(row, sizeof row, "%4zu  %10s  %10.1f  %10.1f  %11.1f  %7zu  %8.1f  %8.1f  (%.0f, %.0f)%s\n",
                      i + 1, c.windowsId ? std::to_string(*c.windowsId).c_str() : "none", c.landedMs, c.liftedMs,
                      c.durationMs, c.reports, c.reportRateHz, c.pathPx, c.firstX, c.firstY,
                      c.endedWithoutLift ? "  no lift: ended by the replay" : "");
        t += row;
    }
    // The Notes section is left out entirely when there is nothing to note.
    if (!r.notes.empty()) {
        t += "\nNotes\n";
        for (const std::string& n : r.notes) {
            t += "  - " + n + "\n";
        }
    }
    return t;
}

}  // namespace recording
