// CString::Format and AppendFormat: conversions, flags, widths and precisions as tables,
// and the defined results of formats that do not match their arguments.
#include "cstring.h"
#include "cstring_printer.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <string>

namespace {

std::string Narrow(const CString& s) {
    std::string out;
    for (int i = 0; i < s.GetLength(); ++i) {
        const auto c = static_cast<unsigned>(s[i]);
        out += c < 128 ? static_cast<char>(c) : '?';
    }
    return out;
}

// Formats known only at run time go through the same formatter as literal ones; the
// tables use them so that one row is one format.
struct IntCase {
    const WCHAR* format;
    long long value;
    const char* expected;
};

class FormatInt : public testing::TestWithParam<IntCase> {};

TEST_P(FormatInt, MatchesPrintf) {
    const IntCase& c = GetParam();
    CString s;
    s.Format(CString(c.format), c.value);
    EXPECT_EQ(Narrow(s), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Conversions, FormatInt,
                         testing::Values(IntCase{_T("%lld"), 0, "0"}, IntCase{_T("%lld"), -1, "-1"},
                                         IntCase{_T("%lli"), 123, "123"}, IntCase{_T("%llu"), 42, "42"},
                                         IntCase{_T("%llx"), 0xBEEF, "beef"}, IntCase{_T("%llX"), 0xBEEF, "BEEF"},
                                         IntCase{_T("%lld"), LLONG_MIN, "-9223372036854775808"},
                                         IntCase{_T("%lld"), LLONG_MAX, "9223372036854775807"},
                                         IntCase{_T("%llu"), -1, "18446744073709551615"},
                                         // Without ll the value is cut to 32 bits, with h to 16, as on Windows.
                                         IntCase{_T("%d"), 0x80000000LL, "-2147483648"},
                                         IntCase{_T("%d"), 0xFFFFFFFFLL, "-1"}, IntCase{_T("%u"), -1, "4294967295"},
                                         IntCase{_T("%ld"), 0x100000001LL, "1"}, IntCase{_T("%x"), -1, "ffffffff"},
                                         IntCase{_T("%hd"), 70000, "4464"}, IntCase{_T("%hu"), -1, "65535"},
                                         IntCase{_T("%hx"), 0x12345, "2345"}));

INSTANTIATE_TEST_SUITE_P(
    FlagsWidthPrecision, FormatInt,
    testing::Values(IntCase{_T("%5lld"), 42, "   42"}, IntCase{_T("%-5lld|"), 42, "42   |"},
                    IntCase{_T("%05lld"), 42, "00042"}, IntCase{_T("%05lld"), -42, "-0042"},
                    IntCase{_T("%-05lld|"), 42, "42   |"},  // - wins over 0
                    IntCase{_T("%+lld"), 5, "+5"}, IntCase{_T("%+lld"), -5, "-5"}, IntCase{_T("% lld"), 5, " 5"},
                    IntCase{_T("%+ lld"), 5, "+5"},                                    // + wins over space
                    IntCase{_T("% 05lld"), 5, " 0005"}, IntCase{_T("%+llu"), 5, "5"},  // no sign for %u
                    IntCase{_T("%#llx"), 255, "0xff"}, IntCase{_T("%#llX"), 255, "0XFF"}, IntCase{_T("%#llx"), 0, "0"},
                    IntCase{_T("%#08llx"), 255, "0x0000ff"}, IntCase{_T("%#lld"), 7, "7"},
                    IntCase{_T("%.3lld"), 7, "007"}, IntCase{_T("%.3lld"), -7, "-007"},
                    IntCase{_T("%6.3lld"), 7, "   007"},
                    IntCase{_T("%06.3lld"), 7, "   007"},  // 0 ignored with a precision
                    IntCase{_T("%.0lld"), 0, ""}, IntCase{_T("%5.0lld|"), 0, "     |"}, IntCase{_T("%.lld"), 0, ""},
                    IntCase{_T("%.0lld"), 3, "3"}, IntCase{_T("%2lld"), 12345, "12345"},  // width never truncates
                    IntCase{_T("%#.4llx"), 10, "0x000a"}, IntCase{_T("%5llc|"), 65, "%5llc|"}));

TEST(FormatLiteral, TouchLineShapes) {
    CString s;
    const DWORD id = 0x80000000u;
    s.Format(_T("%d\t%d\t%d\t%s\n"), id, -150 / 100, 9, _T("主触摸点"));
    EXPECT_EQ(s, _T("-2147483648\t-1\t9\t主触摸点\n"));
    s.Format(_T("共 %d 点 \n ID\tX\tY\n"), 2);
    EXPECT_EQ(s, _T("共 2 点 \n ID\tX\tY\n"));
}

TEST(FormatLiteral, IntegerLimitsAndTypes) {
    CString s;
    s.Format(_T("%d|%d|%u|%x"), INT_MIN, INT_MAX, UINT_MAX, 0u);
    EXPECT_EQ(Narrow(s), "-2147483648|2147483647|4294967295|0");
    const LONG l = -7;
    const WORD w = 65535;
    const short sh = -2;
    const unsigned long long big = 0xFFFFFFFFFFFFFFFFull;
    s.Format(_T("%ld|%u|%hd|%llu|%lld"), l, w, sh, big, static_cast<long long>(INT64_MIN));
    EXPECT_EQ(Narrow(s), "-7|65535|-2|18446744073709551615|-9223372036854775808");
    s.Format(_T("%%|%%d|100%%"));
    EXPECT_EQ(Narrow(s), "%|%d|100%");
}

TEST(FormatLiteral, CharactersAndStrings) {
    CString s;
    const CString name(_T("名字"));
    s.Format(_T("%c|%3c|%-3c|%s|%5s|%-5s|%.1s|%s"), WCHAR('a'), WCHAR('b'), WCHAR('c'), _T("xy"), _T("xy"), _T("xy"),
             _T("xy"), name);
    EXPECT_EQ(s, _T("a|  b|c  |xy|   xy|xy   |x|名字"));
    // An integer under %c is one code unit; a character under %d is its number.
    s.Format(_T("%c%c|%d"), 0x4E3B, 0x10041, WCHAR('A'));
    EXPECT_EQ(s, _T("主A|65"));
    s.Format(_T("%s|%ls|%5s"), static_cast<const WCHAR*>(nullptr), _T("wide"), static_cast<const WCHAR*>(nullptr));
    EXPECT_EQ(s, _T("(null)|wide|(null)"));
    // A precision never cuts a surrogate pair in half.
    s.Format(_T("%.1s|%.2s"), _T("\xD83D\xDE00"), _T("\xD83D\xDE00"));
    EXPECT_EQ(s, _T("|\xD83D\xDE00"));
    // The 0 flag pads numbers only.
    s.Format(_T("%03s|%03c"), _T("a"), WCHAR('b'));
    EXPECT_EQ(s, _T("  a|  b"));
}

TEST(FormatLiteral, StarWidthAndPrecision) {
    CString s;
    s.Format(_T("%*d|%-*d|%*d|%.*d|%.*s|%.*d"), 4, 1, 4, 2, -4, 3, 3, 5, 2, _T("abcdef"), -1, 0);
    // A negative * width means left-justified; a negative * precision means none.
    EXPECT_EQ(Narrow(s), "   1|2   |3   |005|ab|0");
    s.Format(_T("%*d|"), INT_MIN, 1);  // too wide: written as it stands
    EXPECT_EQ(Narrow(s), "%*d|");
}

TEST(FormatAppend, AppendsAndFormatReplaces) {
    CString s(_T("x="));
    s.AppendFormat(_T("%d"), 1);
    s.AppendFormat(_T(",%s"), _T("two"));
    EXPECT_EQ(s, _T("x=1,two"));
    s.Format(_T("%d"), 3);
    EXPECT_EQ(s, _T("3"));
    s.Format(_T(""));
    EXPECT_TRUE(s.IsEmpty());
}

TEST(FormatAppend, OwnTextAsArgumentOrFormat) {
    CString s(_T("ab"));
    s.Format(_T("%s%s"), s, s);  // arguments are read before the text is replaced
    EXPECT_EQ(s, _T("abab"));
    CString f(_T("<%d>"));
    f.Format(f, 7);
    EXPECT_EQ(f, _T("<7>"));
    CString g(_T("[%d]"));
    g.AppendFormat(g, 8);
    EXPECT_EQ(g, _T("[%d][8]"));
}

// Run-time formats that do not fit their arguments: defined text, no crash.
struct MismatchCase {
    const WCHAR* format;
    const char* expected;
};

class FormatMismatch : public testing::TestWithParam<MismatchCase> {};

TEST_P(FormatMismatch, DefinedResult) {
    CString s;
    // Always the same two arguments: a string and a number.
    s.Format(CString(GetParam().format), _T("str"), 5);
    EXPECT_EQ(Narrow(s), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Table, FormatMismatch,
                         testing::Values(MismatchCase{_T("%s %d"), "str 5"},             // the fitting case
                                         MismatchCase{_T("%s"), "str"},                  // extra argument ignored
                                         MismatchCase{_T("%s %d %d"), "str 5 %d"},       // missing argument
                                         MismatchCase{_T("%d %s"), "%d %s"},             // both of the wrong kind
                                         MismatchCase{_T("%d %d"), "%d 5"},              // wrong kind still consumed
                                         MismatchCase{_T("%*s %d"), "%*s %d"},           // * given a string
                                         MismatchCase{_T("%n%s"), "%nstr"},              // %n is never supported
                                         MismatchCase{_T("%q%s"), "%qstr"},              // unknown conversion
                                         MismatchCase{_T("%hs"), "%hs"},                 // narrow text does not exist
                                         MismatchCase{_T("%s %"), "str %"},              // % at the end
                                         MismatchCase{_T("%s %5"), "str %5"},            // unfinished field
                                         MismatchCase{_T("%99999d %s"), "%99999d str"},  // too wide to be a width
                                         MismatchCase{_T("%.99999s"), "%.99999s"},       // too wide a precision
                                         MismatchCase{_T("%lls"), "%lls"},               // ll on text
                                         MismatchCase{_T("%s%%%d"), "str%5"}));

TEST(FormatMismatch, NoArgumentsAtAll) {
    CString s;
    s.Format(CString(_T("%d%s%c%*d%")));
    EXPECT_EQ(Narrow(s), "%d%s%c%*d%");
}

TEST(FormatMismatch, EmbeddedNullInRunTimeFormatIsText) {
    const WCHAR raw[] = {'%', 'd', 0, '%', 'd'};
    CString s;
    s.Format(CString(raw, 5), 1, 2);
    ASSERT_EQ(s.GetLength(), 3);
    EXPECT_EQ(s[0], WCHAR('1'));
    EXPECT_EQ(s[1], WCHAR(0));
    EXPECT_EQ(s[2], WCHAR('2'));
}

// The literal path refuses mismatches at compile time: format_compile_check.cpp holds
// formats that must not compile (run as the cstring_format_compile_check tests). Here:
// which argument types are accepted at all, and the checker itself as a constant.
static_assert(afx_detail::FormatArgument<int>);
static_assert(afx_detail::FormatArgument<DWORD>);
static_assert(afx_detail::FormatArgument<WCHAR>);
static_assert(afx_detail::FormatArgument<CString>);
static_assert(afx_detail::FormatArgument<const WCHAR*>);
static_assert(!afx_detail::FormatArgument<bool>);
static_assert(!afx_detail::FormatArgument<const char*>);
static_assert(!afx_detail::FormatArgument<char>);
static_assert(!afx_detail::FormatArgument<double>);

// And the checker itself, evaluated at compile time on the same formats.
constexpr bool Matches(const WCHAR* fmt, std::initializer_list<afx_detail::ArgInfo> args) {
    std::size_t n = 0;
    while (fmt[n] != 0) {
        ++n;
    }
    return afx_detail::FormatMatchesArgs(fmt, n, args.begin(), args.size());
}
constexpr afx_detail::ArgInfo kInt{afx_detail::ArgKind::Signed, 4};
constexpr afx_detail::ArgInfo kInt64{afx_detail::ArgKind::Signed, 8};
constexpr afx_detail::ArgInfo kText{afx_detail::ArgKind::String, 0};
static_assert(Matches(_T("%d\t%d\t%d\t%s\n"), {kInt, kInt, kInt, kText}));
static_assert(Matches(_T("%*.*d"), {kInt, kInt, kInt}));
static_assert(Matches(_T("%lld"), {kInt64}));
static_assert(!Matches(_T("%s"), {kInt}));
static_assert(!Matches(_T("%d"), {kText}));
static_assert(!Matches(_T("%d %d"), {kInt}));
static_assert(!Matches(_T("%d"), {kInt, kInt}));
static_assert(!Matches(_T("%d"), {kInt64}));
static_assert(!Matches(_T("%n"), {kInt}));
static_assert(!Matches(_T("%"), {}));
static_assert(!Matches(_T("%*d"), {kText, kInt}));
static_assert(!Matches(_T("%*d"), {kInt64, kInt}));

}  // namespace
