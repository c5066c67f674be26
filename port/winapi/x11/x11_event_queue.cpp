#include "x11/x11_event_queue.h"

#include <algorithm>

namespace winapi::x11 {

void X11EventQueue::AddTouch(DriverWindow window, DWORD time, const TOUCHINPUT& record) {
    const auto found = m_batchIndex.find(window);
    // The batch may already have been taken by the reader (an event popped between
    // two parts of a read); the remaining records then open a new batch.
    if (found != m_batchIndex.end() && found->second >= m_popped) {
        m_events[found->second - m_popped].touches.push_back(record);
        return;
    }
    DriverEvent batch;
    batch.type = DriverEventType::Touch;
    batch.window = window;
    batch.time = time;
    batch.touches.push_back(record);
    m_batchIndex[window] = m_popped + m_events.size();
    m_events.push_back(std::move(batch));
}

bool X11EventQueue::Pop(DriverEvent& event) {
    if (m_events.empty()) {
        return false;
    }
    event = std::move(m_events.front());
    m_events.pop_front();
    ++m_popped;
    return true;
}

void X11EventQueue::DropWindow(DriverWindow window) {
    std::erase_if(m_events, [window](const DriverEvent& e) { return e.window == window; });
    m_batchIndex.clear();
}

}  // namespace winapi::x11
