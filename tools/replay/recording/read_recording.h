// Reads a recording file in either format, telling them apart by their text: a file
// whose first line of substance is "X: ..." with a capital letter is evemu's, anything
// else is read as libinput record's YAML. A separate evemu description (.desc) can come
// with it, for the older recordings that keep events and description apart.
#pragma once

#include "recording.h"

#include <string>
#include <string_view>

namespace recording {

// From text (for tests and fuzzing); `descText` may be empty (no separate description).
[[nodiscard]] bool ReadRecordingText(std::string_view text, const std::string& file, std::string_view descText,
                                     const std::string& descFile, Recording& out, ReadError& error);

// From files; descPath may be empty.
[[nodiscard]] bool ReadRecordingFile(const std::string& path, const std::string& descPath, Recording& out,
                                     ReadError& error);

}  // namespace recording
