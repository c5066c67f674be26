// The driver's queue of translated events, with the contacts of one device report
// gathered into one event.
//
// A touch panel reports all its contacts at once, and the X server sends the touch
// events of one such report back to back, but not necessarily in one read of the
// connection, and stamps each as it makes it, so their server times may differ by a
// millisecond (kReportTimeSpreadMs). A report event therefore holds the contacts of one
// source device from one report, whichever of our windows each is for (a finger on a
// popup and one on the window under it are one report; each contact names its window):
// the first contact opens the report at the current end of the queue; later contacts of
// the same device join it, in arrival order, whatever came in between or however many
// reads it took, until a touch already in the report comes again or a time further off
// arrives, which starts the device's next report.
//
// An open report is held back, and everything queued after it with it, until it is
// known to be complete: a contact of the device's next report arrived, the device went
// away, or kReportWaitMs passed since the report was opened (kPointerReportWaitMs when
// it holds the touch that emulates the pointer, whose report the server finishes
// later). So a report is not split, and none waits long enough for anyone to notice.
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
    // How long a report waits for the rest of its contacts, in milliseconds of the
    // driver's clock.
    static constexpr std::uint64_t kReportWaitMs = 2;
    // On a real Xorg with evdev (tests/realx, realx-frame-spread), with and without
    // openbox and a software cursor, the last event of a ten-contact report reached a
    // client at most 4.7 ms after the first (the 99th percentile below 0.8 ms) on a busy
    // machine; this clock counts whole milliseconds, so 6 waits more than 5.
    static constexpr std::uint64_t kPointerReportWaitMs = 6;
    // How far apart the server times of one report's events may be.
    static constexpr std::uint64_t kReportTimeSpreadMs = 1;

    void Push(DriverEvent event) { m_events.push_back(std::move(event)); }
    // A contact whose X event has server time `serverTime`, read at `nowMs` (the
    // driver's clock, which also stamps the report).
    void AddTouch(std::uint64_t serverTime, std::uint64_t nowMs, const DriverContact& contact);
    // The device's touches end without a word (it went away): its open report is
    // complete, and `gone` (a TouchDeviceGoneEvent) follows it.
    void EndDevice(int source, DriverEvent gone);
    // Takes the next event, unless the queue is empty or its first event is a report
    // still waiting for the rest of its contacts at `nowMs`.
    [[nodiscard]] bool Pop(DriverEvent& event, std::uint64_t nowMs);
    // Whether Pop would give an event at `nowMs`.
    [[nodiscard]] bool Ready(std::uint64_t nowMs) const;
    // Milliseconds from `nowMs` until the waiting first report is due, or nothing when
    // the queue is empty or ready now.
    [[nodiscard]] std::optional<std::uint64_t> DueIn(std::uint64_t nowMs) const;
    [[nodiscard]] bool Empty() const noexcept { return m_events.empty(); }
    [[nodiscard]] std::size_t Size() const noexcept { return m_events.size(); }
    // Drops what is queued for a window that is going away, but for touch reports, which
    // user needs whatever window they came through.
    void DropWindow(DriverWindow window);

private:
    struct OpenReport {
        int source = 0;
        std::uint64_t serverTime = 0;
        std::size_t position = 0;  // counted from the first event ever queued
        std::uint64_t opened = 0;
        std::uint64_t deadline = 0;
    };
    [[nodiscard]] const OpenReport* OpenAtHead() const;
    // The queued report event of an open report (which is always a TouchReportEvent).
    [[nodiscard]] TouchReportEvent& ReportAt(const OpenReport& open);

    std::deque<DriverEvent> m_events;
    std::vector<OpenReport> m_open;
    // Events popped so far, so that positions stay right as the front moves.
    std::size_t m_popped = 0;
};

}  // namespace winapi::x11
