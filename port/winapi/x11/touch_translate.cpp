#include "x11/touch_translate.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace winapi::x11 {

LONG RootToTouchCoord(double rootPixels) noexcept {
    if (std::isnan(rootPixels)) {
        return 0;
    }
    // Multiplying a finite double by 100 may give infinity; both ends saturate before
    // any conversion to an integer, which would be undefined out of range.
    const double hundredths = rootPixels * 100.0;
    constexpr double kMax = static_cast<double>(std::numeric_limits<LONG>::max());
    constexpr double kMin = static_cast<double>(std::numeric_limits<LONG>::min());
    if (hundredths >= kMax) {
        return std::numeric_limits<LONG>::max();
    }
    if (hundredths <= kMin) {
        return std::numeric_limits<LONG>::min();
    }
    // Inside (kMin, kMax) the rounded value fits: rounding moves by at most one half.
    return static_cast<LONG>(std::llround(hundredths));
}

HANDLE TouchSourceHandle(int deviceId) noexcept {
    // XI device IDs are small non-negative numbers; the high tag keeps the handle away
    // from null and from values that look like small integers or other handles.
    const auto tagged =
        (std::uintptr_t{0x7A110000u}) | (static_cast<std::uintptr_t>(static_cast<unsigned>(deviceId)) & 0xFFFFu);
    return reinterpret_cast<HANDLE>(tagged);
}

TouchTranslator::Key TouchTranslator::MakeKey(int sourceId, std::uint32_t touchId) noexcept {
    return (static_cast<Key>(static_cast<std::uint32_t>(sourceId)) << 32) | touchId;
}

DWORD TouchTranslator::AllocateId(std::uint32_t wanted) {
    // Keep the X touch ID when it is free, so the numbers match what other X tools
    // show; two devices may use the same touch ID at once, then the later contact
    // takes the next free value (unsigned wrap-around is intended).
    DWORD id = wanted;
    while (m_usedIds.count(id) != 0) {
        ++id;
    }
    m_usedIds.insert(id);
    return id;
}

void TouchTranslator::MarkFinished(Key key) {
    // Ends that never come (the server lost the touch along with the device) must not
    // make this set grow without bound; forgetting the oldest marks at worst lets a
    // stray end through as a lone UP record.
    constexpr std::size_t kMaxFinished = 4096;
    if (m_finished.size() >= kMaxFinished) {
        m_finished.clear();
    }
    m_finished.insert(key);
}

std::unordered_map<TouchTranslator::Key, TouchTranslator::Contact>::iterator TouchTranslator::Lift(
    std::unordered_map<Key, Contact>::iterator it) {
    if (m_primary == it->first) {
        m_primary.reset();
    }
    m_usedIds.erase(it->second.id);
    return m_live.erase(it);
}

void TouchTranslator::Ignore(const XIDeviceEvent& begin) {
    const Key key = MakeKey(begin.sourceid, static_cast<std::uint32_t>(begin.detail));
    if (auto it = m_live.find(key); it != m_live.end()) {
        Lift(it);
    }
    MarkFinished(key);
    // Bounded as the marks are: an end that never comes must not hold the role for good.
    constexpr std::size_t kMaxIgnoredDown = 256;
    if (m_ignoredDown.size() >= kMaxIgnoredDown) {
        m_ignoredDown.clear();
    }
    m_ignoredDown[key] = begin.event;
}

