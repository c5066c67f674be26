// The reader of evemu's formats (evemu-record, evemu-describe):
//
//   # comment
//   N: <device name>
//   I: <bus> <vendor> <product> <version>            (hex)
//   P: <property bytes>                              (hex)
//   B: <event type> <bitmask bytes>                  (hex; several lines per type continue
//                                                     the bitmask, 8 codes a byte, low bit first)
//   A: <code> <min> <max> <fuzz> <flat> [<resolution>] (code hex, the rest decimal)
//   L: / S: <LED and switch states>                  (passed over)
//   E: <seconds>.<microseconds> <type> <code> <value>  (type and code hex, value decimal,
//                                                     anything after a '#' a comment)
//
// The description and the events may be in one file (evemu-record's own) or in two (an
// older .desc beside an .events file).
#pragma once

#include "recording.h"

#include <string_view>

namespace recording {

// Reads evemu text into `out`. With `descriptionOnly`, E: lines are an error (a .desc
// file); with `ignoreDescription`, description lines are passed over (the description
// came from a .desc file already). Returns false with `error` set for a malformed line.
[[nodiscard]] bool ReadEvemu(std::string_view text, const std::string& file, Recording& out, ReadError& error,
                             bool descriptionOnly = false, bool ignoreDescription = false);

// Whether `text` looks like evemu's format: its first line that is neither empty nor a
// comment starts with a capital letter and a colon.
[[nodiscard]] bool LooksLikeEvemu(std::string_view text);

}  // namespace recording
