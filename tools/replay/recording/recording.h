// A recording of a Linux evdev device, as evemu-record and libinput record write one:
// the device's description (its name, the absolute axes it advertises and the keys it
// has) and the events it sent, each with its time and the line of the file it came from.
//
// Plain C++ with no platform header, so that the readers, the decoder and the report can
// be tested and fuzzed alone.
#pragma once

#include <array>
#include <cstdint>
#include <set>
#include <string>
#include <vector>

namespace recording {

// The evdev numbers the decoder needs (linux/input-event-codes.h has the same values; a
// recording made on any machine uses them).
namespace ev {
constexpr int kSyn = 0x00;
constexpr int kKey = 0x01;
constexpr int kAbs = 0x03;
constexpr int kTypeCount = 0x20;
constexpr int kSynReport = 0;
constexpr int kSynMtReport = 2;
constexpr int kSynDropped = 3;
constexpr int kAbsX = 0x00;
constexpr int kAbsY = 0x01;
constexpr int kAbsMtSlot = 0x2f;
constexpr int kAbsMtPositionX = 0x35;
constexpr int kAbsMtPositionY = 0x36;
constexpr int kAbsMtTrackingId = 0x39;
constexpr int kAbsCount = 0x40;
constexpr int kBtnTouch = 0x14a;
constexpr int kKeyCount = 0x300;
}  // namespace ev

struct AbsAxis {
    bool present = false;
    std::int32_t minimum = 0;
    std::int32_t maximum = 0;
    std::int32_t fuzz = 0;
    std::int32_t flat = 0;
    std::int32_t resolution = 0;
};

struct Device {
    std::string name;
    bool described = false;  // a description was read (evemu's N:, libinput's device)
    std::array<AbsAxis, ev::kAbsCount> abs{};
    std::set<int> keys;  // EV_KEY codes the device has
};

struct Event {
    std::int64_t timeUs = 0;  // as recorded: seconds and microseconds
    int type = 0;
    int code = 0;
    std::int32_t value = 0;
    int line = 0;  // in the file it was read from
};

struct Recording {
    std::string file;
    std::string format;  // "evemu" or "libinput"
    Device device;
    std::vector<Event> events;
    std::vector<std::string> notes;  // what the reader passed over, for the report
};

// A file that cannot be read as a recording: the file and line (0 for the file as a
// whole) and what is wrong there.
struct ReadError {
    std::string file;
    int line = 0;
    std::string message;
    [[nodiscard]] std::string Text() const {
        return line > 0 ? file + ":" + std::to_string(line) + ": " + message : file + ": " + message;
    }
};

}  // namespace recording
