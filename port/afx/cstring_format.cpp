// CString's printf-style formatter. It is ours rather than vswprintf because wchar_t is
// 32 bits on Linux, and because it must give the same text on both targets. Its results
// for formats that do not match their arguments are described in cstring.h.
#include "cstring.h"

namespace {

using afx_detail::ArgKind;
using afx_detail::FormatArg;
using afx_detail::FormatDirective;
using afx_detail::SizePrefix;

using Text = std::basic_string<WCHAR>;

// An integer argument as a signed 64-bit value (unsigned ones keep their bit pattern).
std::int64_t AsSigned(const FormatArg& arg) {
    return arg.kind == ArgKind::Unsigned ? static_cast<std::int64_t>(arg.u) : arg.i;
}

std::uint64_t AsUnsigned(const FormatArg& arg) {
    return arg.kind == ArgKind::Unsigned ? arg.u : static_cast<std::uint64_t>(arg.i);
}

void AppendRepeated(Text& out, std::size_t count, WCHAR ch) { out.append(count, ch); }

// Pads the already built pieces (prefix, zeros, body) to the width.
void AppendField(Text& out, const FormatDirective& conv, int width, bool left, const WCHAR* prefix,
                 std::size_t prefixLength, std::size_t zeros, const WCHAR* body, std::size_t bodyLength,
                 bool zeroPadAllowed) {
    const std::size_t used = prefixLength + zeros + bodyLength;
    const std::size_t field = width > 0 ? static_cast<std::size_t>(width) : 0;
    const std::size_t pad = field > used ? field - used : 0;
    if (left) {
        out.append(prefix, prefixLength);
        AppendRepeated(out, zeros, WCHAR('0'));
        out.append(body, bodyLength);
        AppendRepeated(out, pad, WCHAR(' '));
    } else if (conv.zero && zeroPadAllowed) {
        out.append(prefix, prefixLength);
        AppendRepeated(out, zeros + pad, WCHAR('0'));
        out.append(body, bodyLength);
    } else {
        AppendRepeated(out, pad, WCHAR(' '));
        out.append(prefix, prefixLength);
        AppendRepeated(out, zeros, WCHAR('0'));
        out.append(body, bodyLength);
    }
}

void AppendInteger(Text& out, const FormatDirective& conv, int width, bool left, int precision, const FormatArg& arg) {
    const bool isSigned = conv.conversion == WCHAR('d') || conv.conversion == WCHAR('i');
    bool negative = false;
    std::uint64_t magnitude = 0;
    if (isSigned) {
        // Convert to the conversion's type first, as printf does after the promotions.
        std::int64_t value = AsSigned(arg);
        switch (conv.size) {
        case SizePrefix::Short: value = static_cast<std::int16_t>(value); break;
        case SizePrefix::LongLong: break;
        default: value = static_cast<std::int32_t>(value); break;
        }
        negative = value < 0;
        // 0 - u is the magnitude even for the most negative value.
        magnitude = negative ? 0 - static_cast<std::uint64_t>(value) : static_cast<std::uint64_t>(value);
    } else {
        magnitude = AsUnsigned(arg);
        switch (conv.size) {
        case SizePrefix::Short: magnitude = static_cast<std::uint16_t>(magnitude); break;
        case SizePrefix::LongLong: break;
        default: magnitude = static_cast<std::uint32_t>(magnitude); break;
        }
    }

    WCHAR digits[24];
    std::size_t count = 0;
    const bool hex = conv.conversion == WCHAR('x') || conv.conversion == WCHAR('X');
    const char* const alphabet = conv.conversion == WCHAR('X') ? "0123456789ABCDEF" : "0123456789abcdef";
    const unsigned base = hex ? 16 : 10;
    // Precision 0 with the value 0 prints no digits at all.
    if (magnitude != 0 || precision != 0) {
        std::uint64_t rest = magnitude;
        do {
            digits[count++] = static_cast<WCHAR>(alphabet[rest % base]);
            rest /= base;
        } while (rest != 0);
    }
    WCHAR body[24];
    for (std::size_t i = 0; i < count; ++i) {
        body[i] = digits[count - 1 - i];
    }

    WCHAR prefix[2];
    std::size_t prefixLength = 0;
    if (isSigned) {
        if (negative) {
            prefix[prefixLength++] = WCHAR('-');
        } else if (conv.plus) {
            prefix[prefixLength++] = WCHAR('+');
        } else if (conv.space) {
            prefix[prefixLength++] = WCHAR(' ');
        }
    } else if (hex && conv.alternate && magnitude != 0) {
        prefix[prefixLength++] = WCHAR('0');
        prefix[prefixLength++] = conv.conversion;
    }
    const std::size_t zeros =
        precision > 0 && static_cast<std::size_t>(precision) > count ? static_cast<std::size_t>(precision) - count : 0;
    // With a precision the 0 flag is ignored, as in C.
    AppendField(out, conv, width, left, prefix, prefixLength, zeros, body, count, precision < 0);
}

void AppendCharacter(Text& out, const FormatDirective& conv, int width, bool left, const FormatArg& arg) {
    // A code unit is 16 bits: larger values keep their low 16 bits.
    const WCHAR ch = static_cast<WCHAR>(static_cast<std::uint16_t>(AsUnsigned(arg)));
    AppendField(out, conv, width, left, nullptr, 0, 0, &ch, 1, false);
}

void AppendStringArg(Text& out, const FormatDirective& conv, int width, bool left, int precision,
                     const FormatArg& arg) {
    static const WCHAR kNull[] = {'(', 'n', 'u', 'l', 'l', ')'};
    const WCHAR* text = arg.s ? arg.s : kNull;
    std::size_t length = arg.s ? arg.n : sizeof kNull / sizeof kNull[0];
    if (precision >= 0 && static_cast<std::size_t>(precision) < length) {
        length = static_cast<std::size_t>(precision);
        // Never cut a surrogate pair in half.
        if (length > 0) {
            const auto last = static_cast<std::uint16_t>(text[length - 1]);
            if (last >= 0xD800 && last <= 0xDBFF) {
                --length;
            }
        }
    }
    AppendField(out, conv, width, left, nullptr, 0, 0, text, length, false);
}

// Reads a * field from the next argument; false if there is none or it is not a number.
bool TakeStar(const FormatArg* args, std::size_t count, std::size_t& next, std::int64_t& value) {
    if (next == count) {
        return false;
    }
    const FormatArg& arg = args[next++];
    if (arg.kind == ArgKind::String) {
        return false;
    }
    value = static_cast<std::int32_t>(AsSigned(arg));  // * takes an int
    return true;
}

// A directive's field width (with its - flag) and precision, as written or taken from
// the arguments.
struct Fields {
    bool left;
    int width;
    int precision;
};

// Takes the * width and precision a directive asks for from the next arguments, both of
// them even when the first cannot be used; false when one is missing, not a number, or
// past the largest field.
bool TakeStarFields(const FormatDirective& conv, const FormatArg* args, std::size_t count, std::size_t& next,
                    Fields& fields) {
    bool ok = true;
    if (conv.widthFromArg) {
        std::int64_t value = 0;
        if (!TakeStar(args, count, next, value)) {
            ok = false;
        } else {
            // A negative width means the - flag and its magnitude.
            if (value < 0) {
                fields.left = true;
                value = -value;
            }
            if (value > afx_detail::kMaxFormatField) {
                ok = false;
            } else {
                fields.width = static_cast<int>(value);
            }
        }
    }
    if (conv.precisionFromArg) {
        std::int64_t value = 0;
        if (!TakeStar(args, count, next, value)) {
            ok = false;
        } else if (value > afx_detail::kMaxFormatField) {
            ok = false;
        } else {
            // A negative precision counts as none.
            fields.precision = value < 0 ? -1 : static_cast<int>(value);
        }
    }
    return ok;
}

// Whether [p, p + n) lies in the storage of text, which appending may move.
bool PointsInto(const Text& text, const WCHAR* p, std::size_t n) {
    if (!p) {
        return false;
    }
    const auto begin = reinterpret_cast<std::uintptr_t>(text.data());
    const auto end = begin + (text.capacity() + 1) * sizeof(WCHAR);
    const auto first = reinterpret_cast<std::uintptr_t>(p);
    const auto last = first + n * sizeof(WCHAR);
    return first < end && last > begin;
}

bool AliasesText(const Text& text, const WCHAR* format, std::size_t length, const FormatArg* args, std::size_t count) {
    if (PointsInto(text, format, length)) {
        return true;
    }
    for (std::size_t i = 0; i < count; ++i) {
        if (args[i].kind == ArgKind::String && PointsInto(text, args[i].s, args[i].n)) {
            return true;
        }
    }
    return false;
}

}  // namespace

