// Whole .res files into ParseResFile. The input is the file. A refusal must name an
// offset inside it; a success must describe entries that lie inside the file, one after
// another on DWORD boundaries, each header holding exactly the fields the entry reports
// (so that nothing was made up or read from elsewhere), and every name comparison must
// agree with the entry's own name.
#include "fuzz_check.h"

#include "res/file.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

namespace {

using winapi::res::ByteReader;
using winapi::res::Bytes;
using winapi::res::ResId;
using winapi::res::ResourceEntry;

// Reads one id back from where the entry says its header is, independently checking
// that the stored form is the one reported.
std::size_t CheckStoredId(const ResId& id, Bytes file, std::size_t at) {
    ByteReader in(file.subspan(at));
    const auto first = in.u16();
    FUZZ_CHECK(first.has_value());
    if (*first == 0xFFFF) {
        FUZZ_CHECK(id.isOrdinal && id.name.empty());
        FUZZ_CHECK(in.u16() == id.ordinal);
        return at + 4;
    }
    FUZZ_CHECK(!id.isOrdinal && id.ordinal == 0);
    std::u16string stored;
    for (auto c = first; c && *c != 0; c = in.u16()) {
        stored.push_back(static_cast<char16_t>(*c));
    }
    FUZZ_CHECK(stored == id.name);
    return at + 2 * (stored.size() + 1);
}

void CheckNameLookup(const ResId& id) {
    if (id.isOrdinal) {
        FUZZ_CHECK(id.Matches(MAKEINTRESOURCEW(id.ordinal)));
        const std::string digits = std::to_string(id.ordinal);
        const std::u16string hashed = u"#" + std::u16string(digits.begin(), digits.end());
        FUZZ_CHECK(id.Matches(reinterpret_cast<LPCWSTR>(hashed.c_str())));
    } else {
        FUZZ_CHECK(!id.Matches(MAKEINTRESOURCEW(1)));
        if (!id.name.empty() && id.name[0] != u'#') {
            FUZZ_CHECK(id.Matches(reinterpret_cast<LPCWSTR>(id.name.c_str())));
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const Bytes file(reinterpret_cast<const std::byte*>(data), size);
    const auto parsed = winapi::res::ParseResFile(file);
    if (!parsed) {
        FUZZ_CHECK(!parsed.error().what.empty());
        FUZZ_CHECK(parsed.error().offset <= size);
        return 0;
    }
    // The file starts with the empty entry, which is dropped; the rest follow in order.
    std::size_t previousEnd = 32;
    for (const ResourceEntry& e : *parsed) {
        FUZZ_CHECK(e.offset % 4 == 0 && e.offset >= previousEnd && e.offset + 8 <= size);
        FUZZ_CHECK(!(e.type.isOrdinal && e.type.ordinal == 0));
        ByteReader head(file.subspan(e.offset));
        const auto dataSize = head.u32();
        const auto headerSize = head.u32();
        FUZZ_CHECK(dataSize == e.data.size());
        FUZZ_CHECK(*headerSize % 4 == 0 && *headerSize <= size - e.offset);
        // The data is the bytes straight after the header, inside the file.
        FUZZ_CHECK(e.data.data() == file.data() + e.offset + *headerSize);
        FUZZ_CHECK(e.data.size() <= size - e.offset - *headerSize);
        // The names and the fixed fields are the header's own.
        std::size_t at = CheckStoredId(e.type, file, e.offset + 8);
        at = CheckStoredId(e.name, file, at);
        at = (at + 3) & ~std::size_t{3};
        FUZZ_CHECK(at + 16 <= e.offset + *headerSize);
        ByteReader fixed(file.subspan(at, 16));
        FUZZ_CHECK(fixed.u32() == e.dataVersion && fixed.u16() == e.memoryFlags && fixed.u16() == e.language &&
                   fixed.u32() == e.version && fixed.u32() == e.characteristics);
        CheckNameLookup(e.type);
        CheckNameLookup(e.name);
        previousEnd = e.offset + *headerSize + e.data.size();
    }
    return 0;
}
