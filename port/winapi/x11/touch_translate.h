// Turning XInput 2.2 touch events into the raw contacts of driver.h.
//
// X reports a touch as a sequence TouchBegin, TouchUpdate..., TouchEnd with a 32-bit
// touch ID per source device and root coordinates in subpixel doubles. The translation
// keeps only what X means by them: which sequences are live, the pending end that stands
// for the lift while another client owns a touch (and the TouchEnd that follows it much
// later, which says nothing new), whether a popup's pointer grab holds the touch. What
// Windows makes of a contact (its ID, the primary one, its window and its ends) is the
// user library's. It is independent of any display connection, so that every rule can
// be tested with made-up events.
#pragma once

#include "user/driver.h"
#include "x11/xlib.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <unordered_map>
#include <unordered_set>

namespace winapi::x11 {

// Root coordinate (pixels) to a contact coordinate (hundredths of a pixel), rounded
// half away from zero and saturated to the LONG range. NaN becomes 0, so a broken
// event can never produce undefined behaviour or a wild value.
[[nodiscard]] LONG RootToTouchCoord(double rootPixels) noexcept;

class TouchTranslator {
public:
    // The contact of one XI_TouchBegin/Update/End event (window: the event's window,
    // time: the server's), or nothing for any other event type and for the events of a
    // sequence whose lift was already reported.
    //
    // A client that waits for a touch's ownership (another client, such as a window
    // manager's button grab, is ahead of it) is told of the physical lift by a
    // TouchUpdate flagged XITouchPendingEnd; the TouchEnd itself follows only once the
    // ownership is settled, maybe much later. The lift is reported at the pending end,
    // in the report the finger left the panel in, and the later TouchEnd makes nothing.
    //
    // `pointerGrabbed`: a popup of ours holds the pointer, so X gives it the touch that
    // emulates the pointer as pointer events, while the same touch still reaches the
    // window under it as touch events: such a sequence is reported as held by a grab,
    // from its begin to its end.
    [[nodiscard]] std::optional<DriverContact> Translate(const XIDeviceEvent& event, bool pointerGrabbed);

    // The window is gone and X sends nothing more of the touches it had, not even their
    // ends: they are forgotten here (user ends them), and anything late of them makes
    // nothing until their TouchEnd or a new begin of their touch IDs.
    void ForgetWindow(Window window);
    // The device went away, or moved to another master: the same for its touches.
    void ForgetDevice(int sourceId);

    [[nodiscard]] std::size_t LiveContacts() const noexcept { return m_live.size(); }
    // Sequences whose late events are still being swallowed (bounded; for tests).
    [[nodiscard]] std::size_t FinishedSequences() const noexcept { return m_finished.size(); }

private:
    struct Sequence {
        Window window = 0;
        bool grabbed = false;
    };
    // Touch IDs are only unique per device, so a sequence is named by both.
    using Key = std::uint64_t;
    [[nodiscard]] static Key MakeKey(int sourceId, std::uint32_t touchId) noexcept;
    [[nodiscard]] static int SourceOf(Key key) noexcept;
    void MarkFinished(Key key);
    // Finishes every live sequence that `pick` chooses (by key and sequence).
    template <typename Pick>
    void FinishWhere(Pick pick);

    std::unordered_map<Key, Sequence> m_live;
    // Sequences whose lift was already reported (or that X will say no more of) but
    // whose TouchEnd has not come yet.
    std::unordered_set<Key> m_finished;
};

}  // namespace winapi::x11
