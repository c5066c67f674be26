// Malformed resource data: each case is rejected with an error that names the fault,
// and nothing is read outside the data (each case sits in a buffer of exactly its own
// size, and this test is built with AddressSanitizer where available).
#include <windows.h>
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "neutral/dlginit.h"
#include "res/file.h"
#include "res/icon_dir.h"
#include "res/string_table.h"
#include "res/version.h"
#include "res_test_util.h"

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
// Set when the compiler reports an AddressSanitizer build; otherwise the poison helpers below
// compile to nothing.
#define MIREL_ASAN 1
#else
#define MIREL_ASAN 0
#endif

namespace {

using restest::Bytes;

// A copy on the heap of exactly the data's size, so that reading one byte past the
// end is caught.
struct Exact {
    // Empty data still gets a one-byte block, so the pointer is always a real heap block while
    // span() reports size 0.
    explicit Exact(const std::vector<std::byte>& data)
        : size(data.size()), bytes(std::make_unique<std::byte[]>(data.size() ? data.size() : 1)) {
        if (size) {
            std::memcpy(bytes.get(), data.data(), size);
        }
    }
    winapi::res::Bytes span() const { return winapi::res::Bytes(bytes.get(), size); }
    std::size_t size;
    std::unique_ptr<std::byte[]> bytes;
};

// Marks the bytes from n to the end as unreadable, so a parser handed only the first n bytes is
// caught if it reads further. n must not exceed size.
void PoisonAfter([[maybe_unused]] const Exact& data, [[maybe_unused]] std::size_t n) {
#if MIREL_ASAN
    ASAN_POISON_MEMORY_REGION(data.bytes.get() + n, data.size - n);
#endif
}
// Has to run after each poisoned parse, before the buffer is read again or freed.
void UnpoisonAll([[maybe_unused]] const Exact& data) {
#if MIREL_ASAN
    ASAN_UNPOISON_MEMORY_REGION(data.bytes.get(), data.size);
#endif
}

struct Case {
    const char* name;
    std::function<std::vector<std::byte>()> make;
    // Matched as a substring of the error's what text.
    const char* errorMentions;  // a word the error message must contain
};

// The base that every case edits: the empty entry followed by one entry holding the 7 bytes of
// "payload".
std::vector<std::byte> Valid() {
    restest::Entry e;
    e.data = restest::AsBytes("payload");
    return restest::ResFile({e});
}

// Header fields of the second entry (the first is the empty one, 32 bytes).
constexpr std::size_t kSecond = 32;

// Writes v little-endian at offset at; the caller must make sure at + 4 does not exceed the
// vector's size.
void Put32(std::vector<std::byte>& b, std::size_t at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) {
        b[at + i] = static_cast<std::byte>((v >> (8 * i)) & 0xFF);
    }
}

// Builds the empty entry, then a header with data size 0, the given header size and a named type,
// and nothing after the name.
std::vector<std::byte> WithNamedHeader(std::u16string_view typeName, bool terminate, std::uint32_t headerSize) {
    Bytes b;
    b.append(restest::EmptyEntry());
    b.u32(0).u32(headerSize).str(typeName, terminate);
    return b.data();
}

