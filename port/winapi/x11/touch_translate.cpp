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

TouchTranslator::Key TouchTranslator::MakeKey(int sourceId, std::uint32_t touchId) noexcept {
    return (static_cast<Key>(static_cast<std::uint32_t>(sourceId)) << 32) | touchId;
}

int TouchTranslator::SourceOf(Key key) noexcept { return static_cast<int>(static_cast<std::uint32_t>(key >> 32)); }

void TouchTranslator::MarkFinished(Key key) {
    // Ends that never come (the server lost the touch along with the device) must not
    // make this table grow without bound; forgetting the oldest marks at worst lets a
    // stray end through, which user drops.
    constexpr std::size_t kMaxFinished = 4096;
    if (m_finished.size() >= kMaxFinished) {
        m_finished.clear();
    }
    m_finished.insert(key);
}

std::optional<DriverContact> TouchTranslator::Translate(const XIDeviceEvent& event, bool pointerGrabbed) {
    if (event.evtype != XI_TouchBegin && event.evtype != XI_TouchUpdate && event.evtype != XI_TouchEnd) {
        return std::nullopt;
    }
    const auto touchId = static_cast<std::uint32_t>(event.detail);
    const Key key = MakeKey(event.sourceid, touchId);
    const bool pendingEnd = event.evtype == XI_TouchUpdate && (event.flags & XITouchPendingEnd) != 0;
    const bool emulating = (event.flags & XITouchEmulatingPointer) != 0;

    if (event.evtype == XI_TouchBegin) {
        m_finished.erase(key);
        m_live[key] = Sequence{event.event, emulating && pointerGrabbed};
    } else if (const auto finished = m_finished.find(key); finished != m_finished.end()) {
        if (event.evtype == XI_TouchEnd) {
            m_finished.erase(finished);
        }
        return std::nullopt;
    }
    // Updates and ends of a touch that was never seen to begin (it began before the
    // window asked for touch) are passed on: user decides what they mean.
    const auto live = m_live.find(key);
    const bool grabbed = live != m_live.end() && live->second.grabbed;

    DriverContact contact;
    contact.device = event.sourceid;
    contact.touchId = touchId;
    contact.phase = event.evtype == XI_TouchBegin                   ? DriverTouchPhase::Begin
                    : event.evtype == XI_TouchUpdate && !pendingEnd ? DriverTouchPhase::Update
                                                                    : DriverTouchPhase::End;
    contact.x = RootToTouchCoord(event.root_x);
    contact.y = RootToTouchCoord(event.root_y);
    contact.window = static_cast<DriverWindow>(event.event);
    contact.emulatesPointer = emulating;
    contact.grabbed = grabbed;
    contact.time = static_cast<DWORD>(event.time);
    if (contact.phase == DriverTouchPhase::End) {
        if (live != m_live.end()) {
            m_live.erase(live);
        }
        if (pendingEnd) {
            MarkFinished(key);
        }
    } else if (live == m_live.end()) {
        m_live[key] = Sequence{event.event, false};
    }
    return contact;
}

template <typename Pick>
void TouchTranslator::FinishWhere(Pick pick) {
    for (auto it = m_live.begin(); it != m_live.end();) {
        if (pick(it->first, it->second)) {
            MarkFinished(it->first);
            it = m_live.erase(it);
        } else {
            ++it;
        }
    }
}

void TouchTranslator::ForgetWindow(Window window) {
    FinishWhere([window](Key, const Sequence& s) { return s.window == window; });
}

void TouchTranslator::ForgetDevice(int sourceId) {
    FinishWhere([sourceId](Key key, const Sequence&) { return SourceOf(key) == sourceId; });
}

}  // namespace winapi::x11
