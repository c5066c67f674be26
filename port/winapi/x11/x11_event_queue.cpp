#include "x11/x11_event_queue.h"

#include <algorithm>

namespace winapi::x11 {

void X11EventQueue::AddTouch(std::uint64_t serverTime, std::uint64_t nowMs, const DriverContact& contact) {
    // A contact of a later (or earlier) report of the device means its open reports are
    // complete, whichever window they are for. A report's events are stamped as the
    // server makes them, so one report may straddle a millisecond; a touch that is
    // already in a report, though, can only be the next one.
    const int source = contact.device;
    const bool nextReport = std::any_of(m_open.begin(), m_open.end(), [&](const OpenReport& b) {
        if (b.source != source) {
            return false;
        }
        const std::uint64_t apart = serverTime > b.serverTime ? serverTime - b.serverTime : b.serverTime - serverTime;
        if (apart > kReportTimeSpreadMs) {
            return true;
        }
        const auto& contacts = ReportAt(b).contacts;
        return std::any_of(contacts.begin(), contacts.end(),
                           [&](const DriverContact& c) { return c.touchId == contact.touchId; });
    });
    if (nextReport) {
        std::erase_if(m_open, [source](const OpenReport& b) { return b.source == source; });
    }
    // The server moves the pointer for the touch that emulates it before it goes on
    // with the report's other touches, and that can take several milliseconds (a
    // cursor drawn in software), so a report with that touch waits longer for the rest.
    const bool pointer = contact.emulatesPointer;
    // One report is one event, whichever of our windows each of its touches is on.
    const auto found =
        std::find_if(m_open.begin(), m_open.end(), [&](const OpenReport& b) { return b.source == source; });
    if (found != m_open.end()) {
        ReportAt(*found).contacts.push_back(contact);
        if (pointer) {
            found->deadline = std::max(found->deadline, found->opened + kPointerReportWaitMs);
        }
        return;
    }
    m_open.push_back(OpenReport{source, serverTime, m_popped + m_events.size(), nowMs,
                                nowMs + (pointer ? kPointerReportWaitMs : kReportWaitMs)});
    m_events.push_back(DriverEvent{contact.window, static_cast<DWORD>(nowMs), TouchReportEvent{{contact}}});
}

void X11EventQueue::EndDevice(int source, DriverEvent gone) {
    std::erase_if(m_open, [source](const OpenReport& b) { return b.source == source; });
    m_events.push_back(std::move(gone));
}

TouchReportEvent& X11EventQueue::ReportAt(const OpenReport& open) {
    return std::get<TouchReportEvent>(m_events[open.position - m_popped].payload);
}

const X11EventQueue::OpenReport* X11EventQueue::OpenAtHead() const {
    for (const OpenReport& b : m_open) {
        if (b.position == m_popped) {
            return &b;
        }
    }
    return nullptr;
}

std::optional<std::uint64_t> X11EventQueue::DueIn(std::uint64_t nowMs) const {
    const OpenReport* head = m_events.empty() ? nullptr : OpenAtHead();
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
    // A report that leaves the queue is complete: later contacts open a new one.
    std::erase_if(m_open, [this](const OpenReport& b) { return b.position == m_popped; });
    event = std::move(m_events.front());
    m_events.pop_front();
    ++m_popped;
    return true;
}

void X11EventQueue::DropWindow(DriverWindow window) {
    // The window's own events go (its touch reports stay: see ForgetDriverWindowIn), and
    // the open reports after them move forward by the events gone before them.
    std::vector<std::size_t> dropped;
    for (std::size_t i = 0; i < m_events.size(); ++i) {
        if (ForgetDriverWindowIn(m_events[i], window)) {
            dropped.push_back(m_popped + i);
        }
    }
    if (dropped.empty()) {
        return;
    }
    for (OpenReport& b : m_open) {
        const auto before = std::lower_bound(dropped.begin(), dropped.end(), b.position) - dropped.begin();
        b.position -= static_cast<std::size_t>(before);
    }
    for (auto it = dropped.rbegin(); it != dropped.rend(); ++it) {
        m_events.erase(m_events.begin() + static_cast<std::ptrdiff_t>(*it - m_popped));
    }
}

}  // namespace winapi::x11
