/*
 * Drives one decoder over a recording's events. Decode checks the device description, picks the
 * protocol from the axes present and fills the axes and screen size into the output. A Decoder
 * then walks the events once. Each non-SYN event updates the pending state of that protocol:
 * slots, the points of a protocol A report, or the single contact. Each SYN_REPORT turns that
 * pending state into one Report of Begin, Update and End samples. After the last event, contacts
 * still down are ended in one added report.
 */
#include "evdev_decoder.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>

namespace recording {
namespace {

// An axis whose minimum is not below its maximum has no usable range, so every value counts as in
// range.
bool InRange(std::int32_t v, const AbsAxis& axis) {
    return axis.minimum >= axis.maximum || (v >= axis.minimum && v <= axis.maximum);
}

// One contact as the decoder follows it: where it is, and which contact it is.
struct Live {
    // Index handed out by Land in landing order; it becomes Sample::contact.
    std::size_t contact = 0;
    std::int32_t x = 0, y = 0;
    std::int64_t trackingId = -1;  // protocol A, when the device sends it
};

// Keeps state across all events of one recording and appends to m_out as it goes, so Run is meant
// to be called once per Decoded.
class Decoder {
public:
    Decoder(const Recording& rec, Decoded& out) : m_rec(rec), m_out(out) {}

    void Run() {
        if (m_out.protocol == Protocol::SlotsB) {
            const AbsAxis& slot = m_rec.device.abs[ev::kAbsMtSlot];
            // Slot count is the inclusive axis range, so an ABS_MT_SLOT range of 0..9 gives 10. It
            // is computed in 64 bits so that a range spanning most of int32 cannot overflow before
            // the clamp to 1..kMaxContacts.
            const std::int64_t count = std::int64_t{slot.maximum} - slot.minimum + 1;
            m_out.slots = static_cast<int>(std::clamp<std::int64_t>(count, 1, kMaxContacts));
            if (count > kMaxContacts || count < 1) {
                Note("the device advertises " + std::to_string(count) + " slots; " + std::to_string(m_out.slots) +
                     " are followed");
            }
            m_slots.assign(static_cast<std::size_t>(m_out.slots), Slot{});
        }
        for (const Event& e : m_rec.events) {
            Handle(e);
        }
        // m_partial is still set only if events followed the last SYN_REPORT; those events never
        // became a report.
        if (m_partial) {
            Note("the recording ends in the middle of a report (its events from line " + std::to_string(m_partialLine) +
                 " on are not replayed)");
        }
        EndEverything();
    }

private:
    // Pending state of one protocol B slot, also used for the single contact. x and y hold the
    // latest values received, kept even while no contact is live; live is the contact as of the
    // last report.
    struct Slot {
        std::optional<Live> live;
        // pendingId and idChanged carry an ABS_MT_TRACKING_ID until the next SYN_REPORT; moved
        // marks a position change since then.
        std::int64_t pendingId = -1;
        bool idChanged = false;
        bool moved = false;
        std::int32_t x = 0, y = 0;
    };
    // A protocol A contact as gathered before its SYN_MT_REPORT; hasX and hasY tell which axes it
    // actually sent.
    struct Point {
        std::int32_t x = 0, y = 0;
        bool hasX = false, hasY = false;
        std::int64_t trackingId = -1;
    };

    void Note(std::string text) {
        // The cap of 20 counts the notes copied from the recording too; notes past it are dropped
        // without a trace.
        if (m_out.notes.size() < 20) {
            m_out.notes.push_back(std::move(text));
        }
    }

    Sample Make(const Live& c, Phase phase) const {
        Sample s;
        s.contact = c.contact;
        s.phase = phase;
        s.rawX = c.x;
        s.rawY = c.y;
        s.x = MapToScreen(c.x, m_out.axisX, m_out.screenWidth);
        s.y = MapToScreen(c.y, m_out.axisY, m_out.screenHeight);
        // End samples are never flagged out of range, and an axis without a range never flags any
        // value.
        s.outOfRange = phase != Phase::End && (!InRange(c.x, m_out.axisX) || !InRange(c.y, m_out.axisY));
        return s;
    }