// Built once and kept. In the second entry, offset kSecond is the data size and kSecond + 4 is the
// header size.
const std::vector<Case>& ResFileCases() {
    static const std::vector<Case> cases = {
        {"empty data", [] { return std::vector<std::byte>{}; }, "empty"},
        {"truncated first header",
         [] {
             auto b = Valid();
             b.resize(6);
             return b;
         },
         "truncated"},
        {"first entry is not the empty one",
         [] {
             restest::Entry e;
             e.data = restest::AsBytes("x");
             return restest::EntryBytes(e);
         },
         "first entry"},
        {"trailing bytes too short for a header",
         [] {
             auto b = Valid();
             // 4 extra bytes are fewer than the 8 bytes of the two size fields that start a
             // header.
             b.resize(b.size() + 4);
             return b;
         },
         "truncated"},
        {"header size smaller than its fields",
         [] {
             auto b = Valid();
             Put32(b, kSecond + 4, 16);
             return b;
         },
         "smaller than its fields"},
        {"header size cuts the fixed fields",
         [] {
             auto b = Valid();
             Put32(b, kSecond + 4, 28);
             return b;
         },
         "smaller than its fields"},
        {"header size not a multiple of 4",
         [] {
             auto b = Valid();
             Put32(b, kSecond + 4, 34);
             return b;
         },
         "multiple of 4"},
        {"header size past the end",
         [] {
             auto b = Valid();
             Put32(b, kSecond + 4, 0x1000);
             return b;
         },
         "past the end"},
        {"header size overflows",
         [] {
             auto b = Valid();
             // Near the top of the 32-bit range, so adding the header size to the current offset
             // must not wrap around to a small value.
             Put32(b, kSecond + 4, 0xFFFFFFFC);
             return b;
         },
         "past the end"},
        {"data size past the end",
         [] {
             auto b = Valid();
             // 9 is more than the 7 bytes of "payload".
             Put32(b, kSecond, 9);
             return b;
         },
         "data size"},
        {"data size overflows",
         [] {
             auto b = Valid();
             Put32(b, kSecond, 0xFFFFFFFF);
             return b;
         },
         "data size"},
        {"data size wraps with the header size",
         [] {
             auto b = Valid();
             // Summed in 32 bits with a 32-byte header this is exactly 2^32, which wraps to 0.
             Put32(b, kSecond, 0xFFFFFFE0);
             return b;
         },
         "data size"},
        {"unterminated type name at the end of the data",
         [] { return WithNamedHeader(u"ABCDEFGHIJKLMNOPQRST", false, 48); }, "unterminated resource type"},
        {"type name runs past the header size",
         [] {
             // The header size of 32 ends partway through the 26-character name. The 16 extra
             // bytes keep the data itself long enough, so the fault found is the name, not the end
             // of the data.
             auto b = WithNamedHeader(u"ABCDEFGHIJKLMNOPQRSTUVWXYZ", true, 32);
             b.resize(b.size() + 16);
             return b;
         },
         "unterminated resource type"},
        {"truncated type ordinal",
         [] {
             Bytes b;
             b.append(restest::EmptyEntry());
             // 0xFFFF announces an ordinal type, but the 16-bit ordinal that should follow it is
             // missing.
             b.u32(0).u32(32).u16(0xFFFF);
             return b.data();
         },
         "past the end"},
        {"unterminated resource name",
         [] {
             Bytes b;
             b.append(restest::EmptyEntry());
             // The type is the ordinal 10, and the name that follows has no terminator inside the
             // 40-byte header.
             b.u32(0).u32(40).u16(0xFFFF).u16(10).str(u"NAMENAMENAMENAMENAMENAMENAMENAMENAME", false);
             return b.data();
         },
         "unterminated resource name"},
    };
    return cases;
}

TEST(MalformedRes, EachCaseIsRejected) {
    for (const auto& c : ResFileCases()) {
        SCOPED_TRACE(c.name);
        Exact data(c.make());
        auto parsed = winapi::res::ParseResFile(data.span());
        ASSERT_FALSE(parsed.ok());
        // The error must be the one the case is about, not just any failure.
        EXPECT_NE(parsed.error().what.find(c.errorMentions), std::string::npos) << parsed.error().Describe();
    }
}

// Confirms the base itself parses, so each rejection above comes from that case's own edit.
TEST(MalformedRes, ValidBaseParses) {
    Exact data(Valid());
    auto parsed = winapi::res::ParseResFile(data.span());
    ASSERT_TRUE(parsed.ok()) << parsed.error().Describe();
    ASSERT_EQ(parsed->size(), 1u);
    EXPECT_EQ((*parsed)[0].data.size(), 7u);
}

