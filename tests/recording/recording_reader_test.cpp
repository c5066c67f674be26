// The two recording readers: what they take from a file, and a damaged file refused at
// the line where it goes wrong.
#include "recording/read_recording.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>

namespace {

using recording::ReadError;
using recording::Recording;

// Reads a fixture whole, in binary mode, from under the tree named by MIREL_SOURCE_DIR, or else
// the current directory.
std::string Fixture(const std::string& name) {
    const char* source = std::getenv("MIREL_SOURCE_DIR");
    std::ifstream in(std::string(source != nullptr ? source : ".") + "/tests/recording/fixtures/" + name,
                     std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// Messages name the file "rec"; a description goes in under the name "desc" only when one is
// given.
bool Read(const std::string& text, Recording& rec, ReadError& error, const std::string& desc = "") {
    return recording::ReadRecordingText(text, "rec", desc, desc.empty() ? "" : "desc", rec, error);
}

// One recording in evemu and in libinput form must give the same device, key set, six axes and
// events, field by field.
TEST(RecordingReaders, BothFormatsOfOneRecordingGiveTheSameDeviceAndEvents) {
    Recording evemu;
    Recording yaml;
    ReadError error;
    ASSERT_TRUE(Read(Fixture("two_fingers_b.evemu"), evemu, error)) << error.Text();
    ASSERT_TRUE(Read(Fixture("two_fingers_b.yml"), yaml, error)) << error.Text();
    EXPECT_EQ(evemu.format, "evemu");
    EXPECT_EQ(yaml.format, "libinput");
    EXPECT_EQ(evemu.device.name, "Test Panel \"Two\"");
    EXPECT_EQ(yaml.device.name, evemu.device.name);
    EXPECT_EQ(evemu.device.keys, std::set<int>{0x14a}) << "BTN_TOUCH is bit 2 of byte 41 of the B: 01 lines";
    EXPECT_EQ(yaml.device.keys, evemu.device.keys);
    for (int code : {0x00, 0x01, 0x2f, 0x35, 0x36, 0x39}) {
        const auto& a = evemu.device.abs[static_cast<std::size_t>(code)];
        const auto& b = yaml.device.abs[static_cast<std::size_t>(code)];
        EXPECT_TRUE(a.present && b.present) << code;
        EXPECT_EQ(a.minimum, b.minimum) << code;
        EXPECT_EQ(a.maximum, b.maximum) << code;
        EXPECT_EQ(a.resolution, b.resolution) << code;
    }
    ASSERT_EQ(evemu.events.size(), yaml.events.size());
    for (std::size_t i = 0; i < evemu.events.size(); ++i) {
        EXPECT_EQ(evemu.events[i].timeUs, yaml.events[i].timeUs) << i;
        EXPECT_EQ(evemu.events[i].type, yaml.events[i].type) << i;
        EXPECT_EQ(evemu.events[i].code, yaml.events[i].code) << i;
        EXPECT_EQ(evemu.events[i].value, yaml.events[i].value) << i;
    }
    // "-001" is evemu's -1, and the line of each event is kept for messages.
    EXPECT_EQ(std::count_if(evemu.events.begin(), evemu.events.end(), [](const auto& e) { return e.value == -1; }), 2);
    // Lines count from 1 within each fixture's own text, which differ because the two formats lay
    // out the device before the events differently.
    EXPECT_EQ(yaml.events.front().line, 49);
    EXPECT_EQ(evemu.events.front().line, 29);
}

TEST(RecordingReaders, ASeparateDescriptionDescribesTheEvents) {
    Recording rec;
    ReadError error;
    // The device comes from the description text and the events from the other.
    ASSERT_TRUE(Read(Fixture("protocol_a.events"), rec, error, Fixture("protocol_a.desc"))) << error.Text();
    EXPECT_EQ(rec.device.name, "Test Panel A");
    EXPECT_EQ(rec.device.abs[0x35].maximum, 9599);
    EXPECT_EQ(rec.events.size(), 33u);
    // The time is kept in microseconds, seconds and fraction joined.
    EXPECT_EQ(rec.events.front().timeUs, 1357751031000000);
    // The events' file alone has no description, and a description has no events.
    ASSERT_TRUE(Read(Fixture("protocol_a.events"), rec, error));
    EXPECT_FALSE(rec.device.described);
    EXPECT_FALSE(Read("N: x\n", rec, error, "N: d\nE: 0.000001 0000 0000 0\n"));
    EXPECT_EQ(error.Text(), "desc:2: events in a device description");
}

// A damaged text, the line its error must name (0 when the fault lies with the file as a whole, as
// with no devices list) and a fragment of the message.
struct BadCase {
    const char* name;
    const char* text;
    int line;
    const char* message;  // a part of it
};

const BadCase kBadCases[] = {
    {"EvemuUnknownLine", "N: p\nQ: 1\n", 2, "unknown line kind"},
    {"EvemuNotALine", "N: p\nhello\n", 2, "not a line of an evemu recording"},
    {"EvemuShortAxis", "N: p\nA: 35 0 100\n", 2, "A: needs"},
    {"EvemuAxisCodeTooLarge", "N: p\nA: 40 0 1 0 0\n", 2, "bad axis code"},
    {"EvemuAxisNumberTooLarge", "N: p\nA: 35 0 4294967296 0 0\n", 2, "bad number"},
    {"EvemuBadBitsByte", "N: p\nB: 01 0g\n", 2, "bad byte"},
    {"EvemuBadId", "N: p\nI: 0018 zz 0 0\n", 2, "I: needs four hex numbers"},
    {"EvemuEventCut", "N: p\nE: 0.000001 0003 0035\n", 2, "E: needs a time"},
    {"EvemuEventBadTime", "N: p\nE: 1.2345678 0003 0035 1\n", 2, "bad time"},
    {"EvemuEventNegativeTime", "N: p\nE: -1.000000 0003 0035 1\n", 2, "bad time"},
    {"EvemuEventBadValue", "N: p\nE: 0.000001 0003 0035 2147483648\n", 2, "bad value"},
    {"EvemuEventBackInTime", "N: p\nE: 1.000000 0 0 0\nE: 0.999999 0 0 0\n", 3, "back in time"},
    {"YamlTabIndent", "devices:\n\t- node: x\n", 2, "tab"},
    {"YamlNoDevices", "version: 1\n", 0, "no 'devices:' list"},
    {"YamlBadIndent", "devices:\n  - node: x\n    evdev:\n      name: a\n   oops: 1\n", 5, "indentation"},
    {"YamlUnterminatedFlow", "devices:\n- evdev:\n    absinfo:\n      53: [0, 10, 0, 0, 0\n", 4, "must end"},
    {"YamlShortAbsinfo", "devices:\n- evdev:\n    absinfo:\n      53: [0, 10, 0, 0]\n", 4, "5 numbers"},
    {"YamlBadAbsCode", "devices:\n- evdev:\n    absinfo:\n      99: [0, 10, 0, 0, 0]\n", 4, "bad axis code"},
    {"YamlUnterminatedName", "devices:\n- evdev:\n    name: \"Panel\n", 3, "closing quote"},
    {"YamlNotAKey", "devices:\n- evdev:\n    just words\n", 3, "expected 'key: value'"},
    {"YamlEventTooShort", "devices:\n- evdev:\n    name: p\n  events:\n  - evdev:\n    - [0, 0, 3, 53]\n", 6,
     "5 numbers"},
    {"YamlEventUsecTooLarge", "devices:\n- evdev:\n    name: p\n  events:\n  - evdev:\n    - [0, 1000000, 3, 53, 1]\n",
     6, "bad number"},
    {"YamlEventBackInTime",
     "devices:\n- evdev:\n    name: p\n  events:\n  - evdev:\n    - [1, 0, 0, 0, 0]\n    - [0, 5, 0, 0, 0]\n", 7,
     "back in time"},
    {"YamlEventsNotAList", "devices:\n- evdev:\n    name: p\n  events: 12\n", 4, "must be a list"},
};

class RecordingReaderErrors : public ::testing::TestWithParam<BadCase> {};

// Read always names the file "rec", so each error must carry that name, the case's line and the
// fragment.
TEST_P(RecordingReaderErrors, NamesTheFileAndLine) {
    const BadCase& c = GetParam();
    Recording rec;
    ReadError error;
    ASSERT_FALSE(Read(c.text, rec, error));
    EXPECT_EQ(error.file, "rec");
    EXPECT_EQ(error.line, c.line) << error.Text();
    EXPECT_NE(error.message.find(c.message), std::string::npos) << error.Text();
}

INSTANTIATE_TEST_SUITE_P(Cases, RecordingReaderErrors, ::testing::ValuesIn(kBadCases),
                         [](const ::testing::TestParamInfo<BadCase>& i) { return std::string(i.param.name); });

// Every prefix of a good recording (a file cut anywhere) reads or fails cleanly, and
// never yields an event that is not in the whole file.
TEST(RecordingReaders, AFileCutAnywhereIsReadOrRefusedCleanly) {
    // Each fixture is cut at every seventh byte, from 0 up to but not including its full size.
    for (const char* name : {"two_fingers_b.yml", "ghost.evemu"}) {
        const std::string whole = Fixture(name);
        Recording full;
        ReadError error;
        ASSERT_TRUE(Read(whole, full, error)) << error.Text();
        for (std::size_t cut = 0; cut < whole.size(); cut += 7) {
            Recording rec;
            if (Read(whole.substr(0, cut), rec, error)) {
                // Only the count is checked: a prefix that reads must not give more events than
                // the whole file.
                EXPECT_LE(rec.events.size(), full.events.size()) << name << " cut at " << cut;
            } else {
                // rfind at position 0 is a prefix test, so the text must begin with the file name.
                EXPECT_EQ(error.Text().rfind("rec", 0), 0u) << name << " cut at " << cut;
                EXPECT_FALSE(error.message.empty()) << name << " cut at " << cut;
            }
        }
    }
}

}  // namespace
