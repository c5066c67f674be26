// Lets GoogleTest print a CString in failure messages, as UTF-8.
#pragma once

#include "cstring.h"
#include "neutral/utf.h"

#include <cstddef>
#include <ostream>
#include <string>
#include <string_view>

// The program's own conversion, so that a failure shows the text as the program would
// hand it on (a lone surrogate as U+FFFD).
inline std::string CStringToUtf8(const CString& s) {
    return neutral::ToUtf8(std::basic_string_view<WCHAR>(s.GetString(), static_cast<std::size_t>(s.GetLength())));
}

inline void PrintTo(const CString& s, std::ostream* os) {
    *os << '"';
    for (const char c : CStringToUtf8(s)) {
        if (c == '\t') {
            *os << "\\t";
        } else if (c == '\n') {
            *os << "\\n";
        } else {
            *os << c;
        }
    }
    *os << '"';
}
