// UTF-8 for the places where core hands text to the outside world or takes it from
// there (X11 titles, fontconfig, the shell, file paths): one encoder and one decoder, so
// they all agree.
#pragma once

#include <string>
#include <string_view>

namespace winapi {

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

// UTF-16 to UTF-8; a lone surrogate becomes U+FFFD.
[[nodiscard]] std::string ToUtf8(const std::u16string& s);

// UTF-8 to UTF-16; a malformed sequence, a value past U+10FFFF and an encoded surrogate
// each become U+FFFD.
[[nodiscard]] std::u16string FromUtf8(std::string_view text);

}  // namespace winapi