// Every prefix of the real file either ends on an entry boundary (or inside the
// padding after one) and parses, or is rejected; none reads past its end. The bytes
// after the prefix are poisoned for AddressSanitizer, so that an over-read is caught
// without copying the file for each prefix.
TEST(MalformedRes, EveryTruncationOfTheCompiledFile) {
    // Accepted prefix lengths are 32 (only the empty entry) and, after each entry, every length
    // from the end of its data up to the next multiple of 4. Data ending at 45 allows 45, 46, 47
    // and 48.
    const auto& full = restest::CompiledRes();
    ASSERT_FALSE(full.empty());
    Exact data(full);
    auto whole = winapi::res::ParseResFile(data.span());
    ASSERT_TRUE(whole.ok()) << whole.error().Describe();
    std::vector<bool> boundary(full.size() + 1, false);
    boundary[32] = true;  // just the empty entry
    for (const auto& e : whole.value()) {
        // An entry's end offset is its data pointer minus the buffer's start, which relies on the
        // parsed spans pointing into the input.
        std::size_t end = static_cast<std::size_t>(e.data.data() - data.bytes.get()) + e.data.size();
        for (std::size_t n = end; n <= ((end + 3) & ~std::size_t{3}) && n <= full.size(); ++n) {
            boundary[n] = true;
        }
    }
    // The full length is left out here because it was already parsed as whole.
    for (std::size_t n = 0; n < full.size(); ++n) {
        PoisonAfter(data, n);
        auto parsed = winapi::res::ParseResFile(winapi::res::Bytes(data.bytes.get(), n));
        UnpoisonAll(data);
        ASSERT_EQ(parsed.ok(), boundary[n])
            << "prefix of " << n << " bytes: " << (parsed.ok() ? std::string("parsed") : parsed.error().Describe());
    }
}

// --- The parsers of resource contents ----------------------------------------------