std::optional<TOUCHINPUT> TouchTranslator::Translate(const XIDeviceEvent& event) {
    if (event.evtype != XI_TouchBegin && event.evtype != XI_TouchUpdate && event.evtype != XI_TouchEnd) {
        return std::nullopt;
    }
    const auto touchId = static_cast<std::uint32_t>(event.detail);
    const Key key = MakeKey(event.sourceid, touchId);

    const bool pendingEnd = event.evtype == XI_TouchUpdate && (event.flags & XITouchPendingEnd) != 0;
    if (event.evtype != XI_TouchUpdate || pendingEnd) {
        m_ignoredDown.erase(key);  // a new sequence, or the finger is up
    }
    if (event.evtype == XI_TouchBegin) {
        m_finished.erase(key);
    } else if (m_finished.count(key) != 0) {
        if (event.evtype == XI_TouchEnd) {
            m_finished.erase(key);
        }
        return std::nullopt;
    }

    auto it = m_live.find(key);
    const bool fresh = it == m_live.end();
    if (fresh) {
        it = m_live.emplace(key, Contact{AllocateId(touchId), event.event, {}}).first;
    }
    const DWORD id = it->second.id;

    // Windows has one primary contact for the whole system: the first one that lands
    // while no contact is down on any device; once it is known, every contact must lift
    // before another can take the role. X flags the touch that emulates the pointer,
    // but it does so for the first touch of each device, so a second panel's finger
    // carries the flag too and must not take the role. A contact never changes role
    // while it is down.
    const bool emulating = (event.flags & XITouchEmulatingPointer) != 0;
    if (emulating && fresh && m_live.size() == 1 && m_ignoredDown.empty()) {
        m_primary = key;
    }
    const bool primary = m_primary == key;

    TOUCHINPUT record{};
    record.x = RootToTouchCoord(event.root_x);
    record.y = RootToTouchCoord(event.root_y);
    record.hSource = TouchSourceHandle(event.sourceid);
    record.dwID = id;
    record.dwTime = static_cast<DWORD>(event.time);
    record.dwMask = 0;
    if (event.evtype == XI_TouchBegin) {
        record.dwFlags = TOUCHEVENTF_DOWN | TOUCHEVENTF_INRANGE;
    } else if (event.evtype == XI_TouchUpdate && !pendingEnd) {
        record.dwFlags = TOUCHEVENTF_MOVE | TOUCHEVENTF_INRANGE;
    } else {
        record.dwFlags = TOUCHEVENTF_UP;
    }
    if (primary) {
        record.dwFlags |= TOUCHEVENTF_PRIMARY;
    }
    if (record.dwFlags & TOUCHEVENTF_UP) {
        Lift(it);
        if (pendingEnd) {
            MarkFinished(key);
        }
    } else {
        it->second.last = record;
    }
    return record;
}

template <typename Pick>
std::vector<SynthesizedLift> TouchTranslator::LiftWhere(Pick pick, Time time) {
    std::vector<SynthesizedLift> lifts;
    for (auto it = m_live.begin(); it != m_live.end();) {
        if (!pick(it->first, it->second)) {
            ++it;
            continue;
        }
        SynthesizedLift lift{it->second.window, static_cast<int>(static_cast<std::uint32_t>(it->first >> 32)),
                             it->second.last};
        lift.record.dwFlags = TOUCHEVENTF_UP | (lift.record.dwFlags & TOUCHEVENTF_PRIMARY);
        lift.record.dwTime = static_cast<DWORD>(time);
        lifts.push_back(lift);
        MarkFinished(it->first);
        it = Lift(it);
    }
    // In the order the contacts were numbered, so that what user sees does not depend
    // on the hash table.
    std::sort(lifts.begin(), lifts.end(),
              [](const SynthesizedLift& a, const SynthesizedLift& b) { return a.record.dwID < b.record.dwID; });
    return lifts;
}

std::vector<SynthesizedLift> TouchTranslator::ForgetWindow(Window window, Time time) {
    std::erase_if(m_ignoredDown, [window](const auto& entry) { return entry.second == window; });
    return LiftWhere([window](Key, const Contact& c) { return c.window == window; }, time);
}

std::vector<SynthesizedLift> TouchTranslator::ForgetDevice(int sourceId, Time time) {
    const auto source = static_cast<std::uint32_t>(sourceId);
    std::erase_if(m_ignoredDown,
                  [source](const auto& entry) { return static_cast<std::uint32_t>(entry.first >> 32) == source; });
    return LiftWhere([source](Key key, const Contact&) { return static_cast<std::uint32_t>(key >> 32) == source; },
                     time);
}

}  // namespace winapi::x11
