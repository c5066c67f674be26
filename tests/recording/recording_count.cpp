/*
 * Rebuilds contacts from a recording's event lines on its own. ReadEvents turns each evemu or
 * libinput event line into a timed event. CountFromFile then walks these, keeping per-protocol
 * state: slots for B, the ordered contact list for A and the touch key for single touch. At each
 * end of report it tells a Counter which contacts landed, moved or lifted. The Counter maps
 * positions to screen hundredths, adds up path lengths and report gaps, and Finish turns the gaps
 * into a median rate and a longest gap.
 */
#include "recording_count.h"

#include <algorithm>
#include <cinttypes>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>

namespace recordingtest {
namespace {

// One event: time in whole microseconds, evdev type and code, and value.
struct Ev {
    std::int64_t us;
    int type, code;
    long value;
};

// Lines in neither event form, device lines among them, are skipped; a file that does not open
// gives no events.
std::vector<Ev> ReadEvents(const std::string& path) {
    std::ifstream in(path);
    std::vector<Ev> events;
    std::string line;
    while (std::getline(in, line)) {
        long long s = 0;
        long long us = 0;
        unsigned type = 0;
        unsigned code = 0;
        long value = 0;
        int t = 0;
        int c = 0;
        // evemu form: seconds, then the fraction read as a count of microseconds of at most six
        // digits, type and code in hex, decimal value; e.g. "E: 1.000250 0003 0035 42" is at
        // 1000250 us.
        if (std::sscanf(line.c_str(), "E: %lld.%6lld %x %x %ld", &s, &us, &type, &code, &value) == 5) {
            events.push_back(Ev{s * 1000000 + us, static_cast<int>(type), static_cast<int>(code), value});
        } else if (std::sscanf(line.c_str(), " - [ %lld , %lld , %d , %d , %ld ]", &s, &us, &t, &c, &value) == 5) {
            events.push_back(Ev{s * 1000000 + us, t, c, value});
        }
    }
    return events;
}

// The X server's mapping of a direct-touch axis to the screen, in hundredths of a pixel.
std::int64_t Map(long v, std::int64_t min, std::int64_t max, int size) {
    // Clipped first, so an out-of-range raw value lands on the edge; e.g. 1 on 0..3839 over 1920
    // pixels is 1 * 1920 / 3840 = 0.5 px, returned as 50.
    const double clipped = std::clamp<double>(v, min, max);
    return std::llround((clipped - min) * size / (max + 1.0 - min) * 100.0);
}

// Turns land, move and lift calls into Counted figures; callers hold a contact as an index into
// m_out.contacts, -1 while none is down.
class Counter {
public:
    Counter(const Axes& axes, int w, int h) : m_axes(axes), m_w(w), m_h(h) {}

    // A contact lands or moves to raw (x, y) at `us`.
    void Place(int& contact, long x, long y, std::int64_t us) {
        const std::int64_t hx = Map(x, m_axes.xMin, m_axes.xMax, m_w);
        const std::int64_t hy = Map(y, m_axes.yMin, m_axes.yMax, m_h);
        m_out.positions.emplace_back(hx, hy);
        // Tested on the raw value, since Map hides it by clipping.
        if (x < m_axes.xMin || x > m_axes.xMax || y < m_axes.yMin || y > m_axes.yMax) {
            ++m_out.outOfRange;
        }
        // A negative index means a landing: a new contact is appended and the caller's index set
        // to it, so later calls move that same contact.
        if (contact < 0) {
            contact = static_cast<int>(m_out.contacts.size());
            m_out.contacts.push_back(CountedContact{us, 0, us, 0, 0, false, hx / 100.0, hy / 100.0});
            ++m_down;
        } else {
            CountedContact& c = m_out.contacts[static_cast<std::size_t>(contact)];
            // Path grows by the straight-line distance between successive mapped positions, in
            // pixels.
            c.pathPx += std::hypot(hx / 100.0 - c.lastX, hy / 100.0 - c.lastY);
            c.lastX = hx / 100.0;
            c.lastY = hy / 100.0;
            c.lastPositionUs = us;
        }
        // The landing counts too, so a contact placed once has 1.
        ++m_out.contacts[static_cast<std::size_t>(contact)].reports;
    }

