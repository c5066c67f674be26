// Runs one touch sequence through the whole touch path in a child process of its own, so
// that each sequence starts clean and one that crashes or hangs is a finding, not the
// end of the run. The pieces of the run itself: path_server.h (the X server's side: the
// panels and the XI 2.2 events it sends), path_checks.h (the touch invariants, held
// against what reaches the main window) and path_dialog.h (the real main dialog, a step
// at a time).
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
