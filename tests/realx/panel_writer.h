// Writes the events of a multitouch panel (protocol B, with slots) into the FIFO that
// the preloaded fake panel library makes Xorg's evdev driver read as a touch screen.
// A frame collects the changes of any number of slots; Frame() sends them, with
// BTN_TOUCH and the single-touch ABS_X/ABS_Y of the first contact, as one SYN_REPORT,
// in one write, so the server reads the whole frame at once as it does from a kernel.
// Hold() keeps a frame back to go out in the same write as the next, as a kernel hands
// a reader that comes late every report it has queued at once.
#pragma once

#include <array>
#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <linux/input.h>

namespace realx {

class PanelWriter {
public:
    static constexpr int kSlots = 10;
    // The shortest time between two frames, as from a panel that reports 125 times a
    // second. The server stamps input with millisecond times, and a program that takes
    // the events of one time as one report would see two frames written within the
    // same millisecond as one, which no real panel sends.
    static constexpr std::chrono::milliseconds kFrameInterval{8};

    PanelWriter() = default;
    ~PanelWriter();
    PanelWriter(const PanelWriter&) = delete;
    PanelWriter& operator=(const PanelWriter&) = delete;

    // Opens the FIFO for writing; an empty string means success, else the reason.
    // Writing with no reader (the server closed the device) then fails with EPIPE
    // instead of ending the process: SIGPIPE is ignored from here on.
    std::string Open(const std::string& fifo);
    void Close();

    // Queue changes for the next frame. A slot out of range, a down on a slot that is
    // down, or a move or up on one that is not, is a mistake of the caller: it is
    // reported by Frame() and nothing of that frame is written.
    void Down(int slot, int x, int y);
    void Move(int slot, int x, int y);
    void Up(int slot);
    // Forgets every contact and queued change without sending anything, as a panel
    // that was unplugged with fingers on it and comes back empty.
    void Forget();
    // Sends the queued changes as one frame, after any frames held back, all in one
    // write. Empty string on success, else the reason. Writes leave at most at a real
    // panel's report rate (see kFrameInterval), or `after` apart for a faster panel.
    std::string Frame();
    std::string Frame(std::chrono::milliseconds after);
    // Closes the queued changes as one frame that the next Frame() writes together with
    // its own. A mistake in them is reported here, and that frame is dropped.
    std::string Hold();

    // Frame() waits while the FIFO is full (the server reads more slowly than frames are
    // sent) instead of failing: for a flood of frames, which goes at the server's pace.
    void WaitForReader(bool wait) { m_waitForReader = wait; }

    // The events of the frame that Frame() would send now, for checking the encoding.
    std::vector<input_event> Pending() const;
    bool IsDown(int slot) const;

private:
    struct Slot {
        int trackingId = -1;
        int x = 0;
        int y = 0;
    };
    struct Change {
        int slot;
        enum Kind { kDown, kMove, kUp } kind;
        int x;
        int y;
    };
    std::optional<std::string> Validate() const;
    // Turns changes into events, applying them to `slots` and `nextId`.
    static std::vector<input_event> Encode(std::array<Slot, kSlots>& slots, int& nextId,
                                           const std::vector<Change>& changes);

    int m_fd = -1;
    bool m_waitForReader = false;
    std::chrono::steady_clock::time_point m_lastFrame{};
    int m_nextTrackingId = 1;
    std::array<Slot, kSlots> m_slots{};
    std::vector<Change> m_changes;
    std::vector<input_event> m_held;
};

}  // namespace realx