    void Lift(int& contact, std::int64_t us, bool noLift = false) {
        // Lifting nothing does nothing, which lets the end-of-file sweep call this for every slot
        // and list entry.
        if (contact < 0) {
            return;
        }
        m_out.contacts[static_cast<std::size_t>(contact)].liftUs = us;
        // noLift marks a contact closed only because the recording ended; Finish leaves those out
        // of the short contacts.
        m_out.contacts[static_cast<std::size_t>(contact)].noLift = noLift;
        contact = -1;
        --m_down;
    }

    // After each report: the interval from the previous report counts when a contact
    // was down after it.
    void EndReport(std::int64_t us) {
        ++m_out.synReports;
        // Uses the count left down after the previous report, so the gap into the report where the
        // last finger lifts counts, and the gap out of an empty report into a landing does not.
        if (m_haveLast && m_downAfterLast > 0) {
            m_intervals.push_back(us - m_lastReportUs);
        }
        m_haveLast = true;
        m_lastReportUs = us;
        m_downAfterLast = m_down;
        // Taken after the report's lifts and lands, so an ID replaced in one report counts once.
        m_out.mostAtOnce = std::max(m_out.mostAtOnce, m_down);
    }

    Counted Finish() {
        if (!m_intervals.empty()) {
            std::sort(m_intervals.begin(), m_intervals.end());
            const std::size_t n = m_intervals.size();
            // Median of the sorted gaps, the middle two averaged for an even count; e.g. 10000,
            // 10000, 12000 us gives 10000 us, a 100 Hz rate.
            const double median = n % 2 ? m_intervals[n / 2] : (m_intervals[n / 2 - 1] + m_intervals[n / 2]) / 2.0;
            m_out.reportRateHz = 1e6 / median;
            m_out.longestGapMs = m_intervals.back() / 1000.0;
        }
        for (const CountedContact& c : m_out.contacts) {
            // Short means down for under 30 ms.
            if (!c.noLift && c.liftUs - c.landUs < 30000) {
                ++m_out.shortContacts;
            }
        }
        return m_out;
    }

