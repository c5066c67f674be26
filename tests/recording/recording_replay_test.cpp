// Every fixture recording played through the real main dialog on the null driver: the
// figures of its report equal the tests' own count from the file (recording_count.h),
// every recorded position is inked at its mapped pixel of the screen, every contact got
// a Windows ID from what the dialog received, and the five files are written.
#include "recording_count.h"

#include "recording_run.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

namespace {

namespace fs = std::filesystem;
using recordingtest::Axes;
using recordingtest::Kind;

// One row per replayed recording. The kind, axes, width and height are handed to both the run
// (screen size) and the test's own count (CountFromFile), so both sides map positions to the same
// pixels. fast only reaches options.fast.
struct Fixture {
    const char* name;
    const char* file;
    const char* desc;  // "" for none
    Kind kind;
    Axes axes;
    int width = 1920, height = 1080;
    bool fast = false;
};

// Some recordings appear twice with a different screen size or with fast set, so the same file is
// checked under each setting. Each name becomes the test's name (see the instantiation below), so
// names must be unique and free of spaces, even where the file path has them.
const Fixture kFixtures[] = {
    {"OneFingerB", "fixtures/one_finger_b.evemu", "", Kind::B, {0, 3839, 0, 2159}},
    {"TwoFingersLibinput", "fixtures/two_fingers_b.yml", "", Kind::B, {0, 3839, 0, 2159}},
    {"TwoFingersEvemu", "fixtures/two_fingers_b.evemu", "", Kind::B, {0, 3839, 0, 2159}},
    {"TwoFingersFast", "fixtures/two_fingers_b.yml", "", Kind::B, {0, 3839, 0, 2159}, 1920, 1080, true},
    {"ProtocolAWithDesc", "fixtures/protocol_a.events", "fixtures/protocol_a.desc", Kind::A, {0, 9599, 0, 7199}},
    {"GapLibinput", "fixtures/gap.yml", "", Kind::B, {0, 3839, 0, 2159}},
    {"GhostAndNewTrackingId", "fixtures/ghost.evemu", "", Kind::B, {0, 3839, 0, 2159}},
    {"OutOfRangeSingleTouch", "fixtures/out_of_range_single.evemu", "", Kind::Single, {0, 1919, 0, 1079}},
    {"OutOfRangeSmallScreen", "fixtures/out_of_range_single.evemu", "", Kind::Single, {0, 1919, 0, 1079}, 1280, 800},
    {"PublicAtmel", "public/Atmel maXTouch Touchscreen.2-fingers-touch-release.events", "", Kind::B, {0, 799, 0, 479}},
    {"PublicAtmelFourFingerDrag",
     "public/Atmel maXTouch Touchscreen.4-finger-drag-down.events",
     "",
     Kind::B,
     {0, 799, 0, 479}},
    {"PublicAtmelFast",
     "public/Atmel maXTouch Touchscreen.2-fingers-touch-release.events",
     "",
     Kind::B,
     {0, 799, 0, 479},
     1920,
     1080,
     true},
};

// Without MIREL_SOURCE_DIR, paths are taken from the current directory. The trailing slash lets a
// fixture path be appended directly.
std::string Here() {
    const char* source = std::getenv("MIREL_SOURCE_DIR");
    return std::string(source != nullptr ? source : ".") + "/tests/recording/";
}

// If the file cannot be opened, nothing is inserted and the result is empty. The PNG check then
// fails on an empty prefix instead of throwing.
std::string Slurp(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

class RecordingReplay : public ::testing::TestWithParam<Fixture> {};

TEST_P(RecordingReplay, FiguresMatchTheFileAndEveryPositionIsInked) {
    const Fixture& f = GetParam();
    const fs::path out = fs::path(::testing::TempDir()) / (std::string("mirel-recording-") + f.name);
    // Clearing the folder first means leftovers from an earlier run cannot satisfy the file checks
    // at the end.
    fs::remove_all(out);
    replay::RecordingOptions options;
    options.recording = Here() + f.file;
    // An empty desc in the table leaves options.desc empty, so only the protocol-A fixture passes
    // a description file.
    options.desc = *f.desc != 0 ? Here() + f.desc : "";
    options.outDir = out.string();
    options.screenWidth = f.width;
    options.screenHeight = f.height;
    options.fast = f.fast;
    std::ostringstream errors;
    replay::RecordingRun run;
    // A return of 0 means the run completed. Anything written to errors is shown if it did not.
    ASSERT_EQ(replay::RunRecording(options, errors, &run), 0) << errors.str();

    // The expected figures are counted independently from the same file, with the same kind, axes
    // and screen size as the run.
    const recordingtest::Counted want =
        recordingtest::CountFromFile(options.recording, f.kind, f.axes, f.width, f.height);
    const recording::PanelReport& got = run.report;
    // Without this guard, a count that found nothing would make every comparison below hold
    // trivially.
    ASSERT_FALSE(want.contacts.empty()) << "the test's count found no contact";
    EXPECT_EQ(got.panel.contacts, want.contacts.size());
    EXPECT_EQ(got.panel.mostAtOnce, want.mostAtOnce);
    EXPECT_EQ(got.reports, want.synReports);
    EXPECT_NEAR(got.panel.reportRateHz, want.reportRateHz, 1e-6);
    EXPECT_NEAR(got.panel.longestGapMs, want.longestGapMs, 1e-9);
    EXPECT_EQ(got.panel.shortContacts, want.shortContacts);
    EXPECT_EQ(got.panel.outOfRange, want.outOfRange);
    // Durations are in milliseconds from the first to the last event. For example, firstUs 0 and
    // lastUs 250000 give 250.0.
    EXPECT_NEAR(got.durationMs, (want.lastUs - want.firstUs) / 1000.0, 1e-9);
    // Contacts are compared by index, so both sides must list them in the same order. Asserting
    // the sizes keeps the indexing in range.
    ASSERT_EQ(got.contacts.size(), want.contacts.size());
    std::size_t noLift = 0;
    for (std::size_t i = 0; i < want.contacts.size(); ++i) {
        const auto& w = want.contacts[i];
        const auto& g = got.contacts[i];
        SCOPED_TRACE("contact " + std::to_string(i));
        // Times are relative to the file's first event. For example, landUs 200000 with firstUs 0
        // gives landedMs 200.0.
        EXPECT_NEAR(g.landedMs, (w.landUs - want.firstUs) / 1000.0, 1e-9);
        EXPECT_NEAR(g.liftedMs, (w.liftUs - want.firstUs) / 1000.0, 1e-9);
        EXPECT_NEAR(g.durationMs, (w.liftUs - w.landUs) / 1000.0, 1e-9);
        EXPECT_EQ(g.reports, w.reports);
        const double span = (w.lastPositionUs - w.landUs) / 1000.0;
        // The rate counts intervals between reports over the span from landing to the last
        // position. For example, 11 reports over 100 ms give 10 * 1000 / 100 = 100 Hz. One report,
        // or a zero span, gives 0.
        EXPECT_NEAR(g.reportRateHz, w.reports > 1 && span > 0 ? (w.reports - 1) * 1000.0 / span : 0.0, 1e-6);
        EXPECT_NEAR(g.pathPx, w.pathPx, 1e-6);
        EXPECT_EQ(g.endedWithoutLift, w.noLift);
        noLift += w.noLift ? 1 : 0;
        // The program received every contact, under an ID of its own.
        EXPECT_TRUE(g.windowsId.has_value());
    }
    // The panel's total of contacts that never lifted must equal the per-contact flags summed
    // above.
    EXPECT_EQ(got.panel.endedWithoutLift, noLift);

    // Contacts down at the same time had different Windows IDs.
    for (std::size_t i = 0; i < got.contacts.size(); ++i) {
        for (std::size_t j = i + 1; j < got.contacts.size(); ++j) {
            const auto& a = got.contacts[i];
            const auto& b = got.contacts[j];
            // The overlap test is strict. A contact landing at the very millisecond another lifted
            // is not counted as simultaneous, so it may reuse that ID. Contacts without an ID are
            // skipped.
            if (a.windowsId && b.windowsId && b.landedMs < a.liftedMs && a.landedMs < b.liftedMs) {
                EXPECT_NE(*a.windowsId, *b.windowsId) << i << " and " << j;
            }
        }
    }

    // Every recorded position left a dot at its pixel of the screen.
    ASSERT_EQ(run.picture.size(), static_cast<std::size_t>(f.width) * f.height);
    // Counted positions are in hundredths of a pixel, so integer division gives the pixel. For
    // example, (12345, 678) becomes (123, 6).
    for (const auto& [hx, hy] : want.positions) {
        const std::int64_t x = hx / 100;
        const std::int64_t y = hy / 100;
        ASSERT_TRUE(x >= 0 && x < f.width && y >= 0 && y < f.height) << x << "," << y;
        // The picture is row-major, width pixels per row.
        const std::uint32_t p = run.picture[static_cast<std::size_t>(y * f.width + x)];
        // Per the failure messages, the first value means no ink reached the pixel and the second
        // means the desktop showed through.
        EXPECT_NE(p, 0x00FFFFFFu) << "no ink at " << x << "," << y;
        EXPECT_NE(p, 0x00008080u) << "the desktop at " << x << "," << y << ": the window does not cover the screen";
    }

    // The five files, and the report's names that scripts read.
    for (const char* name : {"picture.png", "coverage.png"}) {
        // Only the eight-byte PNG signature is checked. The explicit length keeps the literal's
        // bytes exact.
        EXPECT_EQ(Slurp(out / name).substr(0, 8), std::string("\x89PNG\r\n\x1a\n", 8)) << name;
    }
    EXPECT_FALSE(Slurp(out / "list.txt").empty());
    EXPECT_NE(Slurp(out / "report.txt").find("most at once"), std::string::npos);
    const std::string json = Slurp(out / "report.json");
    // Scripts read these keys, so the exact spelling, order and spacing of contacts followed by
    // most_at_once are part of what is checked.
    EXPECT_NE(json.find("\"panel\": {\"contacts\": " + std::to_string(want.contacts.size()) +
                        ", \"most_at_once\": " + std::to_string(want.mostAtOnce)),
              std::string::npos)
        << json;
    EXPECT_NE(json.find("\"short_contacts\": " + std::to_string(want.shortContacts) +
                        ", \"out_of_range\": " + std::to_string(want.outOfRange)),
              std::string::npos)
        << json;
    for (const char* key : {"\"report_rate_hz\": ", "\"longest_gap_ms\": ", "\"contacts\": [", "\"windows_id\": "}) {
        EXPECT_NE(json.find(key), std::string::npos) << key;
    }
}

// The name generator returns Fixture::name, so reports show, for example,
// Fixtures/RecordingReplay.GapLibinput.
INSTANTIATE_TEST_SUITE_P(Fixtures, RecordingReplay, ::testing::ValuesIn(kFixtures),
                         [](const ::testing::TestParamInfo<Fixture>& i) { return std::string(i.param.name); });

// The fixtures' own stories, where the count alone would not show them.
TEST(RecordingReplayStories, TheGhostIsShortAndTheGapIsLong) {
    // These checks use the count alone, without running the dialog. They pin down what each
    // fixture was made to contain, so a count that drifted would not go unnoticed.
    const auto ghost =
        recordingtest::CountFromFile(Here() + "fixtures/ghost.evemu", Kind::B, {0, 3839, 0, 2159}, 1920, 1080);
    EXPECT_EQ(ghost.shortContacts, 1u);
    EXPECT_EQ(ghost.contacts.size(), 3u) << "the new tracking ID over a live slot is a new contact";
    const auto gap = recordingtest::CountFromFile(Here() + "fixtures/gap.yml", Kind::B, {0, 3839, 0, 2159}, 1920, 1080);
    EXPECT_DOUBLE_EQ(gap.longestGapMs, 150.0);
    const auto single = recordingtest::CountFromFile(Here() + "fixtures/out_of_range_single.evemu", Kind::Single,
                                                     {0, 1919, 0, 1079}, 1920, 1080);
    EXPECT_EQ(single.outOfRange, 1u);
    ASSERT_EQ(single.contacts.size(), 1u);
    EXPECT_TRUE(single.contacts[0].noLift);
}

// A first finger on "清屏" presses it, as on a live panel: it gets no WM_TOUCH, so no
// Windows ID, and the report says why; the finger after it draws as usual.
TEST(RecordingReplayStories, AFingerOnTheClearButtonGetsNoWindowsId) {
    const fs::path dir = fs::path(::testing::TempDir()) / "mirel-recording-button";
    fs::create_directories(dir);
    const fs::path file = dir / "button.evemu";
    // The first touch is at (20, 10) for 50 ms and lands on the button. The second is at (800,
    // 600) from 0.2 s to 0.25 s. The axes match the default screen, so positions map one to one.
    std::ofstream(file) << "N: Single\nA: 00 0 1919 0 0 0\nA: 01 0 1079 0 0 0\n"
                           "E: 0.000000 0001 014a 1\nE: 0.000000 0003 0000 20\nE: 0.000000 0003 0001 10\n"
                           "E: 0.000000 0000 0000 0\nE: 0.050000 0001 014a 0\nE: 0.050000 0000 0000 0\n"
                           "E: 0.200000 0001 014a 1\nE: 0.200000 0003 0000 800\nE: 0.200000 0003 0001 600\n"
                           "E: 0.200000 0000 0000 0\nE: 0.250000 0001 014a 0\nE: 0.250000 0000 0000 0\n";
    replay::RecordingOptions options;
    options.recording = file.string();
    options.outDir = (dir / "out").string();
    std::ostringstream errors;
    replay::RecordingRun run;
    ASSERT_EQ(replay::RunRecording(options, errors, &run), 0) << errors.str();
    ASSERT_EQ(run.report.contacts.size(), 2u);
    EXPECT_FALSE(run.report.contacts[0].windowsId.has_value());
    EXPECT_TRUE(run.report.contacts[1].windowsId.has_value());
    ASSERT_FALSE(run.report.notes.empty());
    // Notes number contacts from one, so report index 0 appears as "contact(s) 1".
    EXPECT_NE(run.report.notes[0].find("contact(s) 1 reached the window in no WM_TOUCH"), std::string::npos);
    EXPECT_NE(Slurp(dir / "out" / "report.json").find("\"windows_id\": null"), std::string::npos);
    // The index assumes the default 1920-pixel row width, since options leaves the screen size
    // unset.
    EXPECT_NE(run.picture[600 * 1920 + 800], 0x00FFFFFFu);
}

// A file that cannot be read is refused before anything runs, naming the file and line.
TEST(RecordingReplayErrors, ABadRecordingIsRefusedWithItsFileAndLine) {
    const fs::path dir = fs::path(::testing::TempDir()) / "mirel-recording-bad";
    fs::create_directories(dir);
    const fs::path file = dir / "cut.evemu";
    std::ofstream(file) << "N: Cut\nA: 35 0 100 0 0\nA: 36 0 100 0 0\nA: 2f 0 1 0 0\nE: 0.000 0003 0039\n";
    replay::RecordingOptions options;
    options.recording = file.string();
    options.outDir = (dir / "out").string();
    std::ostringstream errors;
    // No run is passed, and a refused file returns 2 rather than 0. The check that follows
    // confirms no report was written.
    EXPECT_EQ(replay::RunRecording(options, errors), 2);
    EXPECT_NE(errors.str().find(file.string() + ":5: "), std::string::npos) << errors.str();
    EXPECT_FALSE(fs::exists(dir / "out" / "report.json"));
}

}  // namespace
