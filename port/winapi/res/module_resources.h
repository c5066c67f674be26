// The program's own resources. On Linux the build embeds the compiled .res file in
// the executable and registers it here during static initialisation; the Win32
// resource functions then find everything in it under the program's module handle.
#pragma once

#include <windows.h>

#include <cstddef>
#include <vector>

#include "kernel/module.h"
#include "neutral/parse_result.h"
#include "res/file.h"

namespace winapi {

// Parses and keeps a copy of a .res file as the program's resources, replacing any
// registered before. On failure nothing changes and the error says what is wrong.
[[nodiscard]] neutral::Status RegisterModuleResources(const void* data, std::size_t size);

// Forgets the registered resources (for tests). Handles obtained before become invalid.
void UnregisterModuleResources();

namespace res {

// The registered entries, in file order; empty when none are registered.
const std::vector<ResourceEntry>& ModuleEntries();

// Counts registrations, so that caches of things made from resources can tell when
// the resources were replaced.
unsigned ModuleGeneration();

// Finds an entry by type, name and language with the system's fallback: the exact
// language, then the same primary language without sublanguage, then the neutral
// languages; a neutral request also takes any language. Sets the last error when
// nothing fits and returns null.
const ResourceEntry* Find(LPCWSTR type, LPCWSTR name, WORD language);

}  // namespace res
}  // namespace winapi
