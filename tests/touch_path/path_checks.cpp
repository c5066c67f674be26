/*
 * Checks each WM_TOUCH delivery against the events m_server fed, and throws Broken through Fail at
 * the first broken rule, with a kind that starts with the rule's number. OnTouchRecords runs once
 * per message: EventOf matches each record to a fed event, CheckOrder checks order and batching,
 * CheckLanding registers new contacts, releases drop contacts, and CheckColours checks the trail
 * dots. m_seen, keyed by source handle and contact id, holds the contacts currently down, while
 * m_lastSeq, m_reportBatch and m_dotSeqs carry order, batching and dot history across messages.
 * CheckStep and OnClear run between messages, and CheckStep ends in CheckQuiet once m_server has
 * no contact down.
 */
#include "path_checks.h"

// The driver's headers go first: they name X's Window inside namespace winapi, where the
// user library's headers declare a Window of their own.
#include "x11/x11_driver.h"
#include "x11/x11_event_reader.h"

#include "user/touch/input.h"
#include "user/touch/route.h"

#include <cstdio>
#include <sstream>

namespace touchpath {
namespace {

// Prints the handle's value in hex with no prefix, the form that failure details and the trace use
// for sources.
std::string Hex(HANDLE h) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%lx", static_cast<unsigned long>(reinterpret_cast<std::uintptr_t>(h)));
    return buf;
}

}  // namespace

// Fail throws, so no code after a Fail call runs; kind is the reported category and detail the
// particulars.
void Fail(const std::string& kind, const std::string& detail) { throw Broken{kind, detail}; }

void DeliveryChecks::CheckStep() {
    // The colour of every contact down on the main window is the one it had.
    for (const auto& [key, c] : m_seen) {
        // Skips primary contacts, contacts with no dot colour recorded yet, and contacts whose
        // recorded colour was the fallback.
        if (c.primary || !c.colour || c.colourWasFallback) {
            continue;
        }
        // The colour table is keyed by contact id alone, key.second, not by source.
        const auto it = m_touch.m_contactColours.find(key.second);
        if (it == m_touch.m_contactColours.end() || it->second != *c.colour) {
            Fail("3: a contact's colour changed while it was down",
                 "contact " + std::to_string(key.second) + " lost its colour entry");
        }
    }
    // With no contact down on the server side, every table should already be empty.
    if (!m_server.AnyDown()) {
        CheckQuiet(true);
    }
}

void DeliveryChecks::CheckQuiet(bool dialogAlive) {
    // Which tables are not empty names the failure (the counts are its detail).
    std::string which;
    std::ostringstream left;
    // note adds a table's name to the failure kind, and its name and count to the detail; with
    // routing 2 and handles 1 left, the kind ends " routing handles" and the detail reads "routing
    // 2 handles 1 ".
    const auto note = [&](const char* name, std::size_t count) {
        if (count == 0) {
            return;
        }
        which += std::string(" ") + name;
        left << name << ' ' << count << ' ';
    };
    // When dialogAlive is false, the m_seen and colour-table checks are skipped.
    if (dialogAlive && !m_seen.empty()) {
        Fail("1: a contact delivered to the window got no release",
             "contact " + std::to_string(m_seen.begin()->first.second) + " of source " +
                 Hex(m_seen.begin()->first.first) + " is still down in the main window");
    }
    if (dialogAlive) {
        note("colours", m_touch.m_contactColours.size());
    }
    note("routing", winapi::LiveTouchContactCount());
    note("ended", winapi::EndedTouchContactCount());
    note("translator", winapi::x11::DriverEventReader().LiveTouchContacts());
    note("handles", winapi::OpenTouchHandleCount());
    note("held", winapi::HeldTouchRecordCount());
    // The high bit of GetAsyncKeyState means the left button is still reported down, which counts
    // as one leftover.
    note("left-button-down", (::GetAsyncKeyState(VK_LBUTTON) & 0x8000) != 0 ? 1 : 0);
    if (!which.empty()) {
        Fail("3: state left over after every contact lifted:" + which, left.str());
    }
}

void DeliveryChecks::Trace(const std::vector<TOUCHINPUT>& records) const {
    std::fprintf(stderr, "  WM_TOUCH:");
    for (const TOUCHINPUT& r : records) {
        std::fprintf(stderr, " %s/%lu%s%s", Hex(r.hSource).c_str(), static_cast<unsigned long>(r.dwID),
                     (r.dwFlags & TOUCHEVENTF_UP)     ? "U"
                     : (r.dwFlags & TOUCHEVENTF_DOWN) ? "D"
                                                      : "M",
                     (r.dwFlags & TOUCHEVENTF_PRIMARY) ? "P" : "");
    }
    std::fprintf(stderr, "\n");
}

