// The .res container the resource compiler writes: a sequence of entries, each a
// header (data size, header size, type, name, data version, memory flags, language,
// version, characteristics) and its data, every header and every data block starting
// on a DWORD boundary. The first entry is an empty one that marks a 32-bit file.
#pragma once

#include <windows.h>

#include <cstddef>
#include <string>
#include <vector>

#include "res/parse.h"

namespace winapi::res {

// A resource type or name: a 16-bit ordinal or a UTF-16 string.
struct ResId {
    bool isOrdinal = true;
    WORD ordinal = 0;
    std::u16string name;

    static ResId Ordinal(WORD n) { return ResId{true, n, {}}; }
    static ResId Name(std::u16string s) { return ResId{false, 0, std::move(s)}; }

    // Compares with a Win32 name argument: MAKEINTRESOURCE(n), "#n" or a string,
    // strings without regard to ASCII case, as the system compares resource names.
    bool Matches(LPCWSTR id) const;
};

struct ResourceEntry {
    ResId type;
    ResId name;
    DWORD dataVersion = 0;
    WORD memoryFlags = 0;
    WORD language = 0;
    DWORD version = 0;
    DWORD characteristics = 0;
    Bytes data;              // points into the parsed buffer
    std::size_t offset = 0;  // of the entry's header in the file
};

// Parses a whole .res file. The entries point into `file`, which must outlive them.
// The empty first entry is checked and dropped.
Parsed<std::vector<ResourceEntry>> ParseResFile(Bytes file);

// Reads a name-or-ordinal field as it appears in .res headers and templates:
// 0xFFFF then a WORD ordinal, or a zero-terminated UTF-16 string.
Parsed<ResId> ReadResId(ByteReader& in, const char* field);

}  // namespace winapi::res