void CString::ReplaceFormatted(const WCHAR* format, std::size_t length, const afx_detail::FormatArg* args,
                               std::size_t count) {
    if (AliasesText(m_text, format, length, args, count)) {
        CString result;
        result.AppendFormatted(format, length, args, count);
        m_text.swap(result.m_text);
        return;
    }
    m_text.clear();
    AppendFormatted(format, length, args, count);
}

void CString::AppendFormatted(const WCHAR* format, std::size_t length, const afx_detail::FormatArg* args,
                              std::size_t count) {
    if (!format) {
        return;
    }
    // Appending can move the text that the format or an argument points into: then build
    // the result aside. The common case appends in place, with no allocation of its own.
    if (AliasesText(m_text, format, length, args, count)) {
        CString result(*this);
        result.AppendFormatted(format, length, args, count);
        m_text.swap(result.m_text);
        return;
    }
    std::size_t next = 0;
    const WCHAR* const end = format + length;
    const WCHAR* p = format;
    while (p != end) {
        const WCHAR* run = p;
        while (p != end && *p != WCHAR('%')) {
            ++p;
        }
        m_text.append(run, static_cast<std::size_t>(p - run));
        if (p == end) {
            break;
        }
        const FormatDirective conv = afx_detail::ParseFormatDirective(p, end);
        const WCHAR* const convText = p;
        p += conv.length;
        if (!conv.valid) {
            m_text.append(convText, conv.length);
            continue;
        }
        if (conv.percent) {
            m_text.push_back(WCHAR('%'));
            continue;
        }

        Fields fields{conv.left, conv.width, conv.precision};
        bool ok = TakeStarFields(conv, args, count, next, fields);
        // The value's argument is consumed even when the conversion cannot use it.
        const FormatArg* arg = next < count ? &args[next++] : nullptr;
        if (!arg || !afx_detail::ArgFitsConversion(arg->kind, conv.conversion)) {
            ok = false;
        }
        if (!ok) {
            m_text.append(convText, conv.length);
            continue;
        }
        if (conv.conversion == WCHAR('s')) {
            AppendStringArg(m_text, conv, fields.width, fields.left, fields.precision, *arg);
        } else if (conv.conversion == WCHAR('c')) {
            AppendCharacter(m_text, conv, fields.width, fields.left, *arg);
        } else {
            AppendInteger(m_text, conv, fields.width, fields.left, fields.precision, *arg);
        }
    }
}
