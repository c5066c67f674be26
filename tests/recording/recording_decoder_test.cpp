// The evdev decoder on small recordings written here: the X server's mapping of an axis
// to the screen, and the kernel protocols' corners (a tracking ID replaced under a live
// slot, SYN_DROPPED, a report cut off, a slot the device lacks, protocol A by tracking
// ID, single touch, fingers down at the end).
#include "recording/evdev_decoder.h"
#include "recording/read_recording.h"

#include <gtest/gtest.h>

namespace {

using recording::AbsAxis;
using recording::Decoded;
using recording::Phase;

struct MapCase {
    std::int32_t value, minimum, maximum;
    int size;
    std::int32_t hundredths;
};

// (v - min) * size / (max + 1 - min), after clipping to [min, max]; no range: as is.
const MapCase kMapCases[] = {
    {0, 0, 3839, 1920, 0},         {1, 0, 3839, 1920, 50},
    {3839, 0, 3839, 1920, 191950}, {539, 0, 799, 1920, 129360},
    {5000, 0, 3839, 1920, 191950}, {-5, 0, 3839, 1920, 0},
    {150, 100, 199, 1000, 50000},  {250, 0, 0, 1920, 25000},
    {1, 0, 2, 1080, 36000},        {2147483647, -2147483647 - 1, 2147483647, 1920, 192000},
};

// The 0..0 case has no range, so 250 comes through as 25000. The last case spans all of int32,
// where (2^32 - 1) * 1920 / 2^32 rounds up to 192000.
TEST(RecordingDecoder, MapsAnAxisOverTheScreenAsTheXServerDoes) {
    for (const MapCase& c : kMapCases) {
        AbsAxis axis{true, c.minimum, c.maximum, 0, 0, 0};
        EXPECT_EQ(recording::MapToScreen(c.value, axis, c.size), c.hundredths)
            << c.value << " on " << c.minimum << ".." << c.maximum << " over " << c.size;
    }
}

const char* kSlotsDevice = "N: Slots\nA: 2f 0 1 0 0 0\nA: 35 0 1919 0 0 0\nA: 36 0 1079 0 0 0\nA: 39 0 65535 0 0 0\n";

// Reads the text as file "t" without a description and decodes it for a 1920 by 1080 screen; a
// failure is reported through EXPECT and whatever was decoded is still returned.
Decoded DecodeText(const std::string& text) {
    recording::Recording rec;
    recording::ReadError error;
    Decoded d;
    EXPECT_TRUE(recording::ReadRecordingText(text, "t", "", "", rec, error)) << error.Text();
    EXPECT_TRUE(recording::Decode(rec, 1920, 1080, d, error)) << error.Text();
    return d;
}

// Each sample as its contact index and phase, in the report's order.
std::vector<std::pair<std::size_t, Phase>> Phases(const recording::Report& r) {
    std::vector<std::pair<std::size_t, Phase>> out;
    for (const auto& s : r.samples) {
        out.emplace_back(s.contact, s.phase);
    }
    return out;
}

// Report 1 gives the slot ID 2 while ID 1 is down, so the old contact must end before the new one
// begins in that same report.
TEST(RecordingDecoder, ANewTrackingIdOverALiveSlotEndsTheOldContactFirst) {
    const Decoded d = DecodeText(std::string(kSlotsDevice) +
                                 "E: 0.000 0003 0039 1\nE: 0.000 0003 0035 100\nE: 0.000 0000 0000 0\n"
                                 "E: 0.010 0003 0039 2\nE: 0.010 0003 0035 300\nE: 0.010 0000 0000 0\n"
                                 "E: 0.020 0003 0039 -1\nE: 0.020 0000 0000 0\n");
    ASSERT_EQ(d.reports.size(), 3u);
    EXPECT_EQ(d.contacts, 2u);
    using P = std::vector<std::pair<std::size_t, Phase>>;
    EXPECT_EQ(Phases(d.reports[1]), (P{{0, Phase::End}, {1, Phase::Begin}}));
    EXPECT_EQ(d.reports[1].samples[1].x, 30000);
    EXPECT_EQ(Phases(d.reports[2]), (P{{1, Phase::End}}));
}

TEST(RecordingDecoder, WhatFollowsSynDroppedIsNotReplayed) {
    const Decoded d = DecodeText(std::string(kSlotsDevice) +
                                 "E: 0.000 0003 0039 1\nE: 0.000 0003 0035 100\nE: 0.000 0000 0000 0\n"
                                 "E: 0.010 0003 0035 900\nE: 0.010 0000 0003 0\nE: 0.010 0003 0039 -1\n"
                                 "E: 0.010 0000 0000 0\n"
                                 "E: 0.020 0003 0035 200\nE: 0.020 0000 0000 0\n");
    ASSERT_EQ(d.reports.size(), 4u);  // three SYN_REPORTs and the end the replay adds
    EXPECT_TRUE(d.reports[1].samples.empty()) << "the dropped report moved or lifted the finger";
    ASSERT_EQ(d.reports[2].samples.size(), 1u);
    EXPECT_EQ(d.reports[2].samples[0].phase, Phase::Update);
    EXPECT_EQ(d.reports[2].samples[0].x, 20000);
    EXPECT_TRUE(d.reports[3].madeUp);
    ASSERT_FALSE(d.notes.empty());
    EXPECT_NE(d.notes[0].find("line 10"), std::string::npos) << d.notes[0];
}

// Slot 7 is noted and gives no contact, and the final position without an end of report is noted
// as a cut report. The slot 0 contact still down at the end is noted too; the third report is the
// end the decoder adds.
TEST(RecordingDecoder, AReportCutOffAndASlotTheDeviceLacksAreNoted) {
    const Decoded d = DecodeText(std::string(kSlotsDevice) +
                                 "E: 0.000 0003 002f 7\nE: 0.000 0003 0039 1\nE: 0.000 0000 0000 0\n"
                                 "E: 0.010 0003 002f 0\nE: 0.010 0003 0039 4\nE: 0.010 0000 0000 0\n"
                                 "E: 0.020 0003 0035 500\n");
    EXPECT_EQ(d.contacts, 1u) << "slot 7 of a two-slot device";
    ASSERT_EQ(d.notes.size(), 3u);
    EXPECT_NE(d.notes[0].find("slot 7"), std::string::npos);
    EXPECT_NE(d.notes[1].find("middle of a report"), std::string::npos);
    EXPECT_NE(d.notes[2].find("still down"), std::string::npos);
    ASSERT_EQ(d.reports.size(), 3u);
    EXPECT_EQ(d.reports[2].timeUs, 20000) << "the end comes at the recording's last event";
}

TEST(RecordingDecoder, ProtocolAFollowsTrackingIdsWhenTheDeviceSendsThem) {
    // Two contacts swap their order in the second report; their IDs keep them apart.
    const Decoded d = DecodeText(
        "N: A\nA: 35 0 1919 0 0\nA: 36 0 1079 0 0\nA: 39 0 9 0 0\n"
        "E: 0.000 0003 0039 1\nE: 0.000 0003 0035 100\nE: 0.000 0003 0036 100\nE: 0.000 0000 0002 0\n"
        "E: 0.000 0003 0039 2\nE: 0.000 0003 0035 110\nE: 0.000 0003 0036 100\nE: 0.000 0000 0002 0\n"
        "E: 0.000 0000 0000 0\n"
        "E: 0.010 0003 0039 2\nE: 0.010 0003 0035 112\nE: 0.010 0003 0036 100\nE: 0.010 0000 0002 0\n"
        "E: 0.010 0003 0039 1\nE: 0.010 0003 0035 98\nE: 0.010 0003 0036 100\nE: 0.010 0000 0002 0\n"
        "E: 0.010 0000 0000 0\n"
        "E: 0.020 0000 0002 0\nE: 0.020 0000 0000 0\n");
    EXPECT_EQ(d.protocol, recording::Protocol::ReportsA);
    ASSERT_EQ(d.reports.size(), 3u);
    ASSERT_EQ(d.reports[1].samples.size(), 2u);
    // ID 2 landed second, so it is contact 1; 112 maps to 11200 and 98 to 9800.
    EXPECT_EQ(d.reports[1].samples[0].contact, 1u);
    EXPECT_EQ(d.reports[1].samples[0].x, 11200);
    EXPECT_EQ(d.reports[1].samples[1].contact, 0u);
    EXPECT_EQ(d.reports[1].samples[1].x, 9800);
    EXPECT_EQ(d.reports[2].samples.size(), 2u) << "a report without contacts ends them all";
}

// Key bits only, no axes: Decode must fail with a message that starts with the file name "k".
TEST(RecordingDecoder, ADeviceWithoutPositionsIsRefused) {
    recording::Recording rec;
    recording::ReadError error;
    Decoded d;
    ASSERT_TRUE(recording::ReadRecordingText("N: Keys\nB: 01 ff\n", "k", "", "", rec, error));
    EXPECT_FALSE(recording::Decode(rec, 1920, 1080, d, error));
    EXPECT_NE(error.Text().find("k: the device advertises no position axes"), std::string::npos) << error.Text();
}

}  // namespace
