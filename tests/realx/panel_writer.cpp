/*
 * Turns queued slot changes into evdev protocol B events and writes them to a FIFO that a reader
 * takes as a kernel touch device. Down, Move and Up only queue Changes; Frame() first checks them
 * with Validate() against the tracked slots, then Hold() encodes them into m_held, applying them
 * to m_slots and the tracking id counter. Frame() then sends everything held in one write, spaced
 * by the frame interval. Encode() is static and takes its state by reference, so Pending() can run
 * it on copies without advancing anything.
 */
#include "panel_writer.h"

#include <cerrno>
#include <climits>
#include <csignal>
#include <cstring>
#include <thread>

#include <fcntl.h>
#include <poll.h>
#include <sys/time.h>
#include <unistd.h>

namespace realx {
namespace {

// Each event carries the wall-clock time at which it was encoded, as input_event times are; later
// events of one frame can differ by microseconds.
void Add(std::vector<input_event>& out, std::uint16_t type, std::uint16_t code, std::int32_t value) {
    input_event ev{};
    timeval now{};
    gettimeofday(&now, nullptr);
    ev.input_event_sec = now.tv_sec;
    ev.input_event_usec = now.tv_usec;
    ev.type = type;
    ev.code = code;
    ev.value = value;
    out.push_back(ev);
}

}  // namespace

PanelWriter::~PanelWriter() { Close(); }

std::string PanelWriter::Open(const std::string& fifo) {
    Close();
    // Process-wide and never restored, so every other writer in the process also gets EPIPE
    // instead of a signal.
    std::signal(SIGPIPE, SIG_IGN);
    // The server holds the FIFO open for reading and writing, so opening it for
    // writing does not wait for a reader.
    m_fd = open(fifo.c_str(), O_WRONLY | O_CLOEXEC | O_NONBLOCK);
    if (m_fd < 0) {
        return "cannot open the panel FIFO " + fifo + ": " + std::strerror(errno);
    }
    return {};
}

void PanelWriter::Close() {
    if (m_fd >= 0) {
        close(m_fd);
        m_fd = -1;
    }
}

// m_nextTrackingId and the open FIFO are kept, so the next contact after Forget() still gets a new
// tracking id.
void PanelWriter::Forget() {
    m_slots = {};
    m_changes.clear();
    m_held.clear();
}

void PanelWriter::Down(int slot, int x, int y) { m_changes.push_back({slot, Change::kDown, x, y}); }
void PanelWriter::Move(int slot, int x, int y) { m_changes.push_back({slot, Change::kMove, x, y}); }
void PanelWriter::Up(int slot) { m_changes.push_back({slot, Change::kUp, 0, 0}); }

bool PanelWriter::IsDown(int slot) const {
    return slot >= 0 && slot < kSlots && m_slots[static_cast<std::size_t>(slot)].trackingId >= 0;
}

// Replays the queue on a copy of the down states, so a slot may go down, up and down again within
// one frame; only the first mistake is reported.
std::optional<std::string> PanelWriter::Validate() const {
    std::array<bool, kSlots> down{};
    for (int s = 0; s < kSlots; ++s) {
        down[static_cast<std::size_t>(s)] = IsDown(s);
    }
    for (const Change& c : m_changes) {
        if (c.slot < 0 || c.slot >= kSlots) {
            return "slot " + std::to_string(c.slot) + " is out of range";
        }
        bool& d = down[static_cast<std::size_t>(c.slot)];
        if (c.kind == Change::kDown && d) {
            return "slot " + std::to_string(c.slot) + " is already down";
        }
        if (c.kind != Change::kDown && !d) {
            return "slot " + std::to_string(c.slot) + " is not down";
        }
        // Down and Move leave the slot down, Up lifts it.
        d = c.kind != Change::kUp;
    }
    return std::nullopt;
}

std::vector<input_event> PanelWriter::Encode(std::array<Slot, kSlots>& slots, int& nextId,
                                             const std::vector<Change>& changes) {
    std::vector<input_event> out;
    // Whether any contact was down before this frame, to tell below whether BTN_TOUCH changes.
    bool anyBefore = false;
    for (const Slot& s : slots) {
        anyBefore = anyBefore || s.trackingId >= 0;
    }
    for (const Change& c : changes) {
        if (c.slot < 0 || c.slot >= kSlots) {
            continue;
        }
        Slot& s = slots[static_cast<std::size_t>(c.slot)];
        // ABS_MT_SLOT precedes every change, even two changes in a row on the same slot.
        Add(out, EV_ABS, ABS_MT_SLOT, c.slot);
        switch (c.kind) {
        case Change::kDown:
            s.trackingId = nextId;
            // Ids run 1 to 65535 and wrap to 1 (65535 % 65535 + 1 = 1), so a contact never gets
            // -1, the id that means lifted.
            nextId = nextId % 65535 + 1;
            Add(out, EV_ABS, ABS_MT_TRACKING_ID, s.trackingId);
            [[fallthrough]];
        case Change::kMove:
            s.x = c.x;
            s.y = c.y;
            Add(out, EV_ABS, ABS_MT_POSITION_X, c.x);
            Add(out, EV_ABS, ABS_MT_POSITION_Y, c.y);
            break;
        case Change::kUp:
            s.trackingId = -1;
            Add(out, EV_ABS, ABS_MT_TRACKING_ID, -1);
            break;
        }
    }
    // The single-touch part follows the first contact that is down, as a kernel
    // driver's pointer emulation for multitouch panels does.
    const Slot* first = nullptr;
    // The lowest-numbered slot that is down, not the oldest contact: with slot 3 down and then
    // slot 0 landing, ABS_X/ABS_Y jump to slot 0.
    for (const Slot& s : slots) {
        if (s.trackingId >= 0) {
            first = &s;
            break;
        }
    }
    // BTN_TOUCH is sent only on a change: 1 when the first contact lands on an empty panel, 0 when
    // the last one lifts, nothing while contacts stay down.
    if ((first != nullptr) != anyBefore) {
        Add(out, EV_KEY, BTN_TOUCH, first != nullptr ? 1 : 0);
    }
    if (first != nullptr) {
        Add(out, EV_ABS, ABS_X, first->x);
        Add(out, EV_ABS, ABS_Y, first->y);
    }
    Add(out, EV_SYN, SYN_REPORT, 0);
    return out;
}

// Works on copies, so the next Frame() still encodes from the current slots and ids.
std::vector<input_event> PanelWriter::Pending() const {
    std::array<Slot, kSlots> slots = m_slots;
    int nextId = m_nextTrackingId;
    return Encode(slots, nextId, m_changes);
}

// On a mistake the queued changes are dropped but frames held earlier stay held.
std::string PanelWriter::Hold() {
    if (auto error = Validate()) {
        m_changes.clear();
        return *error;
    }
    const std::vector<input_event> events = Encode(m_slots, m_nextTrackingId, m_changes);
    m_changes.clear();
    m_held.insert(m_held.end(), events.begin(), events.end());
    return {};
}

std::string PanelWriter::Frame() { return Frame(kFrameInterval); }

std::string PanelWriter::Frame(std::chrono::milliseconds after) {
    // A mistake sends nothing of this write, held frames included.
    std::optional<std::string> error = Validate();
    if (!error && m_fd < 0) {
        error = "the panel FIFO is not open";
    }
    if (error) {
        m_changes.clear();
        m_held.clear();
        return *error;
    }
    // Held frames with nothing queued after them go out alone, without an empty frame.
    if (m_held.empty() || !m_changes.empty()) {
        Hold();
    }
    // Cleared after the move so that m_held is empty rather than left in a moved-from state.
    const std::vector<input_event> events = std::move(m_held);
    m_held.clear();
    const std::size_t bytes = events.size() * sizeof(input_event);
    // One write below PIPE_BUF is atomic: the reader sees the whole frame or none.
    if (bytes > PIPE_BUF) {
        return "frames of " + std::to_string(bytes) + " bytes do not fit in one FIFO write";
    }
    // m_lastFrame starts at the clock's epoch, so the first frame never waits; an `after` of zero
    // never waits either.
    const auto due = m_lastFrame + after;
    if (std::chrono::steady_clock::now() < due) {
        std::this_thread::sleep_until(due);
    }
    // Stamped before the write, so time spent waiting for a full FIFO below counts toward the next
    // frame's interval.
    m_lastFrame = std::chrono::steady_clock::now();
    ssize_t n = write(m_fd, events.data(), bytes);
    // A reader that has fallen behind leaves the FIFO full; a writer that waits for it
    // then sends at the rate the reader takes.
    while (n < 0 && errno == EAGAIN && m_waitForReader) {
        pollfd p{m_fd, POLLOUT, 0};
        (void)poll(&p, 1, 1000);
        n = write(m_fd, events.data(), bytes);
    }
    // A non-blocking write of at most PIPE_BUF bytes to a FIFO writes all of it or nothing, so n
    // is expected to be either bytes or -1.
    if (n != static_cast<ssize_t>(bytes)) {
        return std::string("writing a frame to the panel failed: ") + (n < 0 ? std::strerror(errno) : "short write");
    }
    return {};
}

}  // namespace realx
