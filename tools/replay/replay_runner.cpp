// Scheduling the script's steps on the null driver, and the end-of-script rule.
#include "replay_runner.h"

#include <windows.h>

#include "gdi/png_writer.h"
#include "null/null_driver.h"
#include "user/driver.h"

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <vector>

namespace replay {
namespace {

namespace nd = winapi::null;

// The window the window manager commands act on: the one with the focus, else the
// topmost visible ordinary window.
winapi::DriverWindow Foreground() {
    if (nd::FocusWindow() != 0) {
        return nd::FocusWindow();
    }
    const auto windows = nd::Windows();
    for (auto it = windows.rbegin(); it != windows.rend(); ++it) {
        if (it->visible && !it->iconic && !it->params.popup) {
            return it->id;
        }
    }
    return 0;
}

void PressModifiers(unsigned modifiers, bool down) {
    const unsigned none = 0;
    if (modifiers & winapi::kModShift) {
        nd::Key(VK_SHIFT, down, down ? none : unsigned{winapi::kModShift});
    }
    if (modifiers & winapi::kModAlt) {
        nd::Key(VK_MENU, down, down ? none : unsigned{winapi::kModAlt});
    }
}

}  // namespace

Runner::Runner(Script script, std::ostream& errors) : m_script(std::move(script)), m_errors(errors) {}

void Runner::Start() {
    std::uint64_t at = nd::Now();
    for (const Step& step : m_script.steps) {
        if (step.command->run == RunWait) {
            at += static_cast<std::uint64_t>(step.numbers.at(0));
            continue;
        }
        const Step* s = &step;
        nd::ScheduleWhenIdle(at, [this, s] { s->command->run(*this, *s); });
    }
    nd::ScheduleWhenIdle(at + kGraceMs, [this] { CloseRound(); });
    nd::SetStarvedHandler([this] { CloseRound(); });
}

void Runner::Fail(const Step& step, const std::string& message) {
    m_errors << "mirel-replay: line " << step.line << ": " << message << "\n";
    m_failed = true;
}

void Runner::CloseRound() {
    if (++m_closeRounds > kCloseRounds) {
        m_errors << "mirel-replay: the program still runs " << kCloseRounds
                 << " close requests after the end of the script; giving up\n";
        m_errors.flush();
        std::exit(kExitGaveUp);
    }
    for (const nd::WindowInfo& w : nd::Windows()) {
        if (w.visible && !w.params.popup) {
            nd::RequestClose(w.id);
        }
    }
    nd::ScheduleWhenIdle(nd::Now() + kGraceMs, [this] { CloseRound(); });
}

void RunWait(Runner&, const Step&) {
    // Waiting is the distance between the other steps' times (see Runner::Start).
}

void RunClick(Runner&, const Step& step) {
    const int x = static_cast<int>(step.numbers.at(0));
    const int y = static_cast<int>(step.numbers.at(1));
    nd::PointerButton(x, y, 1, true);
    nd::PointerButton(x, y, 1, false);
}

void RunRightClick(Runner&, const Step& step) {
    const int x = static_cast<int>(step.numbers.at(0));
    const int y = static_cast<int>(step.numbers.at(1));
    nd::PointerButton(x, y, 3, true);
    nd::PointerButton(x, y, 3, false);
}

void RunKey(Runner& runner, const Step& step) {
    KeyInfo key;
    if (!LookupKey(step.text, key)) {
        runner.Fail(step, "unknown key '" + step.text + "'");
        return;
    }
    PressModifiers(key.modifiers, true);
    nd::Key(key.vk, true, key.modifiers, key.text);
    nd::Key(key.vk, false, key.modifiers);
    PressModifiers(key.modifiers, false);
}

void RunMoveWindow(Runner&, const Step& step) {
    const winapi::DriverWindow w = Foreground();
    if (w != 0) {
        nd::WindowManagerMove(w, static_cast<int>(step.numbers.at(0)), static_cast<int>(step.numbers.at(1)));
    }
}

void RunResizeWindow(Runner&, const Step& step) {
    const winapi::DriverWindow w = Foreground();
    if (w != 0) {
        nd::WindowManagerResize(w, static_cast<int>(step.numbers.at(0)), static_cast<int>(step.numbers.at(1)));
    }
}

void RunSnapshot(Runner& runner, const Step& step) {
    const SIZE size = nd::ScreenSize();
    const std::vector<std::uint32_t> pixels = nd::Snapshot();
    if (pixels.size() != static_cast<std::size_t>(size.cx) * static_cast<std::size_t>(size.cy)) {
        runner.Fail(step, "cannot write " + step.text + ": the screen changed size");
        return;
    }
    if (auto written =
            winapi::WritePng(pixels.data(), size.cx, size.cy, static_cast<std::size_t>(size.cx), step.text.c_str());
        !written) {
        runner.Fail(step, "cannot write " + step.text + ": " + written.error);
    }
}

void RunTouch(Runner&, const Step& step) {
    // A line is one report of the one panel the script has: down lands a contact, up
    // lifts it, anything else moves it. The primary flag is the user library's to give
    // (the first contact that lands while none is down), so the script's is not used.
    std::vector<nd::NullContact> report;
    report.reserve(step.touches.size());
    for (const TOUCHINPUT& r : step.touches) {
        using winapi::DriverTouchPhase;
        const DriverTouchPhase phase = (r.dwFlags & TOUCHEVENTF_UP)     ? DriverTouchPhase::End
                                       : (r.dwFlags & TOUCHEVENTF_DOWN) ? DriverTouchPhase::Begin
                                                                        : DriverTouchPhase::Update;
        report.push_back(nd::NullContact{0, r.dwID, phase, r.x, r.y});
    }
    // Each contact goes to the window it lands on, as the X server sends touches.
    nd::TouchReport(std::move(report));
}

int RunScriptText(const std::string& text, const std::string& name, const std::function<int()>& program,
                  std::ostream& errors) {
    nd::Reset();
    winapi::SetDriver(nd::NullDriver());
    const SIZE screen = nd::ScreenSize();
    Script script;
    ParseError error;
    if (!ParseScript(text, screen.cx, screen.cy, script, error)) {
        errors << "mirel-replay: " << name << ":" << error.line << ": " << error.message << "\n";
        return kExitScriptError;
    }
    Runner runner(std::move(script), errors);
    runner.Start();
    const int code = program();
    nd::SetStarvedHandler(nullptr);
    // A step that failed fails the run, whatever the program returned.
    if (runner.Failed()) {
        return kExitSnapshotFailed;
    }
    return code;
}

int RunScriptFile(const std::string& path, const std::function<int()>& program, std::ostream& errors) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        errors << "mirel-replay: cannot read " << path << "\n";
        return kExitScriptError;
    }
    std::ostringstream text;
    text << in.rdbuf();
    return RunScriptText(text.str(), path, program, errors);
}

}  // namespace replay
