// The one UTF-16/UTF-8 conversion every part of the program uses: well-formed text both
// ways, and what becomes of text that is not (one U+FFFD per unit or byte that starts no
// character, decoding going on right after it).
#include "neutral/utf.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

namespace {

// One expectation for the UTF-16 to UTF-8 direction: a label shown when the check fails, the
// input, and the exact bytes expected.
struct ToUtf8Case {
    const char* what;
    std::u16string_view utf16;
    std::string_view utf8;
};

// Each unpaired or misordered surrogate becomes one U+FFFD and conversion goes on at the very next
// unit. So in "two high surrogates, then a low one" only the first high surrogate is replaced, and
// the second still pairs with the low one.
constexpr ToUtf8Case kToUtf8Cases[] = {
    {"empty", u"", ""},
    {"ASCII", u"Mirel", "Mirel"},
    {"two bytes", u"\u00e9", "\xc3\xa9"},
    {"three bytes", u"\u6e05\u5c4f", "\xe6\xb8\x85\xe5\xb1\x8f"},
    {"a surrogate pair", u"\xd83d\xde00", "\xf0\x9f\x98\x80"},
    {"a lone high surrogate at the end", u"a\xd83d", "a\xef\xbf\xbd"},
    {"a high surrogate before a letter", u"\xd83dz", "\xef\xbf\xbdz"},
    {"a lone low surrogate", u"\xde00", "\xef\xbf\xbd"},
    {"a pair in the wrong order", u"\xde00\xd83d", "\xef\xbf\xbd\xef\xbf\xbd"},
    {"two high surrogates, then a low one", u"\xd83d\xd83d\xde00", "\xef\xbf\xbd\xf0\x9f\x98\x80"},
};

TEST(NeutralUtf, ToUtf8) {
    for (const ToUtf8Case& c : kToUtf8Cases) {
        EXPECT_EQ(neutral::ToUtf8(c.utf16), c.utf8) << c.what;
    }
}

struct FromUtf8Case {
    const char* what;
    std::string_view utf8;
    std::u16string_view utf16;
};

// Every byte of a rejected sequence gets its own U+FFFD, including each continuation byte after an
// overlong, surrogate or out-of-range lead. So the four-byte errors give four replacements, and a
// three-byte sequence cut after two bytes gives two.
constexpr FromUtf8Case kFromUtf8Cases[] = {
    {"empty", "", u""},
    {"ASCII", "Mirel", u"Mirel"},
    {"two bytes", "\xc3\xa9", u"\u00e9"},
    {"three bytes", "\xe6\xb8\x85", u"\u6e05"},
    {"four bytes become a pair", "\xf0\x9f\x98\x80", u"\xd83d\xde00"},
    {"the last code point", "\xf4\x8f\xbf\xbf", u"\xdbff\xdfff"},
    {"cut short", "\xe6\xb8", u"\xfffd\xfffd"},
    {"cut short before a letter", "\xe6z", u"\xfffdz"},
    {"a continuation byte alone", "\x80", u"\xfffd"},
    {"a byte that starts nothing", "\xff", u"\xfffd"},
    {"overlong NUL", "\xc0\x80", u"\xfffd\xfffd"},
    {"overlong slash in three bytes", "\xe0\x80\xaf", u"\xfffd\xfffd\xfffd"},
    {"overlong in four bytes", "\xf0\x8f\xbf\xbf", u"\xfffd\xfffd\xfffd\xfffd"},
    {"an encoded surrogate", "\xed\xa0\x80", u"\xfffd\xfffd\xfffd"},
    {"past U+10FFFF", "\xf4\x90\x80\x80", u"\xfffd\xfffd\xfffd\xfffd"},
};

// The comparison is exact, so an extra or missing replacement character fails the case.
TEST(NeutralUtf, FromUtf8) {
    for (const FromUtf8Case& c : kFromUtf8Cases) {
        EXPECT_EQ(neutral::FromUtf8(c.utf8), c.utf16) << c.what;
    }
}

}  // namespace
