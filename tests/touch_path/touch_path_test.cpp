// The touch invariants (port/winapi/user/touch/route.h), checked on random sequences of
// what panels, the X server and the user do, run through the whole touch path: the X11
// driver's event reader and translation, the user library's event pump, routing, touch
// handles and message queue, and the real main dialog. Each sequence runs in a child
// process of its own, on an Xvfb of the test's own, so that it starts clean.
//
// A failing sequence is shrunk and printed as a replayable case:
//   MIREL_TOUCH_PATH_REPLAY='down 0 0 C 10 10; pump; ...' build/tests/touch_path/touch_path_test
// and as C++ for the table of cases below (with MIREL_TOUCH_PATH_SHRINK set, a replayed
// case that fails is shrunk first). MIREL_TOUCH_PATH_SEED changes the first
// seed, MIREL_TOUCH_PATH_SEQUENCES the number of sequences, MIREL_TOUCH_PATH_SECONDS runs
// sequences until that many seconds have passed instead (the fuzz stage), and
// MIREL_TOUCH_PATH_POPUPS=0 leaves the About box and the menu out, so that the steps of
// the panels and the server come thicker.
#include "path_ops.h"
#include "path_runner.h"

#include "bench_support.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <map>
#include <random>
#include <string>

namespace {

using namespace touchpath;

constexpr std::uint64_t kSeed = 19;
constexpr int kSequences = 40;

std::uint64_t EnvNumber(const char* name, std::uint64_t fallback) {
    const char* v = std::getenv(name);
    if (v == nullptr || *v == '\0') {
        return fallback;
    }
    char* end = nullptr;
    const unsigned long long n = std::strtoull(v, &end, 10);
    return end != nullptr && *end == '\0' ? n : fallback;
}

// Sequences that broke an invariant, as the test shrank them, with the fault of the issue
// each one shows (0: none of them).
struct Case {
    const char* what;
    int fault;
    const char* steps;
    int issue = 19;
};

class TouchPath : public ::testing::Test {
protected:
    void SetUp() override {
        std::string why;
        m_display = bench::StartXvfb(why);
        if (m_display.empty()) {
            GTEST_SKIP() << why;
        }
    }

    // Runs a sequence; a run that cannot be made skips the test.
    Outcome Run(const Ops& ops) {
        const auto start = std::chrono::steady_clock::now();
        Outcome o = RunInChild(m_display, ops);
        const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
        if (std::getenv("MIREL_TOUCH_PATH_TRACE") != nullptr) {
            std::printf("run: %lld ms %s: %s\n", static_cast<long long>(ms.count()), o.kind.c_str(),
                        Format(ops).c_str());
        }
        if (!o.skip.empty()) {
            m_skip = o.skip;
        }
        return o;
    }

    // The shortest sequence found that still breaks the same invariant.
    Ops ShrinkFailure(const Ops& ops, const std::string& kind) {
        return Shrink(ops, [&](const Ops& candidate) {
            const Outcome o = Run(candidate);
            return !o.ok && o.kind == kind;
        });
    }

    // Replays every case of a table.
    template <std::size_t N>
    void ReplayCases(const Case (&cases)[N]) {
        for (const Case& c : cases) {
            Ops ops;
            std::string error;
            ASSERT_TRUE(Parse(c.steps, ops, error)) << c.what << ": " << error;
            const Outcome o = Run(ops);
            if (!m_skip.empty()) {
                GTEST_SKIP() << m_skip;
            }
            EXPECT_TRUE(o.ok) << c.what
                              << (c.fault != 0 ? " (issue " + std::to_string(c.issue) + ", fault " +
                                                     std::to_string(c.fault) + ")"
                                               : "")
                              << "\n"
                              << Report(ops, o);
        }
    }

    static std::string Report(const Ops& shrunk, const Outcome& o) {
        return "invariant " + o.kind + ": " + o.detail + " (after step " + std::to_string(o.step) + " of " +
               std::to_string(shrunk.size()) + ")\n  replay: MIREL_TOUCH_PATH_REPLAY='" + Format(shrunk) +
               "'\n  as a case: {" + FormatAsCode(shrunk) + "}";
    }