    // Each landing takes the next contact index, so m_out.contacts counts every contact ever
    // begun.
    Live Land(std::int32_t x, std::int32_t y) { return Live{m_out.contacts++, x, y, -1}; }

    void Handle(const Event& e) {
        if (e.type == ev::kSyn && e.code == ev::kSynDropped) {
            Note("the device dropped events at line " + std::to_string(e.line) + "; that report is not replayed");
            m_dropping = true;
            return;
        }
        if (e.type == ev::kSyn && e.code == ev::kSynReport) {
            // Every SYN_REPORT yields exactly one Report, even a dropped or empty one, so reports
            // stay one-to-one with SYN_REPORTs apart from the made-up end.
            ++m_out.synReports;
            if (m_dropping) {
                // The report still happened; what it said is lost.
                DiscardFrame();
                m_dropping = false;
                m_out.reports.push_back(Report{e.timeUs, e.line, false, {}});
            } else {
                Frame(e);
            }
            m_partial = false;
            return;
        }
        if (m_dropping) {
            return;
        }
        // Remembers the line of the first event of the report being gathered, for the note about
        // an unfinished report.
        if (!m_partial) {
            m_partial = true;
            m_partialLine = e.line;
        }
        switch (m_out.protocol) {
        case Protocol::SlotsB: SlotEvent(e); break;
        case Protocol::ReportsA: MtReportEvent(e); break;
        case Protocol::SingleTouch: SingleEvent(e); break;
        }
    }

    // ---- protocol B --------------------------------------------------------------------
    void SlotEvent(const Event& e) {
        if (e.type != ev::kAbs) {
            return;
        }
        if (e.code == ev::kAbsMtSlot) {
            // Slot values are taken relative to the axis minimum, so with a slot axis of 1..10 the
            // value 1 is index 0. Anything outside 0..slots-1 selects no slot (-1).
            const std::int64_t index = std::int64_t{e.value} - m_rec.device.abs[ev::kAbsMtSlot].minimum;
            m_slot = index >= 0 && index < m_out.slots ? static_cast<int>(index) : -1;
            if (m_slot < 0 && !m_badSlotNoted) {
                m_badSlotNoted = true;
                Note("line " + std::to_string(e.line) + " selects slot " + std::to_string(e.value) +
                     ", which the device does not have; its events are passed over");
            }
            return;
        }
        // While no valid slot is selected, events are dropped. Before any ABS_MT_SLOT, events go
        // to slot 0, m_slot's initial value.
        if (m_slot < 0) {
            return;
        }
        Slot& s = m_slots[static_cast<std::size_t>(m_slot)];
        if (e.code == ev::kAbsMtTrackingId) {
            s.pendingId = e.value;
            s.idChanged = true;
        } else if (e.code == m_out.xCode) {
            s.x = e.value;
            s.moved = true;
        } else if (e.code == m_out.yCode) {
            s.y = e.value;
            s.moved = true;
        }
    }

    void SlotFrame(Report& r) {
        for (Slot& s : m_slots) {
            // A tracking ID change is applied before movement. A different ID over a live contact
            // ends it, then a non-negative ID with no live contact begins one. Re-sending the live
            // contact's own ID does neither.
            if (s.idChanged) {
                const bool wasDown = s.live.has_value();
                const std::int64_t oldId = wasDown ? s.live->trackingId : -1;
                if (wasDown && s.pendingId != oldId) {
                    r.samples.push_back(Make(*s.live, Phase::End));
                    s.live.reset();
                    --m_down;
                }
                if (s.pendingId >= 0 && !s.live) {
                    // The new contact lands at the slot's latest position, which may be left over
                    // from an earlier contact if this report sent none. moved is cleared, so the
                    // landing report carries Begin without an extra Update.
                    s.live = Land(s.x, s.y);
                    s.live->trackingId = s.pendingId;
                    r.samples.push_back(Make(*s.live, Phase::Begin));
                    ++m_down;
                    s.moved = false;
                }
            }
            // Only a live slot reports movement; positions sent to an empty slot are just
            // remembered for its next landing.
            if (s.live && s.moved) {
                s.live->x = s.x;
                s.live->y = s.y;
                r.samples.push_back(Make(*s.live, Phase::Update));
            }
            s.idChanged = false;
            s.moved = false;
        }
    }

