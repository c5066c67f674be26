// mirel-replay --recording FILE [--desc FILE] [--screen WxH] [--fast] --out DIR
//
// Plays a panel's recording (evemu-record or libinput record) through the real main
// dialog on the null driver, maximised over a screen of the given size (1920x1080 by
// default), each report at its recorded time on the virtual clock (--fast: each as soon
// as the program has handled the one before), and writes into DIR:
//   picture.png   the whole screen at the end, dots kept
//   list.txt      the list as the window last showed it (UTF-8)
//   report.json   the device, the panel's figures and every contact's (panel_report.h)
//   report.txt    the same for people
//   coverage.png  a heat map of where the contacts went over the screen
//
// Exit code: 0; 2 for a bad command line or a recording that cannot be read (the
// message names the file and line); 5 if an output file cannot be written.
#pragma once

#include "recording/evdev_decoder.h"
#include "recording/panel_report.h"

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

namespace replay {

struct RecordingOptions {
    std::string recording;
    std::string desc;
    std::string outDir;
    int screenWidth = 1920;
    int screenHeight = 1080;
    bool fast = false;
};

// What a run leaves besides its files, for tests.
struct RecordingRun {
    recording::Decoded decoded;
    recording::PanelReport report;
    std::vector<std::uint32_t> picture;  // the screen at the end, 0x00RRGGBB
    std::u16string list;
};

// Parses the arguments after the program's name; false with a message for bad ones.
[[nodiscard]] bool ParseRecordingOptions(int argc, char** argv, RecordingOptions& options, std::string& error);

// Runs one recording; `run` (may be null) receives what the run saw.
int RunRecording(const RecordingOptions& options, std::ostream& errors, RecordingRun* run = nullptr);

}  // namespace replay