    std::string m_display;
    std::string m_skip;
};

TEST_F(TouchPath, RandomSequencesKeepTheInvariants) {
    if (const char* replay = std::getenv("MIREL_TOUCH_PATH_REPLAY"); replay != nullptr && *replay != '\0') {
        // A case given by hand replays whole.
        Ops ops;
        std::string error;
        ASSERT_TRUE(Parse(replay, ops, error)) << error;
        Outcome o = Run(ops);
        if (!m_skip.empty()) {
            GTEST_SKIP() << m_skip;
        }
        if (!o.ok && std::getenv("MIREL_TOUCH_PATH_SHRINK") != nullptr) {
            ops = ShrinkFailure(ops, o.kind);
            o = Run(ops);
        }
        EXPECT_TRUE(o.ok) << Report(ops, o);
        return;
    }
    const std::uint64_t seed = EnvNumber("MIREL_TOUCH_PATH_SEED", kSeed);
    const std::uint64_t seconds = EnvNumber("MIREL_TOUCH_PATH_SECONDS", 0);
    const std::uint64_t count = EnvNumber("MIREL_TOUCH_PATH_SEQUENCES", kSequences);
    const bool popups = EnvNumber("MIREL_TOUCH_PATH_POPUPS", 1) != 0;
    const auto start = std::chrono::steady_clock::now();
    // One shrunk case per broken invariant: the first sequence that breaks it.
    std::map<std::string, std::string> found;
    std::size_t longest = 0;
    std::uint64_t ran = 0;
    for (std::uint64_t i = 0;; ++i) {
        if (seconds > 0 ? std::chrono::steady_clock::now() - start >= std::chrono::seconds(seconds) : i >= count) {
            break;
        }
        std::mt19937_64 random(seed + i);
        const int length = 16 + static_cast<int>(random() % 48);
        const Ops ops = Generate(random, length, popups);
        const Outcome o = Run(ops);
        ++ran;
        if (!m_skip.empty()) {
            GTEST_SKIP() << m_skip;
        }
        if (o.ok || found.count(o.kind) != 0) {
            continue;
        }
        const Ops shrunk = ShrinkFailure(ops, o.kind);
        const Outcome again = Run(shrunk);
        longest = std::max(longest, shrunk.size());
        found[o.kind] = "seed " + std::to_string(seed + i) + " (" + std::to_string(ops.size()) +
                        " steps): " + Report(shrunk, again.ok ? o : again);
    }
    std::printf("touch path: %llu sequences from seed %llu%s\n", static_cast<unsigned long long>(ran),
                static_cast<unsigned long long>(seed), popups ? "" : ", without the About box and the menu");
    for (const auto& [kind, text] : found) {
        ADD_FAILURE() << text;
    }
    if (!found.empty()) {
        std::printf("the longest shrunk failure has %zu steps\n", longest);
    }
}

const Case kCases[] = {
    {"a finger on the About box while it closes, lifted after", 1, "about; pump; down 0 0 A 0 0; pump; endabout; pump"},
    {"the About box closes right after a finger landed on it", 1, "about; pump; down 0 0 A 0 0; endabout"},
    {"a finger lifts from the About box and the box closes before the lift is handled", 1,
     "about; pump; down 1 0 A 0 0; pump; up 1 0; endabout"},
    {"a finger on the About box, which closes, then its panel floats: the made-up lift has no window", 1,
     "down 0 0 C 0 0; about; pump; down 0 1 A 0 0; pump; endabout; float 0"},
    {"a finger on the main window and one on the menu, which closes", 1,
     "menu; pump; down 0 2 A 0 0; down 0 1 P 0 0; pump; endmenu"},
    {"a second panel's finger lands while the first panel's is down", 2, "down 0 0 C 133 158; down 1 0 C 0 0"},
    {"the first finger stops being primary when another panel's lands", 2,
     "down 1 2 C 275 17; pump; down 1 1 C 0 0; down 0 0 C 0 0; move 1 2 P 0 0"},
    {"a panel is attached to another master pointer with a finger down", 3, "down 0 1 C 150 50; attach 0 1"},
    {"a panel moves to another master with a finger down, and a new finger lands", 3,
     "down 0 2 C 236 100; attach 0 1; down 0 1 C 0 0"},
    {"a tap on the clear button and a finger on the drawing area in the same report", 4,
     "down 0 0 B 0 0; pump; up 0 0; down 0 1 C 276 91"},
    {"a lift while another client owns the touch, on the clear button, and a finger drawing", 4,
     "down 0 0 C 10 10; pend 0 0; down 0 1 C 30 30; pump; owed 0; up 0 1; pump"},
    {"a panel floats and comes back with a finger down", 0,
     "down 0 0 C 10 10; pump; float 0; pump; attach 0 0; down 0 0 C 20 20; pump; up 0 0"},
    {"a panel is unplugged and plugged in again with a finger down", 0,
     "down 0 0 C 10 10; pump; remove 0; enable 0; down 0 1 C 20 20; pump"},
    // The popup's X window goes, and X sends nothing more of the touch: the driver
    // makes up its lift, for the main window that routing gave the contact to.
    {"a finger on the menu, which routing gave to the main window (a finger is down there), and the menu closes", 0,
     "down 0 2 C 155 70; pump; menu; pump; down 1 0 P 0 0; pump; endmenu"},
    {"the same with the first finger on the clear button", 0,
     "down 1 2 B 0 0; pump; menu; pump; down 1 1 P 0 0; pump; endmenu"},
    // A finger that the menu's pointer grab took is down all the same: no other panel's
    // finger is primary until it lifts.
    {"a finger lands on the main window while the menu is open and stays; another panel's finger lands", 0,
     "menu; pump; down 2 0 C 0 0; endmenu; pump; down 0 0 C 150 100"},
    // One report's contacts on two X windows (the menu over the main window) are one
    // batch, and one WM_TOUCH.
    {"one report with a finger on the main window and one on the menu over it", 0,
     "down 0 0 C 255 156; pump; menu; pump; down 0 2 C 386 319"},
    // A device's report reaches the program whole: the second panel's pending end and
    // next landing come after the first panel's lift, not around it.
    {"a pending end and a new landing on one panel after the other panel's lift", 0,
     "down 0 0 C 294 74; down 1 0 C 0 0; pend 1 0; up 0 0; down 1 1 C 0 0"},
    {"stray ends, duplicate begins and ownership events", 0,
     "stray 0; dup 0 0; down 0 0 C 5 5; dup 0 0; own 0 0; pump; up 0 0"},
    // A second TouchBegin of a touch that is down, while the menu's pointer grab is on
    // or after it: the grab takes the touch (it lifts where it was) or keeps it, and
    // nothing of it is left down in any table.
    {"a finger on the main window, the menu opens, and the finger's begin comes again", 1,
     "down 0 1 P 707 715; menu; pump; dup 0 1", 26},
    {"a finger on the main window, the menu opens twice, and the finger's begin comes again", 2,
     "down 0 0 P 0 0; menu; pump; menu; pump; dup 0 0", 26},
    {"a finger the menu's grab took, the menu closes, and the finger's begin comes again", 3,
     "menu; pump; down 0 2 C 239 39; endmenu; pump; dup 0 2", 26},
    // The menu's window goes, and X says nothing more of its touches: a contact that
    // routing had given to the main window is owed its lift there.
    {"a finger down, the menu opened, a second finger, the menu closed, the finger lifts", 4,
     "down 1 1 C 98 106; pump; menu; pump; down 1 2 A 532 566; pump; endmenu; up 1 2", 26},
    {"a finger down, the menu opened, another panel's finger lands and lifts, the menu closes", 5,
     "down 1 0 C 62 83; pump; menu; pump; down 0 2 C 375 208; pump; up 0 2; endmenu", 26},
    // Found by the long random runs of issue 26. A report read before a window of ours
    // went, with a finger on that window, still tells that the finger is down: the
    // next finger, reported after it, is not primary.
    {"a finger on the menu in the report of another's lift, the menu closes, another panel's finger lands", 0,
     "down 1 2 A 0 0; pump; menu; pump; up 1 2; down 1 0 P 0 0; endmenu; down 0 1 C 257 22", 26},
    {"a finger lands as the About box closes, and another panel's finger on the box's place", 0,
     "about; pump; down 2 2 C 413 190; endabout; down 1 0 A 0 0", 26},
    {"the same on the main window", 0, "about; pump; down 0 0 C 375 239; endabout; down 1 0 C 190 86", 26},
    // A finger whose window went under it is the same finger when its begin comes again:
    // it keeps the primary role it had.
    {"the primary finger on the menu, which closes, and its begin comes again", 0,
     "down 0 1 C 53 64; menu; down 0 0 P 0 0; pump; dup 0 1", 26},
    {"the primary finger on the clear button, the menu, another finger on it, the first's begin again", 0,
     "down 0 2 C 0 0; menu; pump; down 0 1 P 408 230; dup 0 2", 26},
};

TEST_F(TouchPath, ShrunkCasesKeepTheInvariants) { ReplayCases(kCases); }

// The text form reads back as the same steps, and bad text is refused with a reason.
TEST(TouchPathOps, FormatAndParseAgree) {
    std::mt19937_64 random(7);
    const Ops ops = Generate(random, 200);
    Ops back;
    std::string error;
    ASSERT_TRUE(Parse(Format(ops), back, error)) << error;
    EXPECT_EQ(back, ops);
    for (const char* bad : {"dance 0", "down 0 1 C 5", "down 3 0 C 1 1", "up 0 0 0", "down 0 0 Z 1 1", "pump 1"}) {
        EXPECT_FALSE(Parse(bad, back, error)) << bad;
        EXPECT_FALSE(error.empty()) << bad;
    }
}

}  // namespace
