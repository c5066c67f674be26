// mirel-replay [--xdg-open-dir DIR] SCRIPT: the real program on the null driver, driven
// by a script. With --xdg-open-dir, web addresses go to the xdg-open in DIR (a test's
// stand-in) instead of the system's.
//
// mirel-replay --recording FILE [--desc FILE] [--screen WxH] [--fast] --out DIR: a
// panel's recording played through the main dialog, with its picture and the panel's
// report written into DIR (recording_run.h).
//
// Exit code: the program's, or 2 for a bad script or command line (the message names
// the line), 4 if the program would not end after the script, 5 if a snapshot could not
// be written.
#include <windows.h>

#include "kernel/shell_execute.h"
#include "recording_run.h"
#include "replay_runner.h"

#include <iostream>
#include <string>

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE previous, LPWSTR commandLine, int show);

int main(int argc, char** argv) {
    if (argc > 1 && std::string(argv[1]).rfind("--", 0) == 0 && std::string(argv[1]) != "--xdg-open-dir") {
        replay::RecordingOptions options;
        std::string error;
        if (!replay::ParseRecordingOptions(argc - 1, argv + 1, options, error)) {
            std::cerr << "mirel-replay: " << error << "\n"
                      << "usage: mirel-replay --recording FILE [--desc FILE] [--screen WxH] [--fast] --out DIR\n";
            return replay::kExitScriptError;
        }
        return replay::RunRecording(options, std::cerr);
    }
    int script = 1;
    if (argc == 4 && std::string(argv[1]) == "--xdg-open-dir" && argv[2][0] == '/') {
        winapi::SetShellSearchPath(argv[2]);
        script = 3;
    } else if (argc != 2) {
        std::cerr << "usage: mirel-replay [--xdg-open-dir ABSOLUTE-DIR] SCRIPT\n"
                  << "       mirel-replay --recording FILE [--desc FILE] [--screen WxH] [--fast] --out DIR\n";
        return replay::kExitScriptError;
    }
    return replay::RunScriptFile(
        argv[script],
        [] {
            WCHAR empty[1] = {0};
            return wWinMain(GetModuleHandleW(nullptr), nullptr, empty, SW_SHOWDEFAULT);
        },
        std::cerr);
}
