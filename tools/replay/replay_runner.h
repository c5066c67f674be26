// Runs a parsed script on the null driver while the program runs.
//
// Every step is delivered when its time has come and the program has nothing else to
// do, so that what the script sees (snapshots) includes everything the earlier steps
// caused. When the script has ended and the program still runs, the program is asked
// to close, as a user would close its windows: one grace period (1 s of virtual time)
// after the last step, and again every grace period, every visible window gets the
// window manager's close request. If after five rounds the program still runs, the
// replay gives up with exit code 4.
#pragma once

#include "replay_script.h"

#include <cstdint>
#include <functional>
#include <ostream>
#include <string>

namespace replay {

constexpr std::uint64_t kGraceMs = 1000;
constexpr int kCloseRounds = 5;
constexpr int kExitScriptError = 2;
constexpr int kExitGaveUp = 4;
constexpr int kExitSnapshotFailed = 5;

class Runner {
public:
    Runner(Script script, std::ostream& errors);

    // Schedules every step on the null driver (which must be installed and reset).
    void Start();
    // Whether some step failed (a snapshot that could not be written).
    [[nodiscard]] bool Failed() const { return m_failed; }

    // Used by the steps.
    void Fail(const Step& step, const std::string& message);
    [[nodiscard]] std::ostream& Errors() { return m_errors; }

private:
    void CloseRound();

    Script m_script;
    std::ostream& m_errors;
    bool m_failed = false;
    int m_closeRounds = 0;
};

// Reads, parses and runs a script with `program` as the program (wWinMain, or a test's
// own). Returns the program's exit code, kExitScriptError for a bad script (with a
// message naming the line), kExitSnapshotFailed if a snapshot could not be written.
int RunScriptFile(const std::string& path, const std::function<int()>& program, std::ostream& errors);
int RunScriptText(const std::string& text, const std::string& name, const std::function<int()>& program,
                  std::ostream& errors);

// The steps' actions (the command table points at them).
void RunWait(Runner& runner, const Step& step);
void RunClick(Runner& runner, const Step& step);
void RunRightClick(Runner& runner, const Step& step);
void RunKey(Runner& runner, const Step& step);
void RunMoveWindow(Runner& runner, const Step& step);
void RunResizeWindow(Runner& runner, const Step& step);
void RunSnapshot(Runner& runner, const Step& step);
void RunTouch(Runner& runner, const Step& step);

}  // namespace replay
