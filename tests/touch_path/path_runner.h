// Runs one touch sequence through the whole touch path, in a child process of its own:
// the X11 driver on the test's X server, the real main dialog, made-up XI 2.2 events fed
// to the driver's event reader as the server would send them, and a check of the touch
// invariants (port/winapi/user/touch/route.h) after every step.
#pragma once

#include "path_ops.h"

#include <string>

namespace touchpath {

struct Outcome {
    bool ok = true;
    // Which invariant broke, in words that stay the same however the sequence is
    // shrunk; empty when ok.
    std::string kind;
    std::string detail;
    int step = -1;  // the step after which it was seen
    // Set when the run itself could not be made (no XInput 2.2): the test is skipped.
    std::string skip;
};

// Forks, runs `ops` in the child on `display` and returns what it found. The parent
// never opens the display.
[[nodiscard]] Outcome RunInChild(const std::string& display, const Ops& ops);

}  // namespace touchpath
