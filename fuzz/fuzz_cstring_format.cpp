// CString's formatter against the C library's snprintf: random formats built from the
// conversions both understand alike (ASCII only, so that narrow and wide text compare),
// and then raw code units as a run-time format with random arguments, which must never
// crash or run away, whatever they hold.
#include "cstring.h"
#include "fuzz_check.h"
#include "fuzz_input.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

using afx_detail::ArgKind;
using afx_detail::FormatArg;
using Text = std::basic_string<WCHAR>;

using fuzz::Input;

const char* const kWords[] = {"", "a", "hello", "tab\there", "0123456789abcdef"};
// The same words as UTF-16, kept alive for the arguments that point at them.
std::vector<Text> WideWords() {
    std::vector<Text> out;
    for (const char* w : kWords) {
        Text t;
        for (const char* p = w; *p; ++p) {
            t.push_back(static_cast<WCHAR>(*p));
        }
        out.push_back(t);
    }
    return out;
}

// snprintf with a format made here at run time, which is the point of the comparison.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
#pragma GCC diagnostic ignored "-Wformat-security"
template <typename T>
std::string Snprintf(const std::string& format, int stars, int star1, int star2, T value) {
    char buffer[512];
    int n = 0;
    if (stars == 0) {
        n = std::snprintf(buffer, sizeof buffer, format.c_str(), value);
    } else if (stars == 1) {
        n = std::snprintf(buffer, sizeof buffer, format.c_str(), star1, value);
    } else {
        n = std::snprintf(buffer, sizeof buffer, format.c_str(), star1, star2, value);
    }
    FUZZ_CHECK(n >= 0 && n < static_cast<int>(sizeof buffer));
    return std::string(buffer, static_cast<std::size_t>(n));
}
#pragma GCC diagnostic pop

FormatArg Signed(std::int64_t v) {
    FormatArg a;
    a.kind = ArgKind::Signed;
    a.i = v;
    return a;
}
FormatArg Unsigned(std::uint64_t v) {
    FormatArg a;
    a.kind = ArgKind::Unsigned;
    a.u = v;
    return a;
}

void Append(Text& out, const std::string& ascii) {
    for (const char c : ascii) {
        out.push_back(static_cast<WCHAR>(static_cast<unsigned char>(c)));
    }
}

// One conversion, spelt for both formatters, with its arguments; returns snprintf's text.
std::string AddDirective(Input& in, const std::vector<Text>& words, Text& format, std::vector<FormatArg>& args) {
    static const char kConversions[] = {'d', 'i', 'u', 'x', 'X', 'c', 's'};
    const char conversion = kConversions[in.Byte() % sizeof kConversions];
    const bool isSigned = conversion == 'd' || conversion == 'i';
    const bool isInteger = conversion != 'c' && conversion != 's';
    const std::uint8_t flagBits = in.Byte();

    // Only flag combinations that C defines for the conversion.
    std::string flags;
    if (flagBits & 0x01) {
        flags += '-';
    }
    if ((flagBits & 0x02) && isSigned) {
        flags += '+';
    }
    if ((flagBits & 0x04) && isSigned) {
        flags += ' ';
    }
    if ((flagBits & 0x08) && isInteger) {
        flags += '0';
    }
    if ((flagBits & 0x10) && (conversion == 'x' || conversion == 'X')) {
        flags += '#';
    }

    std::string field;
    int stars = 0;
    int star[2] = {0, 0};
    const std::uint8_t widthByte = in.Byte();
    if (widthByte % 4 == 1) {
        field += std::to_string(widthByte % 41);
    } else if (widthByte % 4 == 2) {
        field += '*';
        star[stars++] = static_cast<int>(in.Byte() % 81) - 40;
    }
    const std::uint8_t precisionByte = in.Byte();
    if (conversion != 'c') {  // a precision means nothing defined for %c
        if (precisionByte % 4 == 1) {
            field += '.' + std::to_string(precisionByte % 41);
        } else if (precisionByte % 4 == 2) {
            field += ".*";
            star[stars++] = static_cast<int>(in.Byte() % 81) - 40;
        } else if (precisionByte % 8 == 3) {
            field += '.';
        }
    }
    for (int i = 0; i < stars; ++i) {
        args.push_back(Signed(star[i]));
    }

    const std::uint8_t sizeByte = in.Byte();
    std::string ourSize;
    std::string theirSize;
    std::string text;
    const std::string head = "%" + flags + field;
    if (isInteger) {
        const std::uint64_t raw = in.Wide();
        switch (sizeByte % 4) {
        case 0: break;
        case 1: ourSize = "l"; break;  // 32 bits here, as on Windows; plain int for the C library
        case 2: ourSize = theirSize = "h"; break;
        default: ourSize = theirSize = "ll"; break;
        }
        if (sizeByte & 0x10) {
            args.push_back(Unsigned(raw));
        } else {
            args.push_back(Signed(static_cast<std::int64_t>(raw)));
        }
        const std::string theirs = head + theirSize + conversion;
        if (ourSize == "ll") {
            text = isSigned ? Snprintf(theirs, stars, star[0], star[1], static_cast<long long>(raw))
                            : Snprintf(theirs, stars, star[0], star[1], static_cast<unsigned long long>(raw));
        } else {
            text =
                isSigned
                    ? Snprintf(theirs, stars, star[0], star[1], static_cast<int>(static_cast<std::int32_t>(raw)))
                    : Snprintf(theirs, stars, star[0], star[1], static_cast<unsigned>(static_cast<std::uint32_t>(raw)));
        }
    } else if (conversion == 'c') {
        const char ch = static_cast<char>(0x20 + in.Byte() % 0x5F);
        ourSize = (sizeByte & 1) ? "l" : "";
        args.push_back(Signed(ch));
        text = Snprintf(head + conversion, stars, star[0], star[1], static_cast<int>(ch));
    } else {
        const std::size_t word = in.Byte() % words.size();
        ourSize = (sizeByte & 1) ? "l" : "";
        FormatArg a;
        a.kind = ArgKind::String;
        a.s = words[word].c_str();
        a.n = words[word].size();
        args.push_back(a);
        text = Snprintf(head + conversion, stars, star[0], star[1], kWords[word]);
    }
    Append(format, head + ourSize + conversion);
    return text;
}

