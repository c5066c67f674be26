// The reader of `libinput record` files (YAML):
//
//   devices:
//   - node: /dev/input/event5
//     evdev:
//       name: "ELAN Touchscreen"
//       codes:   {type: [code, ...]}            (decimal; 1 is EV_KEY)
//       absinfo: {code: [min, max, fuzz, flat, resolution]}
//     events:
//     - evdev:
//       - [seconds, microseconds, type, code, value]
//     - libinput: ...                            (libinput's own view, passed over)
//
// The first device of the file is the one replayed; the report says when there are more.
#pragma once

#include "recording.h"

#include <string_view>

namespace recording {

[[nodiscard]] bool ReadLibinputRecord(std::string_view text, const std::string& file, Recording& out, ReadError& error);

}  // namespace recording