const FedEvent* DeliveryChecks::EventOf(const TOUCHINPUT& r, int seq, int& device) const {
    device = -1;
    // There is no break, so the last device whose source handle matches wins, and device stays -1
    // when none matches.
    for (int i = 0; i < kDevices; ++i) {
        if (winapi::TouchSourceHandle(m_server.DeviceId(i)) == r.hSource) {
            device = i;
        }
    }
    const std::vector<FedEvent>& events = m_server.Events();
    // The record counts as coming from event seq only when that index exists and the event has the
    // record's device and time; otherwise the result is nullptr.
    if (seq < static_cast<int>(events.size()) && events[static_cast<std::size_t>(seq)].device == device &&
        events[static_cast<std::size_t>(seq)].time == static_cast<Time>(r.dwTime)) {
        return &events[static_cast<std::size_t>(seq)];
    }
    return nullptr;
}

// Report order, and one report in one message.
void DeliveryChecks::CheckOrder(int device, int seq, const FedEvent& ev, std::size_t message) {
    auto last = m_lastSeq.find(device);
    // Sequence numbers of one device must strictly increase, so the same event seen twice also
    // fails.
    if (last != m_lastSeq.end() && static_cast<std::uint64_t>(seq) <= last->second) {
        Fail("4: records of a device reached the window out of report order",
             "event " + std::to_string(seq) + " after event " + std::to_string(last->second));
    }
    m_lastSeq[device] = static_cast<std::uint64_t>(seq);
    // All records of one report, meaning the same device and time, must share one message index.
    const auto report = std::make_pair(device, ev.time);
    const auto batch = m_reportBatch.find(report);
    if (batch != m_reportBatch.end() && batch->second != message) {
        Fail("4: one report reached the window as more than one WM_TOUCH",
             "device " + std::to_string(device) + " report at time " + std::to_string(ev.time));
    }
    m_reportBatch[report] = message;
    // A touch whose grabbed flag is set must never produce records.
    if (ev.touch >= 0 && m_server.Touches()[static_cast<std::size_t>(ev.touch)].grabbed) {
        Fail("1: a touch the pointer grab took also reached the window as touch", "event " + std::to_string(seq));
    }
}

std::map<DeliveryChecks::ContactKey, DeliveryChecks::SeenContact>::iterator DeliveryChecks::CheckLanding(
    const TOUCHINPUT& r, const FedEvent* ev, int seq) {
    const bool primary = (r.dwFlags & TOUCHEVENTF_PRIMARY) != 0;
    // A contact's first record to reach the window cannot be its release.
    if ((r.dwFlags & TOUCHEVENTF_UP) != 0) {
        Fail("1: a release reached the window without a landing",
             "contact " + std::to_string(r.dwID) + (ev ? " (event " + std::to_string(seq) + ")" : ""));
    }
    SeenContact c;
    c.touch = ev != nullptr ? ev->touch : -1;
    c.primary = primary;
    if (c.touch >= 0) {
        const TouchInfo& t = m_server.Touches()[static_cast<std::size_t>(c.touch)];
        // Primary status is checked against the expectation fed with the touch: Must and MustNot
        // are enforced, and other values are not.
        if (primary && t.primary == TouchInfo::Primary::MustNot) {
            Fail("2: a contact became primary while other contacts were down",
                 "contact " + std::to_string(r.dwID) + " of device " + std::to_string(t.device));
        }
        if (!primary && t.primary == TouchInfo::Primary::Must) {
            Fail("2: the first contact to land while none was down is not primary",
                 "contact " + std::to_string(r.dwID) + " of device " + std::to_string(t.device));
        }
    }
    // A new primary contact fails if any contact already down is primary.
    for (const auto& [k, other] : m_seen) {
        if (primary && other.primary) {
            Fail("2: two contacts are primary at once",
                 "contacts " + std::to_string(k.second) + " and " + std::to_string(r.dwID));
        }
    }
    return m_seen.emplace(std::make_pair(r.hSource, r.dwID), c).first;
}

