// The printf-style conversion grammar shared by CString's compile-time format check and
// its run-time formatter, so that both agree on what a format string means.
//
// Accepted: %% and %[flags][width][.precision][size]conversion with
//   flags       - + space 0 #
//   width       digits or *          (at most kMaxFormatField)
//   precision   . followed by digits or * (at most kMaxFormatField; "." alone is 0)
//   size        h, l, ll             (integers; l is also allowed, and means nothing, on %c/%s)
//   conversion  d i u x X c s
// Anything else after a % (an unknown letter, %n, %p, a narrow %hs, a field that is too
// wide, a % at the very end) is an invalid conversion.
#pragma once

#include <windows.h>

#include <cstddef>
#include <cstdint>

namespace afx_detail {

// Wider fields than this are refused rather than allowed to allocate without bound.
inline constexpr int kMaxFormatField = 4096;

enum class ArgKind : std::uint8_t { Signed, Unsigned, Char, String };

enum class SizePrefix : std::uint8_t { None, Short, Long, LongLong };

struct FormatDirective {
    // Length of the whole conversion text, from the % to its letter, in code units.
    std::size_t length = 0;
    bool valid = false;
    bool percent = false;    // "%%"
    bool left = false;       // -
    bool plus = false;       // +
    bool space = false;      // space
    bool zero = false;       // 0
    bool alternate = false;  // #
    bool widthFromArg = false;
    bool precisionFromArg = false;
    int width = 0;
    int precision = -1;  // -1: none given
    SizePrefix size = SizePrefix::None;
    WCHAR conversion = 0;
};

constexpr bool IsIntegerConversion(WCHAR c) { return c == u'd' || c == u'i' || c == u'u' || c == u'x' || c == u'X'; }

// Reads the flags after the '%' (- + space 0 #) into conv; returns where they end.
constexpr const WCHAR* ParseFormatFlags(const WCHAR* p, const WCHAR* end, FormatDirective& conv) {
    for (; p != end; ++p) {
        if (*p == u'-') {
            conv.left = true;
        } else if (*p == u'+') {
            conv.plus = true;
        } else if (*p == u' ') {
            conv.space = true;
        } else if (*p == u'0') {
            conv.zero = true;
        } else if (*p == u'#') {
            conv.alternate = true;
        } else {
            break;
        }
    }
    return p;
}

// Reads a field (width or precision) of digits at p, moving p past them; false if it is
// wider than kMaxFormatField (its digits are passed over all the same).
constexpr bool ParseFormatField(const WCHAR*& p, const WCHAR* end, int& out) {
    out = 0;
    while (p != end && *p >= u'0' && *p <= u'9') {
        out = out * 10 + (*p - u'0');
        ++p;
        if (out > kMaxFormatField) {
            while (p != end && *p >= u'0' && *p <= u'9') {
                ++p;
            }
            return false;
        }
    }
    return true;
}

// Reads the size prefix (h, l or ll) into conv, if there is one; returns where it ends.
constexpr const WCHAR* ParseSizePrefix(const WCHAR* p, const WCHAR* end, FormatDirective& conv) {
    if (p != end && *p == u'h') {
        conv.size = SizePrefix::Short;
        ++p;
    } else if (p != end && *p == u'l') {
        ++p;
        if (p != end && *p == u'l') {
            conv.size = SizePrefix::LongLong;
            ++p;
        } else {
            conv.size = SizePrefix::Long;
        }
    }
    return p;
}

// Parses the conversion that starts at p (which points at a '%'); end is one past the
// last code unit of the format. Never reads outside [p, end).
constexpr FormatDirective ParseFormatDirective(const WCHAR* p, const WCHAR* end) {
    FormatDirective conv;
    const WCHAR* const start = p;
    ++p;  // the '%'
    auto finish = [&](bool valid) {
        conv.valid = valid;
        conv.length = static_cast<std::size_t>(p - start);
        return conv;
    };
    if (p == end) {
        return finish(false);
    }
    if (*p == u'%') {
        ++p;
        conv.percent = true;
        return finish(true);
    }
    p = ParseFormatFlags(p, end, conv);
    if (p != end && *p == u'*') {
        conv.widthFromArg = true;
        ++p;
    } else if (!ParseFormatField(p, end, conv.width)) {
        return finish(false);
    }
    if (p != end && *p == u'.') {
        ++p;
        if (p != end && *p == u'*') {
            conv.precisionFromArg = true;
            ++p;
        } else if (!ParseFormatField(p, end, conv.precision)) {
            return finish(false);
        }
    }
    p = ParseSizePrefix(p, end, conv);
    if (p == end) {
        return finish(false);
    }
    conv.conversion = *p++;
    if (IsIntegerConversion(conv.conversion)) {
        return finish(true);
    }
    if (conv.conversion == u'c' || conv.conversion == u's') {
        // Only wide text exists here: h (narrow) and ll mean nothing for them.
        return finish(conv.size == SizePrefix::None || conv.size == SizePrefix::Long);
    }
    return finish(false);
}

// Whether an argument of this kind may be formatted by this conversion.
constexpr bool ArgFitsConversion(ArgKind kind, WCHAR conversion) {
    if (conversion == u's') {
        return kind == ArgKind::String;
    }
    // Integers and characters are interchangeable, as they are after C's promotions.
    return kind != ArgKind::String;
}

}  // namespace afx_detail
