// GetModuleHandleW and GetModuleFileNameW: the program's handle, and its path from
// /proc/self/exe as UTF-16.
#include "kernel/module.h"

#include "neutral/utf.h"

#include <climits>
#include <string>

#include <unistd.h>

#ifndef ERROR_MOD_NOT_FOUND
#define ERROR_MOD_NOT_FOUND 126L
#endif

namespace winapi {

HMODULE ProgramModule() noexcept {
    // The traditional image base of a 32-bit program: never a valid pointer here, and
    // never NULL.
    return reinterpret_cast<HMODULE>(static_cast<ULONG_PTR>(0x00400000));
}

bool IsProgramModule(HMODULE hModule) noexcept { return hModule == nullptr || hModule == ProgramModule(); }

}  // namespace winapi

HMODULE WINAPI GetModuleHandleW(LPCWSTR lpModuleName) {
    if (lpModuleName == nullptr) {
        return winapi::ProgramModule();
    }
    // No libraries are loaded as modules here.
    SetLastError(ERROR_MOD_NOT_FOUND);
    return nullptr;
}

DWORD WINAPI GetModuleFileNameW(HMODULE module, LPWSTR fileName, DWORD size) {
    if (module != nullptr && module != GetModuleHandleW(nullptr)) {
        SetLastError(ERROR_MOD_NOT_FOUND);
        return 0;
    }
    if (fileName == nullptr && size != 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    char buffer[PATH_MAX];
    const ssize_t length = readlink("/proc/self/exe", buffer, sizeof buffer - 1);
    if (length <= 0) {
        SetLastError(ERROR_FILE_NOT_FOUND);
        return 0;
    }
    const std::u16string path = neutral::FromUtf8(std::string_view(buffer, static_cast<std::size_t>(length)));
    if (size == 0) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return 0;
    }
    if (path.size() >= size) {
        // As on Windows since Vista: truncated, terminated, the size returned.
        path.copy(fileName, size - 1);
        fileName[size - 1] = 0;
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return size;
    }
    path.copy(fileName, path.size());
    fileName[path.size()] = 0;
    SetLastError(0);
    return static_cast<DWORD>(path.size());
}