void DeliveryChecks::OnTouchRecords(const std::vector<TOUCHINPUT>& records, std::size_t dotsBefore) {
    // Post-increment, so the first message is index 0; CheckOrder stores these indices in
    // m_reportBatch.
    const std::size_t message = m_touchMessages++;
    if (m_trace) {
        Trace(records);
    }
    std::vector<int> dotSeqs;
    std::vector<ContactKey> dotContacts;
    for (const TOUCHINPUT& r : records) {
        const auto key = std::make_pair(r.hSource, r.dwID);
        const bool up = (r.dwFlags & TOUCHEVENTF_UP) != 0;
        const bool primary = (r.dwFlags & TOUCHEVENTF_PRIMARY) != 0;
        // The event the record came from, when it is one that was fed.
        const int seq = static_cast<int>((r.y % 100 + 100) % 100) * 100 + static_cast<int>((r.x % 100 + 100) % 100);
        int device = -1;
        const FedEvent* ev = EventOf(r, seq, device);
        if (ev != nullptr) {
            CheckOrder(device, seq, *ev, message);
        }
        auto seen = m_seen.find(key);
        if (seen == m_seen.end()) {
            seen = CheckLanding(r, ev, seq);
        } else if (seen->second.primary != primary) {
            Fail("2: a contact's primary role changed while it was down",
                 "contact " + std::to_string(r.dwID) + (primary ? " became primary" : " stopped being primary"));
        }
        // A release ends the contact and adds no dot; every other record adds one, with -1 when no
        // fed event matched.
        if (up) {
            m_seen.erase(seen);
        } else {
            dotSeqs.push_back(ev != nullptr ? seq : -1);
            dotContacts.push_back(key);
        }
    }
    CheckColours(dotSeqs, dotContacts, dotsBefore);
}

// One dot per position record, each in its contact's colour for as long as it is down.
void DeliveryChecks::CheckColours(const std::vector<int>& dotSeqs, const std::vector<ContactKey>& dotContacts,
                                  std::size_t dotsBefore) {
    const Trail& trail = m_touch.m_trail;
    // dotsBefore is the trail size before this message, so the trail must have grown by exactly
    // the number of non-release records.
    if (trail.size() != dotsBefore + dotSeqs.size()) {
        Fail("test: the trail did not grow by one dot per position record",
             std::to_string(trail.size() - dotsBefore) + " dots for " + std::to_string(dotSeqs.size()) + " records");
    }
    for (std::size_t i = 0; i < dotSeqs.size(); ++i) {
        m_dotSeqs.push_back(dotSeqs[i]);
        const COLORREF colour = trail[dotsBefore + i].colour;
        const auto it = m_seen.find(dotContacts[i]);
        // A contact released later in the same message is no longer in m_seen, so the colour of
        // its dot goes unchecked.
        if (it == m_seen.end()) {
            continue;
        }
        SeenContact& c = it->second;
        // A fallback dot is a non-primary contact drawn in colour 0 while the colour table has no
        // entry for it; a change away from a fallback colour is allowed.
        const bool fallback = !c.primary && colour == 0 && m_touch.m_contactColours.count(dotContacts[i].second) == 0;
        if (c.colour && *c.colour != colour && !c.colourWasFallback) {
            Fail("3: a contact's colour changed while it was down", "contact " + std::to_string(dotContacts[i].second) +
                                                                        " from " + std::to_string(*c.colour) + " to " +
                                                                        std::to_string(colour));
        }
        c.colour = colour;
        c.colourWasFallback = fallback;
    }
}

void DeliveryChecks::OnClear() {
    // The tap's lift is the last fed lift of a touch that landed on the button, at the
    // time of the button-up the click came from.
    const DWORD tapTime = static_cast<DWORD>(::GetMessageTime());
    const std::vector<FedEvent>& events = m_server.Events();
    int tap = -1;
    // The search runs from the newest fed event backwards, so the last matching lift is taken.
    for (int i = static_cast<int>(events.size()) - 1; i >= 0; --i) {
        const FedEvent& e = events[static_cast<std::size_t>(i)];
        if (e.up && e.touch >= 0 && static_cast<DWORD>(e.time) == tapTime &&
            m_server.Touches()[static_cast<std::size_t>(e.touch)].onButton) {
            tap = i;
            break;
        }
    }
    // With no matching lift there is nothing to compare, and the check passes.
    if (tap < 0) {
        return;
    }
    for (const int seq : m_dotSeqs) {
        // Dots with no fed event carry -1 and never exceed tap.
        if (seq > tap) {
            Fail("4: a clear removed a dot of a touch reported after the tap",
                 "the dot of event " + std::to_string(seq) + ", the tap's lift is event " + std::to_string(tap));
        }
    }
}

}  // namespace touchpath
