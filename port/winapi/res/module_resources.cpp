// The registered resources of the program's module and the lookup by type, name and
// language that FindResourceW and friends share.
#include "res/module_resources.h"

#include <cstring>

namespace winapi {
namespace {

struct ModuleResources {
    std::vector<std::byte> bytes;
    std::vector<res::ResourceEntry> entries;
    unsigned generation = 0;
};

// Built on first use, so that registration from another translation unit's static
// initialiser never sees it unconstructed.
ModuleResources& Module() {
    static ModuleResources module;
    return module;
}

bool TypeKnown(const std::vector<res::ResourceEntry>& entries, LPCWSTR type) {
    for (const auto& e : entries) {
        if (e.type.Matches(type)) {
            return true;
        }
    }
    return false;
}

}  // namespace

neutral::Status RegisterModuleResources(const void* data, std::size_t size) {
    if (data == nullptr && size != 0) {
        return res::Fail(0, "no resource data");
    }
    std::vector<std::byte> bytes(size);
    if (size != 0) {
        std::memcpy(bytes.data(), data, size);
    }
    auto parsed = res::ParseResFile(bytes);
    if (!parsed) {
        return parsed.error();
    }
    // The entries point into `bytes`; moving the vector keeps its buffer.
    auto& module = Module();
    module.bytes = std::move(bytes);
    module.entries = std::move(parsed).value();
    ++module.generation;
    return neutral::Ok{};
}

void UnregisterModuleResources() {
    auto& module = Module();
    module.entries.clear();
    module.bytes.clear();
    ++module.generation;
}

namespace res {

const std::vector<ResourceEntry>& ModuleEntries() { return Module().entries; }

unsigned ModuleGeneration() { return Module().generation; }

const ResourceEntry* Find(LPCWSTR type, LPCWSTR name, WORD language) {
    const auto& entries = ModuleEntries();
    if (entries.empty()) {
        SetLastError(ERROR_RESOURCE_DATA_NOT_FOUND);
        return nullptr;
    }
    if (type == nullptr || name == nullptr) {
        SetLastError(type == nullptr ? ERROR_RESOURCE_TYPE_NOT_FOUND : ERROR_RESOURCE_NAME_NOT_FOUND);
        return nullptr;
    }
    if (!TypeKnown(entries, type)) {
        SetLastError(ERROR_RESOURCE_TYPE_NOT_FOUND);
        return nullptr;
    }

    // Candidate languages, best first.
    const bool neutral = PRIMARYLANGID(language) == LANG_NEUTRAL;
    WORD wanted[5];
    int count = 0;
    if (!neutral) {
        wanted[count++] = language;
        wanted[count++] = MAKELANGID(PRIMARYLANGID(language), SUBLANG_NEUTRAL);
    } else if (language != 0) {
        wanted[count++] = language;
    }
    wanted[count++] = MAKELANGID(LANG_NEUTRAL, SUBLANG_NEUTRAL);
    wanted[count++] = MAKELANGID(LANG_NEUTRAL, SUBLANG_DEFAULT);
    wanted[count++] = MAKELANGID(LANG_NEUTRAL, SUBLANG_SYS_DEFAULT);

    const ResourceEntry* any = nullptr;
    const ResourceEntry* best = nullptr;
    int bestRank = count;
    for (const auto& e : entries) {
        if (!e.type.Matches(type) || !e.name.Matches(name)) {
            continue;
        }
        if (any == nullptr) {
            any = &e;
        }
        for (int i = 0; i < bestRank; ++i) {
            if (e.language == wanted[i]) {
                best = &e;
                bestRank = i;
                break;
            }
        }
    }
    if (best != nullptr) {
        return best;
    }
    if (any == nullptr) {
        SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
        return nullptr;
    }
    if (neutral) {
        return any;  // a request without a language takes whatever there is
    }
    SetLastError(ERROR_RESOURCE_LANG_NOT_FOUND);
    return nullptr;
}

}  // namespace res
}  // namespace winapi
