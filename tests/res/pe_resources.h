// Reads the resource tree of a PE executable (type, name, language, data), so that
// the tests can check that the Windows build carries the same resources as the .res
// file the Linux build embeds. Bounded reads only; a damaged file gives an error.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "neutral/byte_reader.h"
#include "res/file.h"

namespace restest {

// Walks the resource directory of a PE image held in memory and turns it into one PeResource per
// leaf, with type, name, language and a copy of the data. Read checks the MZ and PE headers and
// finds the resource data directory and the section table. It then maps the directory's RVA to a
// file offset, and Walk descends the three levels: type, name, language. Every read goes through
// U16 or U32, which return nullopt at the end of the file, so a damaged file yields an error
// message. The reader holds a reference to the byte vector, which must outlive it.
struct PeResource {
    winapi::res::ResId type;
    winapi::res::ResId name;
    std::uint16_t language = 0;
    std::vector<std::byte> data;
};

class PeReader {
public:
    explicit PeReader(const std::vector<std::byte>& file) : m_file(file) {}

    // Fills `out`; returns an empty string on success, else what is wrong.
    std::string Read(std::vector<PeResource>& out) {
        // The PE header's file offset is stored at 0x3C.
        auto peOffset = U32(0x3C);
        // Files under 0x40 bytes cannot hold the DOS header these fields come from.
        if (Size() < 0x40 || U16(0) != 0x5A4D || !peOffset) {
            return "not an MZ executable";
        }
        std::size_t pe = *peOffset;
        if (U32(pe) != 0x00004550u) {
            return "no PE signature";
        }
        auto sections = U16(pe + 6);
        // The optional header's size locates the section table, which follows it directly.
        auto optionalSize = U16(pe + 20);
        std::size_t optional = pe + 24;
        auto magic = U16(optional);
        if (!sections || !optionalSize || !magic) {
            return "truncated PE header";
        }
        // Data directories start 96 bytes into a PE32 optional header and 112 into a PE32+ one
        // (magic 0x20B). Each entry is 8 bytes and the resource entry is index 2, so its RVA is at
        // offset 16.
        std::size_t directories = optional + (*magic == 0x20B ? 112 : 96);
        auto resourceRva = U32(directories + 2 * 8);
        if (!resourceRva || *resourceRva == 0) {
            return "no resource directory";
        }
        // These must be set before FileOffset, which walks the section table.
        m_sections = optional + *optionalSize;
        m_sectionCount = *sections;
        auto base = FileOffset(*resourceRva);
        if (!base) {
            return "resource directory outside every section";
        }
        m_base = *base;
        // The root is level 0, with no type or name known yet.
        return Walk(m_base, 0, {}, {}, out);
    }

private:
    std::size_t Size() const { return m_file.size(); }
    std::optional<std::uint16_t> U16(std::size_t at) const {
        // Written as Size() - at so that at + 2 cannot overflow.
        if (at > Size() || Size() - at < 2) {
            return std::nullopt;
        }
        winapi::res::ByteReader r(winapi::res::Bytes(m_file.data() + at, 2));
        return r.u16();
    }
    std::optional<std::uint32_t> U32(std::size_t at) const {
        if (at > Size() || Size() - at < 4) {
            return std::nullopt;
        }
        winapi::res::ByteReader r(winapi::res::Bytes(m_file.data() + at, 4));
        return r.u32();
    }
    std::optional<std::size_t> FileOffset(std::uint32_t rva) const {
        for (std::size_t i = 0; i < m_sectionCount; ++i) {
            // Section headers are 40 bytes long: VirtualSize at +8, VirtualAddress at +12,
            // SizeOfRawData at +16, PointerToRawData at +20.
            std::size_t s = m_sections + i * 40;
            auto vsize = U32(s + 8), va = U32(s + 12), rawSize = U32(s + 16), raw = U32(s + 20);
            // raw is the last of the four fields, so if it lies inside the file the other three do
            // too.
            if (!raw) {
                return std::nullopt;
            }
            // An RVA inside either the virtual or the raw extent counts as inside the section.
            std::uint32_t extent = *vsize > *rawSize ? *vsize : *rawSize;
            // rva - *va is taken only after rva >= *va, so the unsigned subtraction cannot wrap.
            if (rva >= *va && rva - *va < extent) {
                // Example: va 0x3000, raw 0x1200 and rva 0x3010 give file offset 0x1210.
                return std::size_t{*raw} + (rva - *va);
            }
        }
        return std::nullopt;
    }
    std::optional<winapi::res::ResId> Id(std::uint32_t field) const {
        if (!(field & 0x80000000u)) {
            // With the high bit clear, the low 16 bits are the ordinal.
            return winapi::res::ResId::Ordinal(static_cast<std::uint16_t>(field));
        }
        // With the high bit set, the low 31 bits are an offset from the resource root to a 16-bit
        // length followed by that many UTF-16 units.
        std::size_t at = m_base + (field & 0x7FFFFFFFu);
        auto length = U16(at);
        if (!length) {
            return std::nullopt;
        }
        std::u16string s;
        for (std::size_t i = 0; i < *length; ++i) {
            auto c = U16(at + 2 + 2 * i);
            if (!c) {
                return std::nullopt;
            }
            s.push_back(static_cast<char16_t>(*c));
        }
        return winapi::res::ResId::Name(s);
    }
    std::string Walk(std::size_t dir, int level, const winapi::res::ResId& type, const winapi::res::ResId& name,
                     std::vector<PeResource>& out) {
        // Level 0 holds types, level 1 names and level 2 languages.
        if (level > 2) {
            return "resource tree deeper than type/name/language";
        }
        // The named and numbered entry counts are at +12 and +14. The 8-byte entries start at +16.
        auto named = U16(dir + 12), ids = U16(dir + 14);
        if (!named || !ids) {
            return "truncated resource directory";
        }
        for (std::size_t i = 0; i < std::size_t{*named} + *ids; ++i) {
            std::size_t entry = dir + 16 + i * 8;
            auto nameField = U32(entry), target = U32(entry + 4);
            // target is the entry's second field, so reading it successfully also proves nameField
            // was in bounds.
            if (!target) {
                return "truncated resource directory entry";
            }
            auto id = Id(*nameField);
            if (!id) {
                return "bad resource name string";
            }
            // The high bit marks a subdirectory; otherwise target points at a data entry. Both
            // offsets are relative to m_base.
            bool subdir = (*target & 0x80000000u) != 0;
            std::size_t at = m_base + (*target & 0x7FFFFFFFu);
            // Recursion happens only below level 2, so a directory whose offsets loop back can
            // nest at most three levels deep.
            if (level < 2) {
                if (!subdir) {
                    return "resource data where a directory belongs";
                }
                // The type is fixed at level 0 and the name at level 1. An ordinal-5 entry in the
                // root passes type 5 down to both lower levels.
                auto err = Walk(at, level + 1, level == 0 ? *id : type, level == 1 ? *id : name, out);
                if (!err.empty()) {
                    return err;
                }
                continue;
            }
            if (subdir) {
                return "directory where resource data belongs";
            }
            // The data entry holds an RVA at +0 and a size at +4. Checking size also covers rva.
            auto rva = U32(at), size = U32(at + 4);
            if (!size) {
                return "truncated resource data entry";
            }
            auto offset = FileOffset(*rva);
            // Compares against the space left rather than computing offset + size, which could
            // overflow.
            if (!offset || *offset > Size() || Size() - *offset < *size) {
                return "resource data outside the file";
            }
            // At level 2 the entry's ID is the language.
            PeResource r{type, name, static_cast<std::uint16_t>(id->ordinal), {}};
            r.data.assign(m_file.begin() + static_cast<std::ptrdiff_t>(*offset),
                          m_file.begin() + static_cast<std::ptrdiff_t>(*offset + *size));
            out.push_back(std::move(r));
        }
        return {};
    }

    // A reference, not a copy.
    const std::vector<std::byte>& m_file;
    std::size_t m_sections = 0;
    std::size_t m_sectionCount = 0;
    // File offset of the root resource directory. Name-string and target offsets are relative to
    // it.
    std::size_t m_base = 0;
};

}  // namespace restest
