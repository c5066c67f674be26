// Turning XInput 2.2 touch events into WM_TOUCH records.
//
// X reports a touch as a sequence TouchBegin, TouchUpdate..., TouchEnd with a 32-bit
// touch ID per source device and root coordinates in subpixel doubles. Windows
// applications expect TOUCHINPUT records: DOWN/MOVE/UP flags, a dwID that stays the
// same while the contact lives, positions in hundredths of a screen pixel and one
// primary contact. The translation keeps the little state this needs (live contacts,
// the primary one) and is independent of any display connection, so that every rule
// can be tested with made-up events.
#pragma once

#include <windows.h>

#include "x11/xlib.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <unordered_map>
#include <unordered_set>

namespace winapi::x11 {

// Root coordinate (pixels) to a TOUCHINPUT coordinate (hundredths of a pixel), rounded
// half away from zero and saturated to the LONG range. NaN becomes 0, so a broken
// event can never produce undefined behaviour or a wild value.
[[nodiscard]] LONG RootToTouchCoord(double rootPixels) noexcept;

// A stable, non-null HANDLE naming an XI source device, for TOUCHINPUT::hSource. The
// same device ID always gives the same handle; different IDs give different handles.
[[nodiscard]] HANDLE TouchSourceHandle(int deviceId) noexcept;

class TouchTranslator {
public:
    // The record for one XI_TouchBegin/Update/End event, or nothing for any other
    // event type. Updates and ends of a touch that was never seen to begin (it began
    // before the window asked for touch) still produce records with a fresh dwID.
    [[nodiscard]] std::optional<TOUCHINPUT> Translate(const XIDeviceEvent& event);

    // Drops every live contact of a source device (the device went away, so its ends
    // will never come).
    void ForgetDevice(int sourceId);

    [[nodiscard]] std::size_t LiveContacts() const noexcept { return m_live.size(); }

private:
    struct Contact {
        DWORD id = 0;
    };
    // Touch IDs are only unique per device, so a contact is named by both.
    using Key = std::uint64_t;
    [[nodiscard]] static Key MakeKey(int sourceId, std::uint32_t touchId) noexcept;
    [[nodiscard]] DWORD AllocateId(std::uint32_t wanted);

    std::unordered_map<Key, Contact> m_live;
    std::unordered_set<DWORD> m_usedIds;
    std::optional<Key> m_primary;
};

}  // namespace winapi::x11
