#include "x11/x11_event_queue.h"

#include <algorithm>

namespace winapi::x11 {

void X11EventQueue::AddTouch(DriverWindow window, int source, std::uint64_t serverTime, std::uint64_t nowMs,
                             const TOUCHINPUT& record) {
    // A record of a later (or earlier) frame of the device means its open frames are
    // complete, whichever window they are for. A frame's events are stamped as the
    // server makes them, so one frame may straddle a millisecond; a contact that is
    // already in a batch, though, can only be the next frame.
    const bool nextReport = std::any_of(m_open.begin(), m_open.end(), [&](const OpenBatch& b) {
        if (b.source != source) {
            return false;
        }
        const std::uint64_t apart = serverTime > b.serverTime ? serverTime - b.serverTime : b.serverTime - serverTime;
        if (apart > kFrameTimeSpreadMs) {
            return true;
        }
        const auto& touches = m_events[b.position - m_popped].touches;
        return std::any_of(touches.begin(), touches.end(), [&](const TOUCHINPUT& r) { return r.dwID == record.dwID; });
    });
    if (nextReport) {
        std::erase_if(m_open, [source](const OpenBatch& b) { return b.source == source; });
    }
    // The server moves the pointer for the touch that emulates it before it goes on
    // with the frame's other touches, and that can take several milliseconds (a cursor
    // drawn in software), so a batch with that contact waits longer for the rest.
    const bool primary = (record.dwFlags & TOUCHEVENTF_PRIMARY) != 0;
    // One report is one batch, whichever of our windows each of its touches is on.
    const auto found =
        std::find_if(m_open.begin(), m_open.end(), [&](const OpenBatch& b) { return b.source == source; });
    if (found != m_open.end()) {
        DriverEvent& batch = m_events[found->position - m_popped];
        batch.touches.push_back(record);
        batch.touchWindows.push_back(window);
        if (primary) {
            found->deadline = std::max(found->deadline, found->opened + kPrimaryFrameWaitMs);
        }
        return;
    }
    DriverEvent batch;
    batch.type = DriverEventType::Touch;
    batch.window = window;
    batch.time = static_cast<DWORD>(nowMs);
    batch.touches.push_back(record);
    batch.touchWindows.push_back(window);
    m_open.push_back(OpenBatch{source, serverTime, m_popped + m_events.size(), nowMs,
                               nowMs + (primary ? kPrimaryFrameWaitMs : kFrameWaitMs)});
    m_events.push_back(std::move(batch));
}

const X11EventQueue::OpenBatch* X11EventQueue::OpenAtHead() const {
    for (const OpenBatch& b : m_open) {
        if (b.position == m_popped) {
            return &b;
        }
    }
    return nullptr;
}

std::optional<std::uint64_t> X11EventQueue::DueIn(std::uint64_t nowMs) const {
    const OpenBatch* head = m_events.empty() ? nullptr : OpenAtHead();
    if (head == nullptr || nowMs >= head->deadline) {
        return std::nullopt;
    }
    return head->deadline - nowMs;
}

bool X11EventQueue::Ready(std::uint64_t nowMs) const { return !m_events.empty() && !DueIn(nowMs); }

bool X11EventQueue::Pop(DriverEvent& event, std::uint64_t nowMs) {
    if (!Ready(nowMs)) {
        return false;
    }
    // A batch that leaves the queue is complete: later records open a new one.
    std::erase_if(m_open, [this](const OpenBatch& b) { return b.position == m_popped; });
    event = std::move(m_events.front());
    m_events.pop_front();
    ++m_popped;
    return true;
}

void X11EventQueue::DropWindow(DriverWindow window) {
    // The window's records leave the batches that hold them; an event left for nobody
    // goes, and the open batches after it move forward by the events gone before them.
    std::vector<std::size_t> dropped;
    for (std::size_t i = 0; i < m_events.size(); ++i) {
        if (ForgetDriverWindowIn(m_events[i], window)) {
            dropped.push_back(m_popped + i);
        }
    }
    if (dropped.empty()) {
        return;
    }
    std::erase_if(m_open,
                  [&](const OpenBatch& b) { return std::binary_search(dropped.begin(), dropped.end(), b.position); });
    for (OpenBatch& b : m_open) {
        const auto before = std::lower_bound(dropped.begin(), dropped.end(), b.position) - dropped.begin();
        b.position -= static_cast<std::size_t>(before);
    }
    for (auto it = dropped.rbegin(); it != dropped.rend(); ++it) {
        m_events.erase(m_events.begin() + static_cast<std::ptrdiff_t>(*it - m_popped));
    }
}

}  // namespace winapi::x11
