// mirel-replay [--xdg-open-dir DIR] SCRIPT: the real program on the null driver, driven
// by a script. With --xdg-open-dir, web addresses go to the xdg-open in DIR (a test's
// stand-in) instead of the system's.
//
// Exit code: the program's, or 2 for a bad script or command line (the message names
// the line), 4 if the program would not end after the script, 5 if a snapshot could not
// be written.
#include <windows.h>

#include "kernel/shell_execute.h"
#include "replay_runner.h"

#include <iostream>
#include <string>

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE previous, LPWSTR commandLine, int show);

int main(int argc, char** argv) {
    int script = 1;
    if (argc == 4 && std::string(argv[1]) == "--xdg-open-dir" && argv[2][0] == '/') {
        winapi::SetShellSearchPath(argv[2]);
        script = 3;
    } else if (argc != 2) {
        std::cerr << "usage: mirel-replay [--xdg-open-dir ABSOLUTE-DIR] SCRIPT\n";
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
