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
#include <vector>

namespace winapi::x11 {

// Root coordinate (pixels) to a TOUCHINPUT coordinate (hundredths of a pixel), rounded
// half away from zero and saturated to the LONG range. NaN becomes 0, so a broken
// event can never produce undefined behaviour or a wild value.
[[nodiscard]] LONG RootToTouchCoord(double rootPixels) noexcept;

// A stable, non-null HANDLE naming an XI source device, for TOUCHINPUT::hSource. The
// same device ID always gives the same handle; different IDs give different handles.
[[nodiscard]] HANDLE TouchSourceHandle(int deviceId) noexcept;

// A record the driver makes up for a contact whose end will never come from X, with the
// window that got the contact's events.
struct SynthesizedLift {
    Window window = 0;
    int source = 0;  // the XI source device
    TOUCHINPUT record{};
};

class TouchTranslator {
public:
    // The record for one XI_TouchBegin/Update/End event, or nothing for any other
    // event type and for events of a contact that has already lifted. Updates and ends
    // of a touch that was never seen to begin (it began before the window asked for
    // touch) still produce records with a fresh dwID.
    //
    // A client that waits for a touch's ownership (another client, such as a window
    // manager's button grab, is ahead of it) is told of the physical lift by a
    // TouchUpdate flagged XITouchPendingEnd; the TouchEnd itself follows only once the
    // ownership is settled, maybe much later. The lift is reported at the pending end,
    // in the frame the finger left the panel, and the later TouchEnd makes no record.
    [[nodiscard]] std::optional<TOUCHINPUT> Translate(const XIDeviceEvent& event);

    // The touch sequence of this event (a TouchBegin) is not ours to report: every
    // event of it until the next begin of the same touch ID gives no record.
    void Ignore(const XIDeviceEvent& begin);

    // Ends every live contact of a source device (the device went away or was
    // disabled, so its ends will never come): one UP record per contact, at its last
    // position and with the given server time, for the window that got its events.
    [[nodiscard]] std::vector<SynthesizedLift> ForgetDevice(int sourceId, Time time);

    // The window is gone, and X sends nothing more of the touches that were delivered
    // to it, not even their ends: each live one lifts here, at its last position and
    // with the given server time (the program may have given it to another window,
    // which is owed its lift), and anything late of them gives no record.
    [[nodiscard]] std::vector<SynthesizedLift> ForgetWindow(Window window, Time time);

    [[nodiscard]] std::size_t LiveContacts() const noexcept { return m_live.size(); }
    // Sequences whose late events are still being swallowed (bounded; for tests).
    [[nodiscard]] std::size_t FinishedSequences() const noexcept { return m_finished.size(); }

private:
    struct Contact {
        DWORD id = 0;
        Window window = 0;
        TOUCHINPUT last{};
    };
    // Touch IDs are only unique per device, so a contact is named by both.
    using Key = std::uint64_t;
    [[nodiscard]] static Key MakeKey(int sourceId, std::uint32_t touchId) noexcept;
    [[nodiscard]] DWORD AllocateId(std::uint32_t wanted);
    // Forgets a lifted contact: its ID is free again, and it is no longer the primary.
    // Returns the contact after it.
    std::unordered_map<Key, Contact>::iterator Lift(std::unordered_map<Key, Contact>::iterator it);
    void MarkFinished(Key key);
    // Lifts every live contact that `pick` chooses (by key and contact), as records at
    // their last positions, in the order the contacts were numbered.
    template <typename Pick>
    [[nodiscard]] std::vector<SynthesizedLift> LiftWhere(Pick pick, Time time);

    std::unordered_map<Key, Contact> m_live;
    std::unordered_set<DWORD> m_usedIds;
    // Sequences whose lift was already reported (or that are ignored) but whose
    // TouchEnd has not come yet.
    std::unordered_set<Key> m_finished;
    // Ignored sequences that are still down, with their windows: a finger that another
    // client (a popup's pointer grab) has is down all the same, so while it is, no new
    // contact can be the primary one.
    std::unordered_map<Key, Window> m_ignoredDown;
    std::optional<Key> m_primary;
};

}  // namespace winapi::x11
