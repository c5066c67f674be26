// Helpers shared by the resource tests: the compiled mirel.res as bytes, and a
// builder for small .res files with chosen (and chosen broken) fields.
#pragma once

#include <windows.h>

#include <cstddef>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "neutral/byte_reader.h"

namespace restest {

// Reads the whole file in binary mode; a file that cannot be opened gives an empty vector, so a
// wrong MIREL_RES_FILE shows up as an empty CompiledRes rather than as an error.
inline std::vector<std::byte> ReadFileBytes(const char* path) {
    std::ifstream in(path, std::ios::binary);
    std::vector<char> chars((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<std::byte> out(chars.size());
    for (std::size_t i = 0; i < chars.size(); ++i) {
        out[i] = static_cast<std::byte>(chars[i]);
    }
    return out;
}

// The .res file the build compiled from res/mirel.rc.
inline const std::vector<std::byte>& CompiledRes() {
    // A function-local static, so the file is read on the first call only and every later call
    // returns the same vector.
    static const std::vector<std::byte> bytes = ReadFileBytes(MIREL_RES_FILE);
    return bytes;
}

// Builds little-endian byte strings with chained calls; u32(0x12345678) appends 78 56 34 12.
class Bytes {
public:
    Bytes& u8(unsigned v) {
        m_b.push_back(static_cast<std::byte>(v & 0xFF));
        return *this;
    }
    Bytes& u16(unsigned v) { return u8(v).u8(v >> 8); }
    Bytes& u32(std::uint32_t v) { return u16(v & 0xFFFF).u16(v >> 16); }
    Bytes& str(std::u16string_view s, bool terminate = true) {
        for (char16_t c : s) {
            u16(c);
        }
        if (terminate) {
            u16(0);
        }
        return *this;
    }
    Bytes& ascii(std::string_view s) {
        for (char c : s) {
            u8(static_cast<unsigned char>(c));
        }
        return *this;
    }
    // Pads with zero bytes until this buffer's own length is a multiple of 4, so alignment counts
    // from the start of this Bytes, not from any buffer it is later appended to.
    Bytes& align4() {
        while (m_b.size() % 4) {
            u8(0);
        }
        return *this;
    }
    Bytes& append(const std::vector<std::byte>& more) {
        m_b.insert(m_b.end(), more.begin(), more.end());
        return *this;
    }
    std::size_t size() const { return m_b.size(); }
    std::vector<std::byte>& data() { return m_b; }
    const std::vector<std::byte>& data() const { return m_b; }
    neutral::Bytes span() const { return neutral::Bytes(m_b.data(), m_b.size()); }

private:
    std::vector<std::byte> m_b;
};

// One well-formed .res entry. Type and name: an ordinal, or a string if given.
struct Entry {
    WORD typeOrdinal = 10;
    std::u16string typeName;
    WORD nameOrdinal = 1;
    std::u16string name;
    WORD language = 0x0804;
    std::vector<std::byte> data;
};

// An empty name selects the ordinal form, 0xFFFF followed by the ordinal; otherwise the name goes
// out as zero-terminated UTF-16, so u"AB" takes 6 bytes.
inline void AppendId(Bytes& b, WORD ordinal, const std::u16string& name) {
    if (name.empty()) {
        b.u16(0xFFFF).u16(ordinal);
    } else {
        b.str(name);
    }
}

inline std::vector<std::byte> EntryBytes(const Entry& e) {
    Bytes id;
    AppendId(id, e.typeOrdinal, e.typeName);
    AppendId(id, e.nameOrdinal, e.name);
    id.align4();
    Bytes b;
    // The header size is the 8 bytes of these two fields, the padded type and name, and the 16
    // bytes written below; with two ordinals the ids take 8 bytes and the header is 32.
    b.u32(static_cast<std::uint32_t>(e.data.size())).u32(static_cast<std::uint32_t>(8 + id.size() + 16));
    b.append(id.data());
    // DataVersion, memory flags, language, Version and Characteristics, in .res header order.
    b.u32(0).u16(0x1030).u16(e.language).u32(0).u32(0);
    b.append(e.data);
    // Padding after the data keeps the next entry that ResFile appends on a 4-byte boundary.
    b.align4();
    return b.data();
}

// The empty entry every 32-bit .res file starts with.
inline std::vector<std::byte> EmptyEntry() {
    Entry e;
    e.typeOrdinal = 0;
    e.nameOrdinal = 0;
    e.language = 0;
    return EntryBytes(e);
}

inline std::vector<std::byte> ResFile(const std::vector<Entry>& entries) {
    Bytes b;
    b.append(EmptyEntry());
    for (const auto& e : entries) {
        b.append(EntryBytes(e));
    }
    return b.data();
}

inline std::vector<std::byte> AsBytes(std::string_view s) {
    std::vector<std::byte> out;
    for (char c : s) {
        out.push_back(static_cast<std::byte>(c));
    }
    return out;
}

}  // namespace restest
