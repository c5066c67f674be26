// The driver's queue of translated events, with touch records gathered into batches.
//
// A read of the X queue starts with BeginRead. The first touch record of a window in
// a read opens that window's batch at the current end of the queue; later records of
// the read join it, in arrival order, whatever came in between. So one read gives one
// WM_TOUCH batch per window and the records of a contact are never reordered.
#pragma once

#include "core/driver.h"

#include <cstddef>
#include <deque>
#include <unordered_map>

namespace winapi::x11 {

class X11EventQueue {
public:
    void BeginRead() { m_batchIndex.clear(); }
    void Push(DriverEvent event) { m_events.push_back(std::move(event)); }
    void AddTouch(DriverWindow window, DWORD time, const TOUCHINPUT& record);
    [[nodiscard]] bool Pop(DriverEvent& event);
    [[nodiscard]] bool Empty() const noexcept { return m_events.empty(); }
    [[nodiscard]] std::size_t Size() const noexcept { return m_events.size(); }
    // Drops everything queued for a window that is going away; ends the current read's
    // batches, since their positions move.
    void DropWindow(DriverWindow window);

private:
    std::deque<DriverEvent> m_events;
    std::unordered_map<DriverWindow, std::size_t> m_batchIndex;
    // Events popped during the current read, so that batch positions stay right.
    std::size_t m_popped = 0;
};

}  // namespace winapi::x11