    // ---- protocol A --------------------------------------------------------------------
    void MtReportEvent(const Event& e) {
        if (e.type == ev::kSyn && e.code == ev::kSynMtReport) {
            if (m_point.hasX || m_point.hasY) {
                // Points that sent neither X nor Y are dropped. Points past kMaxContacts in one
                // report are dropped too, with a single note for the whole recording.
                if (m_points.size() < kMaxContacts) {
                    m_points.push_back(m_point);
                } else if (!m_tooManyNoted) {
                    m_tooManyNoted = true;
                    Note("a report at line " + std::to_string(e.line) + " has more than " +
                         std::to_string(kMaxContacts) + " contacts; the rest are passed over");
                }
            }
            m_point = Point{};
            return;
        }
        if (e.type != ev::kAbs) {
            return;
        }
        if (e.code == m_out.xCode) {
            m_point.x = e.value;
            m_point.hasX = true;
        } else if (e.code == m_out.yCode) {
            m_point.y = e.value;
            m_point.hasY = true;
        } else if (e.code == ev::kAbsMtTrackingId) {
            m_point.trackingId = e.value;
        }
    }

    void MtReportFrame(Report& r) {
        // Which new point continues which contact: by tracking ID where both have one,
        // else the closest pairs first.
        std::vector<int> match(m_points.size(), -1);
        std::vector<bool> taken(m_live.size(), false);
        // First pass pairs a point with a live contact when both carry the same non-negative
        // tracking ID. Each live contact is taken at most once, by the earliest such point.
        for (std::size_t p = 0; p < m_points.size(); ++p) {
            for (std::size_t c = 0; c < m_live.size(); ++c) {
                if (!taken[c] && m_points[p].trackingId >= 0 && m_points[p].trackingId == m_live[c].trackingId) {
                    match[p] = static_cast<int>(c);
                    taken[c] = true;
                    break;
                }
            }
        }
        struct Pair {
            double distance;
            std::size_t p, c;
        };
        std::vector<Pair> pairs;
        for (std::size_t p = 0; p < m_points.size(); ++p) {
            for (std::size_t c = 0; c < m_live.size(); ++c) {
                // Distance candidates are only pairs where at least one side lacks a tracking ID,
                // so contacts with different IDs are never joined by distance. The distance is
                // squared, in device units.
                if (match[p] < 0 && !taken[c] && (m_points[p].trackingId < 0 || m_live[c].trackingId < 0)) {
                    const double dx = static_cast<double>(m_points[p].x) - m_live[c].x;
                    const double dy = static_cast<double>(m_points[p].y) - m_live[c].y;
                    pairs.push_back(Pair{dx * dx + dy * dy, p, c});
                }
            }
        }
        // The stable sort keeps ties in point-then-contact order. Example: live A at (100,100) and
        // B at (500,500), points p0 (510,490) and p1 (110,95). p1–A is 125 and p0–B is 200, far
        // below the crossed pairs, so p1 continues A and p0 continues B.
        std::stable_sort(pairs.begin(), pairs.end(),
                         [](const Pair& a, const Pair& b) { return a.distance < b.distance; });
        for (const Pair& pair : pairs) {
            if (match[pair.p] < 0 && !taken[pair.c]) {
                match[pair.p] = static_cast<int>(pair.c);
                taken[pair.c] = true;
            }
        }
        std::vector<Live> next;
        // Live contacts that no point continued end first, at their last position; a report with
        // no points ends them all.
        for (std::size_t c = 0; c < m_live.size(); ++c) {
            if (!taken[c]) {
                r.samples.push_back(Make(m_live[c], Phase::End));
            }
        }
        for (std::size_t p = 0; p < m_points.size(); ++p) {
            const Point& pt = m_points[p];
            if (match[p] >= 0) {
                Live c = m_live[static_cast<std::size_t>(match[p])];
                // An axis the point did not send keeps the contact's previous value; an Update is
                // emitted only if a sent value differs.
                const bool moved = (pt.hasX && pt.x != c.x) || (pt.hasY && pt.y != c.y);
                c.x = pt.hasX ? pt.x : c.x;
                c.y = pt.hasY ? pt.y : c.y;
                if (moved) {
                    r.samples.push_back(Make(c, Phase::Update));
                }
                next.push_back(c);
            } else {
                // An unmatched point begins a new contact with the point's tracking ID, or -1, and
                // an axis it did not send lands as 0.
                Live c = Land(pt.x, pt.y);
                c.trackingId = pt.trackingId;
                r.samples.push_back(Make(c, Phase::Begin));
                next.push_back(c);
            }
        }
        // The next report matches against the contacts in this report's point order.
        m_live = std::move(next);
        m_down = m_live.size();
        m_points.clear();
        m_point = Point{};
    }

