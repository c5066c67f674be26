// kernel32's resource functions over the program's registered resources.
//
// An HRSRC is the address of the entry in the module's table, and the HGLOBAL of a
// loaded resource is the address of its data: resources live as long as the program,
// so loading allocates nothing and freeing has nothing to do.
#include <windows.h>

#include "kernel/module.h"
#include "res/module_resources.h"

namespace {

using winapi::res::ResourceEntry;

const ResourceEntry* EntryOf(HMODULE hModule, HRSRC hResInfo) {
    if (!winapi::IsProgramModule(hModule)) {
        SetLastError(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    const auto& entries = winapi::res::ModuleEntries();
    for (const auto& e : entries) {
        if (reinterpret_cast<HRSRC>(const_cast<ResourceEntry*>(&e)) == hResInfo) {
            return &e;
        }
    }
    SetLastError(ERROR_INVALID_HANDLE);
    return nullptr;
}

HRSRC Find(HMODULE hModule, LPCWSTR type, LPCWSTR name, WORD language) {
    if (!winapi::IsProgramModule(hModule)) {
        SetLastError(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    const ResourceEntry* e = winapi::res::Find(type, name, language);
    return e ? reinterpret_cast<HRSRC>(const_cast<ResourceEntry*>(e)) : nullptr;
}

}  // namespace

HRSRC WINAPI FindResourceW(HMODULE hModule, LPCWSTR lpName, LPCWSTR lpType) {
    return Find(hModule, lpType, lpName, MAKELANGID(LANG_NEUTRAL, SUBLANG_NEUTRAL));
}

HRSRC WINAPI FindResourceExW(HMODULE hModule, LPCWSTR lpType, LPCWSTR lpName, WORD wLanguage) {
    return Find(hModule, lpType, lpName, wLanguage);
}

HGLOBAL WINAPI LoadResource(HMODULE hModule, HRSRC hResInfo) {
    const ResourceEntry* e = EntryOf(hModule, hResInfo);
    if (e == nullptr) {
        return nullptr;
    }
    return const_cast<std::byte*>(e->data.data());
}

LPVOID WINAPI LockResource(HGLOBAL hResData) { return hResData; }

DWORD WINAPI SizeofResource(HMODULE hModule, HRSRC hResInfo) {
    const ResourceEntry* e = EntryOf(hModule, hResInfo);
    return e ? static_cast<DWORD>(e->data.size()) : 0;
}

BOOL WINAPI FreeResource(HGLOBAL) {
    // Obsolete in Win32: resources are freed with their module. It reports FALSE.
    return FALSE;
}
