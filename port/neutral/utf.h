// UTF-16 to UTF-8 and back, for every place where text leaves the program's UTF-16 or
// enters it (window titles, font names, the shell, file paths, diagnostics on stderr):
// one encoder and one decoder, so that they all agree on what becomes of text that is
// not well formed. A lone surrogate, a malformed or overlong UTF-8 sequence, an encoded
// surrogate and a value past U+10FFFF each become U+FFFD.
//
// Header-only and free of any platform header: the framework includes it on Windows,
// where WCHAR is wchar_t, as well as on Linux, where it is char16_t.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace neutral {

// Appends the UTF-8 form of one code point (a surrogate or a value past U+10FFFF is
// the caller's to have replaced first).
inline void AppendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

// UTF-16 code units of either 16-bit character type to UTF-8.
template <class Unit>
[[nodiscard]] std::string ToUtf8(std::basic_string_view<Unit> s) {
    static_assert(sizeof(Unit) == 2, "UTF-16 code units are 16 bits wide");
    std::string out;
    out.reserve(s.size());
    for (std::size_t i = 0; i < s.size(); ++i) {
        char32_t c = static_cast<char16_t>(s[i]);
        const char32_t next = i + 1 < s.size() ? static_cast<char16_t>(s[i + 1]) : 0;
        if (c >= 0xD800 && c < 0xDC00 && next >= 0xDC00 && next < 0xE000) {
            c = 0x10000 + ((c - 0xD800) << 10) + (next - 0xDC00);
            ++i;
        } else if (c >= 0xD800 && c < 0xE000) {
            c = 0xFFFD;  // a lone surrogate
        }
        AppendUtf8(out, c);
    }
    return out;
}

[[nodiscard]] inline std::string ToUtf8(std::u16string_view s) { return ToUtf8<char16_t>(s); }

// UTF-8 to UTF-16. A sequence that is not a character gives one U+FFFD for its first
// byte, and decoding goes on at the byte after it.
[[nodiscard]] inline std::u16string FromUtf8(std::string_view text) {
    // The smallest value each length may carry: anything less is an overlong form.
    static constexpr char32_t kMinForLength[] = {0, 0x80, 0x800, 0x10000};
    std::u16string out;
    for (std::size_t i = 0; i < text.size();) {
        const auto lead = static_cast<unsigned char>(text[i]);
        char32_t c = 0xFFFD;
        std::size_t extra = 0;  // continuation bytes that follow the lead byte
        if (lead < 0x80) {
            c = lead;
        } else if ((lead & 0xE0) == 0xC0) {
            c = lead & 0x1F;
            extra = 1;
        } else if ((lead & 0xF0) == 0xE0) {
            c = lead & 0x0F;
            extra = 2;
        } else if ((lead & 0xF8) == 0xF0) {
            c = lead & 0x07;
            extra = 3;
        }
        bool valid = lead < 0x80 || extra != 0;
        for (std::size_t k = 1; valid && k <= extra; ++k) {
            if (i + k >= text.size() || (static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80) {
                valid = false;
            } else {
                c = (c << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3F);
            }
        }
        if (!valid || c < kMinForLength[extra] || c > 0x10FFFF || (c >= 0xD800 && c < 0xE000)) {
            c = 0xFFFD;
            extra = 0;
        }
        i += 1 + extra;
        if (c >= 0x10000) {
            c -= 0x10000;
            out += static_cast<char16_t>(0xD800 + (c >> 10));
            out += static_cast<char16_t>(0xDC00 + (c & 0x3FF));
        } else {
            out += static_cast<char16_t>(c);
        }
    }
    return out;
}

}  // namespace neutral
