// mirel-replay SCRIPT: the real program on the null driver, driven by a script.
//
// Exit code: the program's, or 2 for a bad script or command line (the message names
// the line), 4 if the program would not end after the script, 5 if a snapshot could not
// be written.
#include <windows.h>

#include "replay_runner.h"

#include <iostream>

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE previous, LPWSTR commandLine, int show);

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: mirel-replay SCRIPT\n";
        return replay::kExitScriptError;
    }
    return replay::RunScriptFile(
        argv[1],
        [] {
            WCHAR empty[1] = {0};
            return wWinMain(GetModuleHandleW(nullptr), nullptr, empty, SW_SHOWDEFAULT);
        },
        std::cerr);
}
