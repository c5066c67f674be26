// String blocks and LoadStringW.
#include "res/string_table.h"

#include <windows.h>

#include <cstring>

#include "res/module_resources.h"

namespace winapi::res {

// Reads the 16 length-prefixed strings in order. Example: a block starting with length 0, then
// length 3 and "abc", gives slot 0 {2, 0} and slot 1 {4, 3}, and the third length is read at
// offset 10. Bytes after the 16th string are ignored.
Parsed<StringBlock> ParseStringBlock(Bytes block) {
    StringBlock out{};
    ByteReader in(block);
    for (unsigned i = 0; i < kStringsPerBlock; ++i) {
        std::size_t at = in.pos();
        auto length = in.u16();
        if (!length) {
            return Fail(at, "string block ends after " + std::to_string(i) + " of 16 strings");
        }
        if (!in.skip(std::size_t{*length} * 2)) {
            return Fail(at, "string " + std::to_string(i) + " of the block runs past its end");
        }
        out[i] = StringSlot{at + 2, *length};
    }
    return out;
}

}  // namespace winapi::res

int WINAPI LoadStringW(HINSTANCE hInstance, UINT uID, LPWSTR lpBuffer, int cchBufferMax) {
    using namespace winapi::res;
    if (lpBuffer == nullptr || cchBufferMax < 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    // The buffer is cleared first, so a failure below leaves the caller an empty string.
    if (cchBufferMax > 0) {
        lpBuffer[0] = 0;
    }
    if (!winapi::IsProgramModule(hInstance)) {
        SetLastError(ERROR_INVALID_HANDLE);
        return 0;
    }
    // Example: ID 35 lives in block (35 >> 4) + 1 = 3, at index 3. Asking for the neutral language
    // lets Find fall back to whatever language the block is stored in.
    const ResourceEntry* e =
        Find(RT_STRING, MAKEINTRESOURCEW(StringBlockName(uID)), MAKELANGID(LANG_NEUTRAL, SUBLANG_NEUTRAL));
    if (e == nullptr) {
        return 0;  // Find set the error
    }
    auto block = ParseStringBlock(e->data);
    if (!block) {
        SetLastError(ERROR_RESOURCE_DATA_NOT_FOUND);
        return 0;
    }
    const StringSlot slot = block.value()[StringIndex(uID)];
    // A length of 0 marks an unused ID in the block, and it is reported as not found.
    if (slot.length == 0) {
        SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
        return 0;
    }
    const std::byte* text = e->data.data() + slot.offset;
    if (cchBufferMax == 0) {
        // The caller receives a read-only pointer to the string in the resource
        // itself (not terminated) and the length.
        LPCWSTR direct = reinterpret_cast<LPCWSTR>(text);
        // lpBuffer is then taken as the address of an LPCWSTR, and the pointer into the registered
        // resource data is stored there.
        std::memcpy(lpBuffer, &direct, sizeof direct);
        return static_cast<int>(slot.length);
    }
    // As much as fits, always terminated.
    std::size_t n = slot.length < static_cast<std::size_t>(cchBufferMax - 1)
                        ? slot.length
                        : static_cast<std::size_t>(cchBufferMax - 1);
    std::memcpy(lpBuffer, text, n * sizeof(WCHAR));
    lpBuffer[n] = 0;
    return static_cast<int>(n);
}