void CompareWithSnprintf(Input& in, const std::vector<Text>& words) {
    Text format;
    std::string expected;
    std::vector<FormatArg> args;
    const int pieces = in.Byte() % 8;
    for (int i = 0; i < pieces; ++i) {
        const std::uint8_t kind = in.Byte();
        if (kind % 4 == 0) {
            const char literal = static_cast<char>(0x20 + kind % 0x5F);
            if (literal == '%') {
                Append(format, "%%");
            } else {
                format.push_back(static_cast<WCHAR>(literal));
            }
            expected += literal;
        } else {
            expected += AddDirective(in, words, format, args);
        }
    }
    CString ours;
    ours.AppendFormatted(format.data(), format.size(), args.data(), args.size());
    std::string got;
    for (const WCHAR c : ours.View()) {
        FUZZ_CHECK(static_cast<unsigned>(c) < 0x80);
        got += static_cast<char>(c);
    }
    if (got != expected) {
        std::fprintf(stderr, "format [%s]\nours   [%s]\ntheirs [%s]\n",
                     std::string(format.begin(), format.end()).c_str(), got.c_str(), expected.c_str());
    }
    FUZZ_CHECK(got == expected);
}

// Raw code units as a run-time format, with random arguments: any text must be safe.
void RawFormat(Input& in, const std::vector<Text>& words) {
    std::vector<FormatArg> args(in.Byte() % 6);
    for (FormatArg& a : args) {
        const std::uint8_t kind = in.Byte();
        switch (kind % 5) {
        case 0: a = Signed(static_cast<std::int64_t>(in.Wide())); break;
        case 1: a = Unsigned(in.Wide()); break;
        case 2:
            a.kind = ArgKind::Char;
            a.i = in.Byte();
            break;
        case 3:
            a.kind = ArgKind::String;
            a.s = words[kind % words.size()].c_str();
            a.n = words[kind % words.size()].size();
            break;
        default:
            a.kind = ArgKind::String;  // a null string
            break;
        }
    }
    Text format;
    const std::size_t length = in.Byte();
    static const char kAlphabet[] = "%%%-+ 0#*.123456789hlldiuxXcsnpq\t";
    for (std::size_t i = 0; i < length && !in.Empty(); ++i) {
        const std::uint8_t b = in.Byte();
        format.push_back(b < 0xC0 ? static_cast<WCHAR>(kAlphabet[b % (sizeof kAlphabet - 1)])
                                  : static_cast<WCHAR>(0xD800 + b));
    }
    CString out(_T("prefix"));
    out.AppendFormatted(format.data(), format.size(), args.data(), args.size());
    // Each conversion yields at most its two fields, a number or one argument's text.
    std::size_t longest = 0;
    for (const Text& w : words) {
        longest = w.size() > longest ? w.size() : longest;
    }
    const std::size_t bound = 6 + format.size() * (2 * afx_detail::kMaxFormatField + 32 + longest);
    FUZZ_CHECK(static_cast<std::size_t>(out.GetLength()) <= bound);
    FUZZ_CHECK(out.Left(6) == _T("prefix"));
    // A format that is the string's own text: appending must not read what it moves.
    CString self(format.data(), static_cast<int>(format.size()));
    self.AppendFormatted(self.GetString(), format.size(), args.data(), args.size());
    FUZZ_CHECK(self.Left(static_cast<int>(format.size())).View() == format);
    FUZZ_CHECK(self.Mid(static_cast<int>(format.size())) == out.Mid(6));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const std::vector<Text> words = WideWords();
    Input in(data, size);
    while (!in.Empty()) {
        if (in.Byte() & 1) {
            CompareWithSnprintf(in, words);
        } else {
            RawFormat(in, words);
        }
    }
    return 0;
}