    // ---- single touch ------------------------------------------------------------------
    void SingleEvent(const Event& e) {
        if (e.type == ev::kKey && e.code == ev::kBtnTouch) {
            // Any non-zero BTN_TOUCH value counts as down.
            m_touchDown = e.value != 0;
        } else if (e.type == ev::kAbs && e.code == m_out.xCode) {
            m_single.x = e.value;
            m_single.moved = true;
        } else if (e.type == ev::kAbs && e.code == m_out.yCode) {
            m_single.y = e.value;
            m_single.moved = true;
        }
    }

    void SingleFrame(Report& r) {
        Slot& s = m_single;
        // A live contact first takes the latest position, so a lift ends where its final report
        // put it. Otherwise it gets an Update only if X or Y arrived.
        if (s.live) {
            s.live->x = s.x;
            s.live->y = s.y;
            if (!m_touchDown) {
                r.samples.push_back(Make(*s.live, Phase::End));
                s.live.reset();
                m_down = 0;
            } else if (s.moved) {
                r.samples.push_back(Make(*s.live, Phase::Update));
            }
        } else if (m_touchDown) {
            // The touch begins at the latest position received, which stays from earlier events if
            // the down report sent none.
            s.live = Land(s.x, s.y);
            r.samples.push_back(Make(*s.live, Phase::Begin));
            m_down = 1;
        }
        s.moved = false;
    }

    // ---- reports -----------------------------------------------------------------------
    void Frame(const Event& e) {
        Report r;
        r.timeUs = e.timeUs;
        r.line = e.line;
        switch (m_out.protocol) {
        case Protocol::SlotsB: SlotFrame(r); break;
        case Protocol::ReportsA: MtReportFrame(r); break;
        case Protocol::SingleTouch: SingleFrame(r); break;
        }
        m_out.reports.push_back(std::move(r));
    }

    // What arrived since SYN_DROPPED is not to be trusted; the state stays as it was
    // before, as far as the recording can tell.
    void DiscardFrame() {
        // Pending slot changes are cleared, and live slots get back their contact's position;
        // positions sent to empty slots stay.
        for (Slot& s : m_slots) {
            s.idChanged = false;
            s.moved = false;
            if (s.live) {
                s.x = s.live->x;
                s.y = s.live->y;
            }
        }
        m_points.clear();
        m_point = Point{};
        m_single.moved = false;
        // Undoes any BTN_TOUCH from the dropped report: touch is down again exactly when the
        // single contact is live.
        m_touchDown = m_single.live.has_value();
    }

    void EndEverything() {
        Report r;
        r.timeUs = m_out.endUs;
        r.madeUp = true;
        for (Slot& s : m_slots) {
            if (s.live) {
                r.samples.push_back(Make(*s.live, Phase::End));
            }
        }
        for (const Live& c : m_live) {
            r.samples.push_back(Make(c, Phase::End));
        }
        if (m_single.live) {
            r.samples.push_back(Make(*m_single.live, Phase::End));
        }
        // Nothing is added when every contact was already up.
        if (!r.samples.empty()) {
            Note(std::to_string(r.samples.size()) +
                 " contact(s) were still down when the recording ended; the replay "
                 "lifted them there");
            m_out.reports.push_back(std::move(r));
        }
    }

