#include "x11/touch_translate.h"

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
    const auto tagged = (std::uintptr_t{0x7A110000u}) | (static_cast<std::uintptr_t>(static_cast<unsigned>(deviceId)) & 0xFFFFu);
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

std::optional<TOUCHINPUT> TouchTranslator::Translate(const XIDeviceEvent& event) {
    if (event.evtype != XI_TouchBegin && event.evtype != XI_TouchUpdate && event.evtype != XI_TouchEnd) {
        return std::nullopt;
    }
    const auto touchId = static_cast<std::uint32_t>(event.detail);
    const Key key = MakeKey(event.sourceid, touchId);

    auto it = m_live.find(key);
    if (it == m_live.end()) {
        it = m_live.emplace(key, Contact{AllocateId(touchId)}).first;
    }
    const DWORD id = it->second.id;

    // The touch that emulates the pointer is Windows' primary contact. It becomes
    // primary when its sequence begins emulating, or when it is flagged while no
    // primary is down; a later flagged update of a contact that lost the role (two
    // touch screens, each with its own emulating touch) does not take it back, so the
    // role never flips to and fro. It stays primary until it lifts.
    const bool emulating = (event.flags & XITouchEmulatingPointer) != 0;
    if (emulating && m_primary != key &&
        (event.evtype == XI_TouchBegin || !m_primary || m_live.count(*m_primary) == 0)) {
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
    switch (event.evtype) {
    case XI_TouchBegin:
        record.dwFlags = TOUCHEVENTF_DOWN | TOUCHEVENTF_INRANGE;
        break;
    case XI_TouchUpdate:
        record.dwFlags = TOUCHEVENTF_MOVE | TOUCHEVENTF_INRANGE;
        break;
    default:
        record.dwFlags = TOUCHEVENTF_UP;
        m_usedIds.erase(id);
        m_live.erase(it);
        if (primary) {
            m_primary.reset();
        }
        break;
    }
    if (primary) {
        record.dwFlags |= TOUCHEVENTF_PRIMARY;
    }
    return record;
}

void TouchTranslator::ForgetDevice(int sourceId) {
    for (auto it = m_live.begin(); it != m_live.end();) {
        if (static_cast<std::uint32_t>(it->first >> 32) == static_cast<std::uint32_t>(sourceId)) {
            m_usedIds.erase(it->second.id);
            if (m_primary == it->first) {
                m_primary.reset();
            }
            it = m_live.erase(it);
        } else {
            ++it;
        }
    }
}

}  // namespace winapi::x11
