// One touch sequence through the real main dialog, in this process: the X11 driver on
// the test's X server, the dialog as the program makes it, and a step of the sequence at
// every tick of a timer once what the step before fed has gone all the way to the
// windows, with the invariants checked after each.
#pragma once

#include "path_ops.h"
#include "path_runner.h"

#include <string>

namespace touchpath {

// Opens the driver on `display`, runs `ops` through the main dialog until it closes and
// returns what the checks found.
[[nodiscard]] Outcome RunHere(const std::string& display, const Ops& ops);

}  // namespace touchpath