TEST(MalformedContents, StringBlocks) {
    struct StringCase {
        const char* name;
        std::vector<std::byte> data;
    };
    Bytes shortBlock;
    // A string block must hold 16 length-prefixed strings; fifteen zero lengths is one short.
    for (int i = 0; i < 15; ++i) {
        shortBlock.u16(0);
    }
    Bytes pastEnd;
    // The length says 5 characters, but only 3 follow.
    pastEnd.u16(5).str(u"abc", false);
    Bytes oddByte;
    for (int i = 0; i < 15; ++i) {
        oddByte.u16(0);
    }
    oddByte.u8(0);
    const StringCase cases[] = {
        {"empty", {}},
        {"fifteen of sixteen strings", shortBlock.data()},
        {"length past the end", pastEnd.data()},
        {"odd size", oddByte.data()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Exact data(c.data);
        EXPECT_FALSE(winapi::res::ParseStringBlock(data.span()).ok());
    }
}

TEST(MalformedContents, DialogInitData) {
    // Builds one entry: control id, a 16-bit code, a 32-bit length and the data bytes, optionally
    // followed by the 16-bit zero that ends the list.
    auto entry = [](unsigned length, std::string_view bytes, bool terminate) {
        Bytes b;
        b.u16(1002).u16(0x037C).u32(length).ascii(bytes);
        if (terminate) {
            b.u16(0);
        }
        return b.data();
    };
    Bytes truncated;
    // The length is written in 16 bits instead of 32, so the entry header is cut short.
    truncated.u16(1002).u16(0x037C).u16(3);
    Bytes oddEnd;
    oddEnd.append(entry(3, "abc", false)).u8(0);
    struct DlgCase {
        const char* name;
        std::vector<std::byte> data;
    };
    const DlgCase cases[] = {
        {"empty", {}},
        {"no terminating zero", entry(3, "abc", false)},
        {"half a terminating zero", oddEnd.data()},
        {"length past the end", entry(200, "abc", true)},
        {"length overflows", entry(0xFFFFFFFF, "abc", true)},
        {"truncated entry header", truncated.data()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Exact data(c.data);
        EXPECT_FALSE(neutral::ParseDlgInit(data.span()).ok());
    }
    // Two entries, then the end: both found, no padding between them.
    Bytes two;
    // The second entry starts right after "abc" with no alignment, has length 0, and is followed
    // by the terminating zero.
    two.u16(1).u16(2).u32(3).ascii("abc").u16(4).u16(5).u32(0).u16(0);
    Exact data(two.data());
    auto parsed = neutral::ParseDlgInit(data.span());
    ASSERT_TRUE(parsed.ok()) << parsed.error().Describe();
    ASSERT_EQ(parsed->size(), 2u);
    EXPECT_EQ((*parsed)[1].controlId, 4);
    EXPECT_EQ((*parsed)[1].data.size(), 0u);
}

TEST(MalformedContents, IconGroups) {
    // Writes the given reserved, type and count words, then that many 14-byte entries for 32x32
    // images of 32 bits, with ids 1, 2 and so on.
    auto group = [](unsigned reserved, unsigned type, unsigned count, unsigned entries) {
        Bytes b;
        b.u16(reserved).u16(type).u16(count);
        for (unsigned i = 0; i < entries; ++i) {
            b.u8(32).u8(32).u8(0).u8(0).u16(1).u16(32).u32(100).u16(i + 1);
        }
        return b.data();
    };
    struct IconCase {
        const char* name;
        std::vector<std::byte> data;
    };
    auto cut = group(0, 1, 2, 2);
    // Dropping the last byte leaves the second entry one byte short.
    cut.pop_back();
    const IconCase cases[] = {
        {"empty", {}},
        {"truncated header", {std::byte{0}, std::byte{0}, std::byte{1}}},
        {"reserved field set", group(1, 1, 1, 1)},
        {"cursor type", group(0, 2, 1, 1)},
        {"no images", group(0, 1, 0, 0)},
        {"more images claimed than held", group(0, 1, 3, 2)},
        {"last entry cut short", cut},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Exact data(c.data);
        EXPECT_FALSE(winapi::res::ParseIconGroup(data.span(), true).ok());
    }
}

TEST(MalformedContents, VersionBlocks) {
    // A node: length, value length, type, key, padding, value, children.
    auto node = [](std::u16string_view key, unsigned type, const std::vector<std::byte>& value, unsigned valueLength,
                   const std::vector<std::byte>& children, int lengthDelta) {
        Bytes body;
        body.str(key);
        while ((body.size() + 6) % 4) {
            body.u8(0);
        }
        body.append(value);
        while ((body.size() + 6) % 4) {
            body.u8(0);
        }
        body.append(children);
        Bytes b;
        b.u16(static_cast<unsigned>(body.size() + 6 + lengthDelta)).u16(valueLength).u16(type).append(body.data());
        return b.data();
    };
    // One innermost node, 12 wrappers and the root make 14 levels of nesting.
    std::vector<std::byte> deep = node(u"X", 0, {}, 0, {}, 0);
    for (int i = 0; i < 12; ++i) {
        deep = node(u"X", 0, {}, 0, deep, 0);
    }
    deep = node(u"VS_VERSION_INFO", 0, {}, 0, deep, 0);
    auto unterminated = node(u"VS_VERSION_INFO", 0, {}, 0, {}, 0);
    // Cut to 12 bytes with the length set to match, the node keeps only 6 bytes of key, which is 3
    // characters and no terminator.
    unterminated.resize(12);
    unterminated[0] = std::byte{12};
    struct VersionCase {
        const char* name;
        std::vector<std::byte> data;
    };
    const VersionCase cases[] = {
        {"empty", {}},
        {"length past the data", node(u"VS_VERSION_INFO", 0, {}, 0, {}, 8)},
        {"length below the header", node(u"VS_VERSION_INFO", 0, {}, 0, {}, -100)},
        {"binary value past its node", node(u"VS_VERSION_INFO", 0, {}, 60, {}, 0)},
        {"unknown node type", node(u"VS_VERSION_INFO", 2, {}, 0, {}, 0)},
        {"unterminated key", unterminated},
        {"child longer than its parent", node(u"VS_VERSION_INFO", 0, {}, 0, node(u"A", 1, {}, 0, {}, 40), 0)},
        {"wrong root", node(u"SOMETHING", 0, {}, 0, {}, 0)},
        {"nested too deeply", deep},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Exact data(c.data);
        EXPECT_FALSE(winapi::res::ParseVersionInfo(data.span()).ok());
    }
    // The root without fixed file information parses, but has none to give.
    Exact bare(node(u"VS_VERSION_INFO", 0, {}, 0, {}, 0));
    auto root = winapi::res::ParseVersionInfo(bare.span());
    ASSERT_TRUE(root.ok()) << root.error().Describe();
    EXPECT_FALSE(winapi::res::ReadFixedFileInfo(root.value()).ok());
}

}  // namespace