    Counted m_out;

private:
    Axes m_axes;
    int m_w, m_h;
    std::size_t m_down = 0;
    bool m_haveLast = false;
    std::int64_t m_lastReportUs = 0;
    std::size_t m_downAfterLast = 0;
    std::vector<std::int64_t> m_intervals;
};

}  // namespace

Counted CountFromFile(const std::string& path, Kind kind, const Axes& axes, int screenW, int screenH) {
    const std::vector<Ev> events = ReadEvents(path);
    Counter k(axes, screenW, screenH);
    // id is the tracking ID the slot's contact holds, newId the last one the events gave, and the
    // flags mark what this report changed. x and y persist across reports, so a contact landing
    // without a position takes the slot's last one.
    struct Slot {
        long id = -1, newId = -1;
        bool idSeen = false, posSeen = false;
        long x = 0, y = 0;
        int contact = -1;
    };
    std::map<long, Slot> slots;
    long slot = 0;
    std::vector<std::pair<long, long>> points;  // protocol A: this report's contacts
    long px = 0, py = 0;
    bool pointSeen = false;
    std::vector<int> aContacts;  // protocol A: the contacts of the last report, in order
    std::vector<std::pair<long, long>> aLast;
    bool touching = false;  // single touch
    Slot single;
    for (const Ev& e : events) {
        // End of a report: apply what it changed under the chosen protocol, then close the report
        // in the Counter.
        if (e.type == 0 && e.code == 0) {
            if (kind == Kind::B) {
                for (auto& [n, s] : slots) {
                    bool landed = false;
                    // A different tracking ID, -1 included, under a live contact ends it first;
                    // the same ID again does not.
                    if (s.idSeen && s.contact >= 0 && s.newId != s.id) {
                        k.Lift(s.contact, e.us);
                    }
                    // A valid ID in a now empty slot lands a contact at the slot's position.
                    if (s.idSeen && s.newId >= 0 && s.contact < 0) {
                        s.id = s.newId;
                        k.Place(s.contact, s.x, s.y, e.us);
                        landed = true;
                    }
                    if (s.idSeen && s.newId < 0) {
                        s.id = -1;
                    }
                    // A live contact whose position changed moves, unless it landed in this
                    // report.
                    if (!landed && s.posSeen && s.contact >= 0) {
                        k.Place(s.contact, s.x, s.y, e.us);
                    }
                    s.idSeen = s.posSeen = false;
                }
            } else if (kind == Kind::A) {
                // Contacts match points by order, so when fewer points come than were down, the
                // last ones lift; e.g. three down and two points lifts the third.
                for (std::size_t i = points.size(); i < aContacts.size(); ++i) {
                    k.Lift(aContacts[i], e.us);
                }
                aContacts.resize(std::min(aContacts.size(), points.size()));
                for (std::size_t i = 0; i < points.size(); ++i) {
                    if (i >= aContacts.size()) {
                        aContacts.push_back(-1);
                        k.Place(aContacts[i], points[i].first, points[i].second, e.us);
                    } else if (points[i] != aLast[i]) {
                        k.Place(aContacts[i], points[i].first, points[i].second, e.us);
                    }
                }
                aLast = points;
                points.clear();
            } else {
                // The touch key decides landing and lifting; a position change alone only moves.
                if (single.contact >= 0 && !touching) {
                    k.Lift(single.contact, e.us);
                } else if (single.contact < 0 && touching) {
                    k.Place(single.contact, single.x, single.y, e.us);
                } else if (single.contact >= 0 && single.posSeen) {
                    k.Place(single.contact, single.x, single.y, e.us);
                }
                single.posSeen = false;
            }
            k.EndReport(e.us);
            continue;
        }
        if (kind == Kind::B && e.type == 3) {
            if (e.code == 0x2f) {
                slot = e.value;
            } else if (e.code == 0x39) {
                slots[slot].newId = e.value;
                slots[slot].idSeen = true;
            } else if (e.code == 0x35) {
                slots[slot].x = e.value;
                slots[slot].posSeen = true;
            } else if (e.code == 0x36) {
                slots[slot].y = e.value;
                slots[slot].posSeen = true;
            }
        } else if (kind == Kind::A) {
            // The contact separator: one point per separator that followed a position; px and py
            // keep their old values, so a point with only x reuses the previous y.
            if (e.type == 0 && e.code == 2) {
                if (pointSeen) {
                    points.emplace_back(px, py);
                }
                pointSeen = false;
            } else if (e.type == 3 && (e.code == 0x35 || e.code == 0x36)) {
                (e.code == 0x35 ? px : py) = e.value;
                pointSeen = true;
            }
        } else if (kind == Kind::Single) {
            if (e.type == 1 && e.code == 0x14a) {
                touching = e.value != 0;
            } else if (e.type == 3 && (e.code == 0 || e.code == 1)) {
                (e.code == 0 ? single.x : single.y) = e.value;
                single.posSeen = true;
            }
        }
    }
    // Contacts still down are lifted at the last event's time, with noLift set.
    const std::int64_t end = events.empty() ? 0 : events.back().us;
    for (auto& [n, s] : slots) {
        k.Lift(s.contact, end, true);
    }
    for (int& c : aContacts) {
        k.Lift(c, end, true);
    }
    k.Lift(single.contact, end, true);
    Counted out = k.Finish();
    out.firstUs = events.empty() ? 0 : events.front().us;
    out.lastUs = end;
    return out;
}

}  // namespace recordingtest
