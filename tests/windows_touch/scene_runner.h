// The thread that plays the scenes against the program (scene_runner.cpp).
#pragma once

#include <windows.h>

namespace standin {

DWORD WINAPI RunScenes(LPVOID);
// Adds the verdict on the program's ending to the findings, as the process ends.
void FinishScenes();

}  // namespace standin