    const Recording& m_rec;
    Decoded& m_out;
    std::vector<Slot> m_slots;
    int m_slot = 0;
    std::vector<Live> m_live;  // protocol A
    std::vector<Point> m_points;
    Point m_point;
    Slot m_single;  // single touch
    bool m_touchDown = false;
    std::size_t m_down = 0;
    bool m_dropping = false;
    bool m_partial = false;
    int m_partialLine = 0;
    bool m_badSlotNoted = false;
    bool m_tooManyNoted = false;
};

}  // namespace

const char* ProtocolName(Protocol protocol) {
    switch (protocol) {
    case Protocol::SlotsB: return "B";
    case Protocol::ReportsA: return "A";
    case Protocol::SingleTouch: return "single-touch";
    }
    // Reached only for a value outside the enum's three names.
    return "?";
}

// Example: axis 0..4095 on 1920 pixels. Value 2048 gives 960.0 px, returned as 96000; 4095 gives
// 1919.53 px, returned as 191953. A value outside the range is clamped first, so it maps as the
// edge.
std::int32_t MapToScreen(std::int32_t value, const AbsAxis& axis, int size) {
    double screen = value;
    if (axis.minimum < axis.maximum) {
        const double v = std::clamp(value, axis.minimum, axis.maximum);
        // In double, since max + 1 - min can exceed int32.
        const double span = static_cast<double>(axis.maximum) + 1.0 - axis.minimum;
        screen = (v - axis.minimum) * size / span;
    }
    const double hundredths = std::round(screen * 100.0);
    constexpr double kMax = std::numeric_limits<std::int32_t>::max();
    constexpr double kMin = std::numeric_limits<std::int32_t>::min();
    // An axis without a range can give results too large for int32: 30000000 becomes 3e9
    // hundredths and is clamped to 2147483647.
    return static_cast<std::int32_t>(std::clamp(hundredths, kMin, kMax));
}

bool Decode(const Recording& rec, int screenWidth, int screenHeight, Decoded& out, ReadError& error) {
    // out is reset first. The recording's own notes come before the decoder's and count toward its
    // cap of 20.
    out = Decoded{};
    out.screenWidth = screenWidth;
    out.screenHeight = screenHeight;
    out.notes = rec.notes;
    const Device& d = rec.device;
    if (!d.described) {
        error = ReadError{rec.file, 0, "the recording has no device description (give the .desc file with --desc)"};
        return false;
    }
    const auto& abs = d.abs;
    // Precedence: slots with MT positions is protocol B, MT positions alone protocol A, plain
    // ABS_X/ABS_Y single touch. A device with both MT and plain axes decodes as multi-touch.
    if (abs[ev::kAbsMtSlot].present && abs[ev::kAbsMtPositionX].present && abs[ev::kAbsMtPositionY].present) {
        out.protocol = Protocol::SlotsB;
    } else if (abs[ev::kAbsMtPositionX].present && abs[ev::kAbsMtPositionY].present) {
        out.protocol = Protocol::ReportsA;
    } else if (abs[ev::kAbsX].present && abs[ev::kAbsY].present) {
        out.protocol = Protocol::SingleTouch;
    } else {
        error = ReadError{rec.file, 0,
                          "the device advertises no position axes (ABS_MT_POSITION_X/Y or ABS_X/Y): not a touch "
                          "screen"};
        return false;
    }
    const bool mt = out.protocol != Protocol::SingleTouch;
    out.xCode = mt ? ev::kAbsMtPositionX : ev::kAbsX;
    out.yCode = mt ? ev::kAbsMtPositionY : ev::kAbsY;
    out.axisX = abs[static_cast<std::size_t>(out.xCode)];
    out.axisY = abs[static_cast<std::size_t>(out.yCode)];
    // With no events, both times stay 0 and the decoder adds no reports.
    if (!rec.events.empty()) {
        out.startUs = rec.events.front().timeUs;
        out.endUs = rec.events.back().timeUs;
    }
    Decoder decoder(rec, out);
    decoder.Run();
    return true;
}

}  // namespace recording
