// The program's module. Nothing here loads libraries as modules, so the program is the
// only one there is: GetModuleHandleW(NULL) names it, and the resource and module
// functions accept it (or NULL) and refuse every other handle.
#pragma once

#include <windows.h>

namespace winapi {

// The pseudo handle GetModuleHandleW(NULL) returns for the program.
[[nodiscard]] HMODULE ProgramModule() noexcept;

// Whether hModule names the program (NULL does, as in the resource functions).
[[nodiscard]] bool IsProgramModule(HMODULE hModule) noexcept;

}  // namespace winapi
