// What ShellExecuteW needs to know about its surroundings, settable so that tests can
// put a stand-in xdg-open where it is looked for.
#pragma once

#include <string>

namespace winapi {

// The folders, separated by ':', that are searched for xdg-open, in order. The
// inherited PATH is never used: an empty or relative entry there would run whatever
// xdg-open the current folder holds.
inline constexpr char kShellSearchPath[] = "/usr/local/bin:/usr/bin:/bin";

// Replaces the search path (absolute folders only; others are skipped); an empty
// string restores the fixed one above.
void SetShellSearchPath(std::string folders);

// At most this many started xdg-open processes may still be running; a further
// ShellExecuteW is refused until one of them has ended.
inline constexpr int kShellMaxPending = 4;

}  // namespace winapi
