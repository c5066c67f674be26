// An X server for the tests: $DISPLAY when it answers, else an Xvfb of our own on a
// free display number, stopped when the test program ends.
#pragma once

#include <string>

namespace mirel_test {

// The display name to use, or an empty string (with `why` filled) when no X server
// can be had.
std::string AcquireXServer(std::string& why);

}  // namespace mirel_test
