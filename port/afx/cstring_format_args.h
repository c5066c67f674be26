// The arguments of CString::Format, erased to a small tagged value, and the compile-time
// check that a literal format string matches the types of its arguments.
#pragma once

#include "cstring_format_grammar.h"

#include <cstddef>
#include <cstdint>
#include <type_traits>

class CString;

namespace afx_detail {

// Every type Format accepts, with the kind of value it is.
template <typename T, typename = void>
struct FormatArgTraits {
    static constexpr bool supported = false;
};

// WCHAR is a character type of its own; it is formatted by %c (or as a number by %d).
template <>
struct FormatArgTraits<WCHAR> {
    static constexpr bool supported = true;
    static constexpr ArgKind kind = ArgKind::Char;
    static constexpr std::size_t bytes = sizeof(WCHAR);
};

template <typename T>
inline constexpr bool kIsTextChar =
    std::is_same_v<T, char> || std::is_same_v<T, wchar_t> || std::is_same_v<T, char8_t> ||
    std::is_same_v<T, char16_t> || std::is_same_v<T, char32_t> || std::is_same_v<T, bool>;

// Integers, but not bool and not the text character types other than WCHAR (narrow text
// and the 32-bit wchar_t of Linux have no meaning here).
template <typename T>
struct FormatArgTraits<T, std::enable_if_t<std::is_integral_v<T> && !kIsTextChar<T>>> {
    static constexpr bool supported = true;
    static constexpr ArgKind kind = std::is_signed_v<T> ? ArgKind::Signed : ArgKind::Unsigned;
    static constexpr std::size_t bytes = sizeof(T);
};

template <>
struct FormatArgTraits<const WCHAR*> {
    static constexpr bool supported = true;
    static constexpr ArgKind kind = ArgKind::String;
    static constexpr std::size_t bytes = 0;
};
template <>
struct FormatArgTraits<WCHAR*> : FormatArgTraits<const WCHAR*> {};
template <>
struct FormatArgTraits<CString> : FormatArgTraits<const WCHAR*> {};

// Arguments are taken by reference, so arrays (string literals) arrive undecayed.
template <typename T>
using FormatArgType = std::decay_t<T>;

template <typename T>
concept FormatArgument = FormatArgTraits<FormatArgType<T>>::supported;

// One argument, as the formatter sees it.
struct FormatArg {
    ArgKind kind = ArgKind::Signed;
    std::int64_t i = 0;        // Signed, Char
    std::uint64_t u = 0;       // Unsigned
    const WCHAR* s = nullptr;  // String (may be null)
    std::size_t n = 0;         // String length
};

// Called only in a constant expression, where it cannot be evaluated: the compiler's
// error then names it and points at the offending Format call.
void format_string_does_not_match_its_arguments();

struct ArgInfo {
    ArgKind kind;
    std::size_t bytes;
};

// Checks a whole format against the argument types; false on any mismatch.
constexpr bool FormatMatchesArgs(const WCHAR* fmt, std::size_t length, const ArgInfo* args, std::size_t count) {
    std::size_t next = 0;
    const WCHAR* const end = fmt + length;
    // A * field takes an int: a number of 32 bits or fewer.
    auto takeInt = [&]() {
        if (next == count || args[next].kind == ArgKind::String || args[next].bytes > 4) {
            return false;
        }
        ++next;
        return true;
    };
    for (const WCHAR* p = fmt; p != end;) {
        if (*p != u'%') {
            ++p;
            continue;
        }
        const FormatDirective conv = ParseFormatDirective(p, end);
        p += conv.length;
        if (!conv.valid) {
            return false;
        }
        if (conv.percent) {
            continue;
        }
        if ((conv.widthFromArg && !takeInt()) || (conv.precisionFromArg && !takeInt())) {
            return false;
        }
        if (next == count || !ArgFitsConversion(args[next].kind, conv.conversion)) {
            return false;
        }
        // A 64-bit integer needs ll; without it the value would be cut short.
        if (IsIntegerConversion(conv.conversion) && args[next].bytes > 4 && conv.size != SizePrefix::LongLong) {
            return false;
        }
        ++next;
    }
    return next == count;
}

// A format string whose conversions are checked against Args at compile time, in the
// manner of std::format_string. It is built implicitly from a string literal.
template <typename... Args>
class CheckedFormat {
public:
    consteval CheckedFormat(const WCHAR* fmt) : m_text(fmt) {  // NOLINT: implicit by design
        while (fmt[m_length] != 0) {
            ++m_length;
        }
        constexpr ArgInfo infos[sizeof...(Args) + 1] = {
            {FormatArgTraits<FormatArgType<Args>>::kind, FormatArgTraits<FormatArgType<Args>>::bytes}...,
            {ArgKind::Signed, 0}};
        if (!FormatMatchesArgs(fmt, m_length, infos, sizeof...(Args))) {
            format_string_does_not_match_its_arguments();
        }
    }
    constexpr const WCHAR* text() const { return m_text; }
    constexpr std::size_t length() const { return m_length; }

private:
    const WCHAR* m_text;
    std::size_t m_length = 0;
};

}  // namespace afx_detail
