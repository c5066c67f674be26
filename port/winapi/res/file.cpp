// Parsing of the .res container.
#include "res/file.h"

namespace winapi::res {
namespace {

// DataSize and HeaderSize, two ordinals of four bytes, and the 16 fixed bytes after
// the names: the smallest header there can be.
constexpr std::size_t kMinHeaderSize = 8 + 4 + 4 + 16;

// Folds only ASCII a–z to upper case, so "icon" and "ICON" compare equal while every other
// character must match exactly. It takes its argument by value and returns the changed copy.
std::u16string Upper(std::u16string s) {
    for (auto& c : s) {
        if (c >= u'a' && c <= u'z') {
            c = static_cast<char16_t>(c - u'a' + u'A');
        }
    }
    return s;
}

}  // namespace

// An integer argument (IS_INTRESOURCE) is compared with the ordinal. A string is copied into a
// u16string and then read either as "#digits" or as a name compared without regard to ASCII case.
bool ResId::Matches(LPCWSTR id) const {
    if (IS_INTRESOURCE(id)) {
        return isOrdinal && ordinal == static_cast<WORD>(reinterpret_cast<ULONG_PTR>(id));
    }
    std::u16string want;
    for (LPCWSTR p = id; *p; ++p) {
        want.push_back(static_cast<char16_t>(*p));
    }
    if (!want.empty() && want[0] == u'#') {
        // "#123" names ordinal 123.
        unsigned long n = 0;
        // The size test lets through at most five digits, so n cannot overflow here. The range
        // check below then refuses values such as "#70000", since 70000 > 0xFFFF.
        if (want.size() < 2 || want.size() > 6) {
            return false;
        }
        for (std::size_t i = 1; i < want.size(); ++i) {
            if (want[i] < u'0' || want[i] > u'9') {
                return false;
            }
            n = n * 10 + (want[i] - u'0');
        }
        return isOrdinal && n <= 0xFFFF && ordinal == n;
    }
    return !isOrdinal && Upper(name) == Upper(want);
}

// Every failure reports the offset where the field began, not the place where reading stopped.
Parsed<ResId> ReadResId(ByteReader& in, const char* field) {
    std::size_t start = in.where();
    auto first = in.u16();
    if (!first) {
        return Fail(start, std::string("truncated ") + field);
    }
    // A first unit of 0xFFFF marks an ordinal and the next WORD is its value, so an ordinal field
    // always takes 4 bytes.
    if (*first == 0xFFFF) {
        auto ord = in.u16();
        if (!ord) {
            return Fail(start, std::string("truncated ordinal of ") + field);
        }
        return ResId::Ordinal(*ord);
    }
    std::u16string s;
    // Each unit is appended until a zero unit arrives. After each push, the field fails when fewer
    // than 2 bytes are left for the next unit, so a string must end with its terminator inside the
    // reader.
    for (auto c = first; *c != 0; c = in.u16()) {
        s.push_back(static_cast<char16_t>(*c));
        if (in.remaining() < 2) {
            return Fail(start, std::string("unterminated ") + field);
        }
    }
    return ResId::Name(std::move(s));
}

Parsed<std::vector<ResourceEntry>> ParseResFile(Bytes file) {
    std::vector<ResourceEntry> entries;
    std::size_t pos = 0;
    bool first = true;
    // Each pass reads one header and its data, then moves pos to the next DWORD boundary. Any
    // check that fails ends the whole parse and reports the offset of the failing header.
    while (pos < file.size()) {
        // This reader spans the rest of the file but is used only for the two sizes. The fields
        // after them are read through a second reader limited to the header size.
        ByteReader fixed(file.subspan(pos), pos);
        auto dataSize = fixed.u32();
        auto headerSize = fixed.u32();
        if (!dataSize || !headerSize) {
            return Fail(pos, "truncated resource header");
        }
        if (*headerSize < kMinHeaderSize) {
            return Fail(pos, "header size " + std::to_string(*headerSize) + " smaller than its fields");
        }
        if (*headerSize % 4 != 0) {
            return Fail(pos, "header size " + std::to_string(*headerSize) + " not a multiple of 4");
        }
        std::size_t left = file.size() - pos;
        if (*headerSize > left) {
            return Fail(pos, "header size " + std::to_string(*headerSize) + " past the end of the data");
        }
        // The test subtracts from what is left, and only once headerSize ≤ left is known. The sum
        // of the two sizes is therefore never formed and cannot overflow.
        if (*dataSize > left - *headerSize) {
            return Fail(pos, "data size " + std::to_string(*dataSize) + " past the end of the data");
        }

        // The header's own fields are read within the header size only.
        ByteReader in(file.subspan(pos, *headerSize), pos);
        (void)in.skip(8);
        // The skip above passes the two sizes and cannot fail, because the header holds at least
        // 32 bytes. The type and name start at offset 8.
        auto type = ReadResId(in, "resource type");
        if (!type) {
            return type.error();
        }
        auto name = ReadResId(in, "resource name");
        if (!name) {
            return name.error();
        }
        // Type and name may be strings of any length, so the 16 fixed bytes start at the next
        // multiple of 4.
        in.alignTo(4);
        ResourceEntry e;
        auto dataVersion = in.u32();
        auto memoryFlags = in.u16();
        auto language = in.u16();
        auto version = in.u32();
        auto characteristics = in.u32();
        // The fixed fields are read in order and characteristics comes last. It can only succeed
        // when the header holds all 16 bytes, so it is the one read that is checked.
        if (!characteristics) {
            return Fail(pos, "header size " + std::to_string(*headerSize) + " smaller than its fields");
        }
        e.type = std::move(type).value();
        e.name = std::move(name).value();
        e.dataVersion = *dataVersion;
        e.memoryFlags = *memoryFlags;
        e.language = *language;
        e.version = *version;
        e.characteristics = *characteristics;
        // The size checks above keep this span within the file. The data starts right after the
        // header.
        e.data = file.subspan(pos + *headerSize, *dataSize);
        e.offset = pos;

        // The first entry must have type 0, name 0 and no data; later entries of type 0 are
        // accepted and dropped below.
        bool empty =
            e.type.isOrdinal && e.type.ordinal == 0 && e.name.isOrdinal && e.name.ordinal == 0 && *dataSize == 0;
        if (first && !empty) {
            return Fail(pos, "not a 32-bit .res file: the first entry is not the empty one");
        }
        first = false;
        // Type 0 is no resource type; such entries only mark the file format.
        if (!(e.type.isOrdinal && e.type.ordinal == 0)) {
            entries.push_back(std::move(e));
        }

        // The next header starts on a DWORD boundary; the last entry's padding may be
        // cut off at the end of the file.
        std::size_t next = pos + *headerSize + *dataSize;
        // Example: next = 37 gives pad 3. If the file is 38 bytes long, pad is cut to 1, pos
        // becomes 38 and the loop ends.
        std::size_t pad = (4 - next % 4) % 4;
        pos = next + (pad < file.size() - next ? pad : file.size() - next);
    }
    // first is still true only when the loop never ran, that is, for input of zero length.
    if (first) {
        return Fail(0, "empty .res data: no entries");
    }
    return entries;
}

}  // namespace winapi::res
