/*
 * Converts text between UTF-8 and UTF-16 through the Win32 code-page calls, writes and reads the
 * scene file's escapes, parses decimal numbers into whole hundredths and spells colours as hex.
 */
#include "scene_text.h"

#include <cstdio>
#include <cstdlib>

namespace standin {

std::wstring Widen(const std::string& s) {
    if (s.empty()) {
        return {};
    }
    // The first call, with no buffer, returns the needed length in wide characters and the second
    // fills a string of exactly that length; empty input returns early because a zero length is
    // refused by the call.
    const int n = MultiByteToWideChar(CP_UTF8, 0, s.data(), static_cast<int>(s.size()), nullptr, 0);
    std::wstring w(static_cast<std::size_t>(n), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, s.data(), static_cast<int>(s.size()), w.data(), n);
    return w;
}

std::string Narrow(const std::wstring& w) {
    if (w.empty()) {
        return {};
    }
    const int n = WideCharToMultiByte(CP_UTF8, 0, w.data(), static_cast<int>(w.size()), nullptr, 0, nullptr, nullptr);
    std::string s(static_cast<std::size_t>(n), '\0');
    WideCharToMultiByte(CP_UTF8, 0, w.data(), static_cast<int>(w.size()), s.data(), n, nullptr, nullptr);
    return s;
}

// Tabs and line feeds as the scene file writes them.
std::string Escaped(const std::wstring& w) {
    std::string out;
    // Escapes the UTF-8 bytes after narrowing, so only the tab and line-feed bytes change and
    // multibyte characters pass through whole.
    for (const char c : Narrow(w)) {
        out += c == '\t' ? std::string("\\t") : c == '\n' ? std::string("\\n") : std::string(1, c);
    }
    return out;
}

std::string Unescaped(const std::string& s) {
    std::string out;
    for (std::size_t i = 0; i < s.size(); ++i) {
        // Only \t, \n and a doubled backslash are read as escapes; a trailing lone backslash or
        // any other pair is kept as written.
        if (s[i] == '\\' && i + 1 < s.size() && (s[i + 1] == 't' || s[i + 1] == 'n' || s[i + 1] == '\\')) {
            out += s[i + 1] == 't' ? '\t' : s[i + 1] == 'n' ? '\n' : '\\';
            ++i;
        } else {
            out += s[i];
        }
    }
    return out;
}

// "400.5" or "-1.50" as hundredths: 40050, -150.
bool Hundredths(const std::string& s, LONG& out) {
    char* end = nullptr;
    const double v = std::strtod(s.c_str(), &end);
    // Rejects text with no number at all and text with anything after it, such as "12px".
    if (end == s.c_str() || *end != '\0') {
        return false;
    }
    // Rounds half away from zero: 400.5 gives 40050.0 + 0.5, truncated to 40050, and -1.50 gives
    // -150.0 - 0.5, truncated to -150.
    out = static_cast<LONG>(v * 100.0 + (v < 0 ? -0.5 : 0.5));
    return true;
}

std::string Hex(std::uint32_t rgb) {
    char buf[16];
    // The top byte is masked off, so 0xAAFF8000 and 0x00FF8000 both print as "FF8000".
    std::snprintf(buf, sizeof buf, "%06X", static_cast<unsigned>(rgb & 0xFFFFFF));
    return buf;
}

}  // namespace standin
