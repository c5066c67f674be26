// The tests' own count of a recording's figures, made from the file's text without the
// tool's readers or decoder, so that a fault there cannot hide by being made twice.
// It knows only what the fixtures need: evemu "E:" lines or libinput's "- [s, us, t, c,
// v]" lines, the axis ranges given by the test, and protocol A fixtures whose contacts
// keep their order in each report (the last to land lifts first).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace recordingtest {

enum class Kind { B, A, Single };

struct Axes {
    std::int64_t xMin, xMax, yMin, yMax;
};

struct CountedContact {
    std::int64_t landUs = 0, liftUs = 0, lastPositionUs = 0;
    std::size_t reports = 0;
    double pathPx = 0;
    bool noLift = false;
    double lastX = 0, lastY = 0;
};

struct Counted {
    std::vector<CountedContact> contacts;
    std::size_t mostAtOnce = 0;
    std::size_t synReports = 0;
    double reportRateHz = 0;
    double longestGapMs = 0;
    std::size_t shortContacts = 0;
    std::size_t outOfRange = 0;
    std::int64_t firstUs = 0, lastUs = 0;
    // Every position a contact was placed at, in hundredths of a screen pixel.
    std::vector<std::pair<std::int64_t, std::int64_t>> positions;
};

Counted CountFromFile(const std::string& path, Kind kind, const Axes& axes, int screenW, int screenH);

}  // namespace recordingtest
