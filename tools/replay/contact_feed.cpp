#include "contact_feed.h"

#include "null/null_driver.h"

namespace replay {
namespace {

// Landings the program never saw (they landed where no touch window was) are forgotten
// once this many newer ones are waiting.
constexpr std::size_t kMaxWaitingLandings = 4096;

}  // namespace

void ContactFeed::Send(const recording::Report& report) {
    for (const recording::Sample& s : report.samples) {
        if (s.phase == recording::Phase::Begin) {
            m_landings.push_back(Landing{s.contact, s.x, s.y});
            if (m_landings.size() > kMaxWaitingLandings) {
                m_landings.pop_front();
            }
        }
    }
    // Raw contacts: the panel's own ID of a touch is its place in landing order, unique
    // while it is down, as the X server numbers touches; the user library gives it its
    // Windows ID and the primary role.
    std::vector<winapi::null::NullContact> contacts;
    for (const recording::Sample& s : report.samples) {
        winapi::null::NullContact c;
        c.device = 0;
        c.touchId = static_cast<std::uint32_t>(s.contact);
        c.phase = s.phase == recording::Phase::Begin    ? winapi::DriverTouchPhase::Begin
                  : s.phase == recording::Phase::Update ? winapi::DriverTouchPhase::Update
                                                        : winapi::DriverTouchPhase::End;
        c.x = s.x;
        c.y = s.y;
        contacts.push_back(c);
    }
    if (!contacts.empty()) {
        winapi::null::TouchReport(std::move(contacts));
    }
}

void ContactFeed::Received(const TOUCHINPUT& record) {
    if ((record.dwFlags & TOUCHEVENTF_DOWN) == 0) {
        return;
    }
    for (auto it = m_landings.begin(); it != m_landings.end(); ++it) {
        if (it->x == record.x && it->y == record.y) {
            m_received[it->contact] = record.dwID;
            m_landings.erase(it);
            return;
        }
    }
}

std::vector<std::optional<std::uint32_t>> ContactFeed::WindowsIds(std::size_t contacts) const {
    std::vector<std::optional<std::uint32_t>> ids(contacts);
    for (const auto& [contact, id] : m_received) {
        if (contact < contacts) {
            ids[contact] = id;
        }
    }
    return ids;
}

}  // namespace replay
