// The panel's events as a kernel multitouch driver (protocol B) would send them.
#include "panel_writer.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

namespace realx {
namespace {

// An input_event without its time, so comparisons ignore the timestamps taken when the events were
// encoded.
struct Ev {
    int type;
    int code;
    int value;
    bool operator==(const Ev&) const = default;
};

std::vector<Ev> Plain(const std::vector<input_event>& events) {
    std::vector<Ev> out;
    for (const input_event& e : events) {
        out.push_back({e.type, e.code, e.value});
    }
    return out;
}

// Found by GoogleTest through argument-dependent lookup, so a mismatch prints the events as
// numbers rather than raw bytes.
void PrintTo(const Ev& e, std::ostream* os) { *os << "{" << e.type << ", " << e.code << ", " << e.value << "}"; }

// `before` runs first and may commit frames; `changes` only queues; `expected` is what Pending()
// gives after both.
struct EncodingCase {
    const char* name;
    std::function<void(PanelWriter&)> before;  // frames already sent (state only)
    std::function<void(PanelWriter&)> changes;
    std::vector<Ev> expected;
};

// Earlier frames go to /dev/null; only their effect on the slots matters.
class EncodingTest : public ::testing::TestWithParam<EncodingCase> {};

// /dev/null accepts every write, so the frames committed in `before` succeed and only change the
// slot state; Pending() then encodes without sending.
TEST_P(EncodingTest, FrameEvents) {
    PanelWriter panel;
    ASSERT_EQ(panel.Open("/dev/null"), "");
    const EncodingCase& c = GetParam();
    if (c.before) {
        c.before(panel);
    }
    c.changes(panel);
    EXPECT_EQ(Plain(panel.Pending()), c.expected);
}

// Sends the queued frame into a pipe so that the state moves on.
void Commit(PanelWriter& panel);

// One case a few lines, laid out by hand so that a case reads as a sequence.
// clang-format off
const EncodingCase kEncodings[] = {
    {"FirstDownPressesTouch", nullptr, [](PanelWriter& p) { p.Down(0, 10, 20); },
     {{EV_ABS, ABS_MT_SLOT, 0}, {EV_ABS, ABS_MT_TRACKING_ID, 1}, {EV_ABS, ABS_MT_POSITION_X, 10},
      {EV_ABS, ABS_MT_POSITION_Y, 20}, {EV_KEY, BTN_TOUCH, 1}, {EV_ABS, ABS_X, 10}, {EV_ABS, ABS_Y, 20},
      {EV_SYN, SYN_REPORT, 0}}},
    {"SecondDownKeepsTheFirstAsPointer", [](PanelWriter& p) { p.Down(0, 10, 20); Commit(p); },
     [](PanelWriter& p) { p.Down(3, 30, 40); },
     {{EV_ABS, ABS_MT_SLOT, 3}, {EV_ABS, ABS_MT_TRACKING_ID, 2}, {EV_ABS, ABS_MT_POSITION_X, 30},
      {EV_ABS, ABS_MT_POSITION_Y, 40}, {EV_ABS, ABS_X, 10}, {EV_ABS, ABS_Y, 20}, {EV_SYN, SYN_REPORT, 0}}},
    {"LiftOfTheFirstHandsThePointerOn",
     [](PanelWriter& p) { p.Down(0, 10, 20); p.Down(1, 30, 40); Commit(p); },
     [](PanelWriter& p) { p.Up(0); },
     {{EV_ABS, ABS_MT_SLOT, 0}, {EV_ABS, ABS_MT_TRACKING_ID, -1}, {EV_ABS, ABS_X, 30}, {EV_ABS, ABS_Y, 40},
      {EV_SYN, SYN_REPORT, 0}}},
    {"LastLiftReleasesTouch", [](PanelWriter& p) { p.Down(0, 10, 20); Commit(p); },
     [](PanelWriter& p) { p.Up(0); },
     {{EV_ABS, ABS_MT_SLOT, 0}, {EV_ABS, ABS_MT_TRACKING_ID, -1}, {EV_KEY, BTN_TOUCH, 0}, {EV_SYN, SYN_REPORT, 0}}},
    {"MoveSendsPositionOnly", [](PanelWriter& p) { p.Down(2, 10, 20); Commit(p); },
     [](PanelWriter& p) { p.Move(2, 11, 21); },
     {{EV_ABS, ABS_MT_SLOT, 2}, {EV_ABS, ABS_MT_POSITION_X, 11}, {EV_ABS, ABS_MT_POSITION_Y, 21},
      {EV_ABS, ABS_X, 11}, {EV_ABS, ABS_Y, 21}, {EV_SYN, SYN_REPORT, 0}}},
    {"NewContactOnAReusedSlotGetsANewTrackingId", [](PanelWriter& p) { p.Down(0, 1, 1); Commit(p); p.Up(0); Commit(p); },
     [](PanelWriter& p) { p.Down(0, 5, 6); },
     {{EV_ABS, ABS_MT_SLOT, 0}, {EV_ABS, ABS_MT_TRACKING_ID, 2}, {EV_ABS, ABS_MT_POSITION_X, 5},
      {EV_ABS, ABS_MT_POSITION_Y, 6}, {EV_KEY, BTN_TOUCH, 1}, {EV_ABS, ABS_X, 5}, {EV_ABS, ABS_Y, 6},
      {EV_SYN, SYN_REPORT, 0}}},
};
// clang-format on

INSTANTIATE_TEST_SUITE_P(Panel, EncodingTest, ::testing::ValuesIn(kEncodings),
                         [](const ::testing::TestParamInfo<EncodingCase>& p) { return p.param.name; });

// Each Frame() here waits out kFrameInterval after the previous one, so cases with several commits
// take a few milliseconds. ASSERT_EQ returns only from this helper, but the failure is still
// recorded.
void Commit(PanelWriter& panel) { ASSERT_EQ(panel.Frame(), ""); }

// A caller's mistake is reported and nothing of that frame is written.
TEST(PanelWriterMistakes, AreReportedAndSendNothing) {
    // Each case must leave slot 1 up, which the check below relies on.
    struct Case {
        std::function<void(PanelWriter&)> changes;
        std::string error;
    };
    const Case cases[] = {
        {[](PanelWriter& p) { p.Down(10, 0, 0); }, "slot 10 is out of range"},
        {[](PanelWriter& p) { p.Move(0, 0, 0); }, "slot 0 is not down"},
        {[](PanelWriter& p) { p.Up(4); }, "slot 4 is not down"},
        {[](PanelWriter& p) {
             p.Down(1, 0, 0);
             p.Down(1, 2, 2);
         },
         "slot 1 is already down"},
    };
    // A new PanelWriter per case, never opened: Validate() runs before the FIFO check, so the
    // caller's mistake is reported rather than "the panel FIFO is not open".
    for (const Case& c : cases) {
        PanelWriter panel;
        c.changes(panel);
        EXPECT_EQ(panel.Frame(), c.error);
        // In the duplicate-down case slot 1 would be down if the first Down had been applied;
        // false shows the rejected frame changed no slot.
        EXPECT_FALSE(panel.IsDown(1)) << c.error;
    }
}

// A held frame stays unwritten until the next Frame(), which sends both, in order, in
// one write; a mistake in the last frame drops the held one too.
TEST(PanelWriterHold, HeldFramesGoOutWithTheNext) {
    char dir[] = "/tmp/mirel-panel-writer-XXXXXX";
    ASSERT_NE(mkdtemp(dir), nullptr);
    const std::string fifo = std::string(dir) + "/panel";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    // The reader opens first and without blocking; a non-blocking open for writing of a FIFO with
    // no reader fails, so PanelWriter::Open needs this end present.
    const int reader = open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    const auto readAll = [reader] {
        std::vector<input_event> events(64);
        // With an empty FIFO the non-blocking read returns -1, which becomes an empty list; 64
        // events leave room for the twelve of the largest read below.
        const ssize_t n = read(reader, events.data(), events.size() * sizeof(input_event));
        events.resize(n > 0 ? static_cast<std::size_t>(n) / sizeof(input_event) : 0);
        return Plain(events);
    };
    PanelWriter panel;
    ASSERT_EQ(panel.Open(fifo), "");

    panel.Down(0, 10, 20);
    ASSERT_EQ(panel.Hold(), "");
    EXPECT_EQ(readAll(), std::vector<Ev>{}) << "a held frame was written";
    panel.Up(0);
    // A zero interval, so the write happens without waiting after the earlier frame.
    ASSERT_EQ(panel.Frame(std::chrono::milliseconds(0)), "");
    const std::vector<Ev> both = {{EV_ABS, ABS_MT_SLOT, 0},
                                  {EV_ABS, ABS_MT_TRACKING_ID, 1},
                                  {EV_ABS, ABS_MT_POSITION_X, 10},
                                  {EV_ABS, ABS_MT_POSITION_Y, 20},
                                  {EV_KEY, BTN_TOUCH, 1},
                                  {EV_ABS, ABS_X, 10},
                                  {EV_ABS, ABS_Y, 20},
                                  {EV_SYN, SYN_REPORT, 0},
                                  {EV_ABS, ABS_MT_SLOT, 0},
                                  {EV_ABS, ABS_MT_TRACKING_ID, -1},
                                  {EV_KEY, BTN_TOUCH, 0},
                                  {EV_SYN, SYN_REPORT, 0}};
    // One read returns both frames, 8 events of the held Down followed by 4 of the Up, in the
    // order they were queued.
    EXPECT_EQ(readAll(), both);

    // Held with nothing queued after it: no empty frame follows.
    panel.Down(1, 5, 6);
    ASSERT_EQ(panel.Hold(), "");
    ASSERT_EQ(panel.Frame(), "");
    // Eight events are exactly the held Down frame (slot, id, x, y, BTN_TOUCH, ABS_X, ABS_Y,
    // SYN_REPORT); an added empty frame would have brought more.
    EXPECT_EQ(readAll().size(), 8u);

    panel.Move(1, 7, 8);
    ASSERT_EQ(panel.Hold(), "");
    // The held Move already left slot 1 down in the tracked slots, so this Down is checked against
    // that state and rejected.
    panel.Down(1, 9, 9);
    EXPECT_EQ(panel.Frame(), "slot 1 is already down");
    EXPECT_EQ(readAll(), std::vector<Ev>{}) << "a write with a mistake sent its held frame";

    // The writer still has the FIFO open here; unlinking removes only the name, and the temporary
    // directory is then empty.
    close(reader);
    unlink(fifo.c_str());
    rmdir(dir);
}

}  // namespace
}  // namespace realx
