// The driver's queue of translated events, with touch records gathered into batches.
//
// A touch panel reports all its contacts at once, and the X server sends the touch
// events of one such report back to back, but not necessarily in one read of the
// connection, and stamps each as it makes it, so their server times may differ by a
// millisecond (kFrameTimeSpreadMs). A batch is therefore the records of one source
// device from one report, whichever of our windows each is for (a finger on a popup
// and one on the window under it are one report; the batch's touchWindows say which
// window each record came for): the first record opens the batch at the current end
// of the queue; later records of the same device join it, in arrival order, whatever
// came in between or however many reads it took, until a contact already in the batch
// comes again or a time further off arrives, which starts the device's next report.
//
// An open batch is held back, and everything queued after it with it, until its frame
// is known to be complete: a record of the device's next report arrived, or
// kFrameWaitMs passed since the batch was opened (kPrimaryFrameWaitMs when it holds
// the contact that emulates the pointer, whose report the server finishes later). So
// a report is not split, and no batch waits long enough for anyone to notice.
#pragma once

#include "user/driver.h"

#include <cstddef>
#include <cstdint>
#include <deque>
#include <optional>
#include <vector>

namespace winapi::x11 {

class X11EventQueue {
public:
    // How long a batch waits for the rest of its frame, in milliseconds of the
    // driver's clock.
    static constexpr std::uint64_t kFrameWaitMs = 2;
    // On a real Xorg with evdev (tests/realx, realx-frame-spread), with and without
    // openbox and a software cursor, the last event of a ten-contact report reached a
    // client at most 4.7 ms after the first (the 99th percentile below 0.8 ms) on a busy
    // machine; this clock counts whole milliseconds, so 6 waits more than 5.
    static constexpr std::uint64_t kPrimaryFrameWaitMs = 6;
    // How far apart the server times of one report's events may be.
    static constexpr std::uint64_t kFrameTimeSpreadMs = 1;

    void Push(DriverEvent event) { m_events.push_back(std::move(event)); }
    // A record of source device `source` whose X event has server time `serverTime`,
    // read at `nowMs` (the driver's clock, which also stamps the batch).
    void AddTouch(DriverWindow window, int source, std::uint64_t serverTime, std::uint64_t nowMs,
                  const TOUCHINPUT& record);
    // Takes the next event, unless the queue is empty or its first event is a batch
    // still waiting for the rest of its frame at `nowMs`.
    [[nodiscard]] bool Pop(DriverEvent& event, std::uint64_t nowMs);
    // Whether Pop would give an event at `nowMs`.
    [[nodiscard]] bool Ready(std::uint64_t nowMs) const;
    // Milliseconds from `nowMs` until the waiting first batch is due, or nothing when
    // the queue is empty or ready now.
    [[nodiscard]] std::optional<std::uint64_t> DueIn(std::uint64_t nowMs) const;
    [[nodiscard]] bool Empty() const noexcept { return m_events.empty(); }
    [[nodiscard]] std::size_t Size() const noexcept { return m_events.size(); }
    // Drops everything queued for a window that is going away (its records only, from
    // a batch that holds other windows' too).
    void DropWindow(DriverWindow window);

private:
    struct OpenBatch {
        int source = 0;
        std::uint64_t serverTime = 0;
        std::size_t position = 0;  // counted from the first event ever queued
        std::uint64_t opened = 0;
        std::uint64_t deadline = 0;
    };
    [[nodiscard]] const OpenBatch* OpenAtHead() const;

    std::deque<DriverEvent> m_events;
    std::vector<OpenBatch> m_open;
    // Events popped so far, so that positions stay right as the front moves.
    std::size_t m_popped = 0;
};

}  // namespace winapi::x11
