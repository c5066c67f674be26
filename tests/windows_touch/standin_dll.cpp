// mirel-touch-standin.dll: loaded into Mirel.exe by mirel-touch-inject.exe before the
// program's own code runs. It points the program's touch imports at the stand-in touch
// API and starts the scene runner; without a scene file it changes nothing.
#include "scene_runner.h"
#include "standin.h"

#include <cstdio>
#include <cstdlib>
#include <string>

extern "C" BOOL WINAPI DllMain(HINSTANCE, DWORD reason, LPVOID) {
    if (reason == DLL_PROCESS_DETACH) {
        standin::FinishScenes();
    }
    if (reason != DLL_PROCESS_ATTACH || std::getenv("MIREL_TOUCH_SCENES") == nullptr) {
        return TRUE;
    }
    std::string why;
    if (!standin::PatchImports(GetModuleHandleW(nullptr), why)) {
        const char* result = std::getenv("MIREL_TOUCH_RESULT");
        if (FILE* out = result != nullptr ? std::fopen(result, "w") : nullptr) {
            std::fprintf(out, "error: %s\n", why.c_str());
            std::fclose(out);
        }
        // The launcher sees the failed load and ends the program.
        return FALSE;
    }
    // The thread starts once the loader lets go; it waits for the program's window.
    const HANDLE thread = CreateThread(nullptr, 0, standin::RunScenes, nullptr, 0, nullptr);
    if (thread != nullptr) {
        CloseHandle(thread);
    }
    return TRUE;
}
