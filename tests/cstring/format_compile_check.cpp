// Formats that must not compile, one per CASE; CASE 0 is the control that must.
// Built by the format_compile_check tests with -fsyntax-only.
#include "cstring.h"

#include <cstdint>

void Check() {
    CString s;
#if CASE == 0
    s.Format(_T("%d %s %c %lld %*d"), 1, _T("x"), WCHAR('c'), std::int64_t{1}, 3, 4);
#elif CASE == 1
    s.Format(_T("%s"), 5);  // a number for text
#elif CASE == 2
    s.Format(_T("%d"), _T("x"));  // text for a number
#elif CASE == 3
    s.Format(_T("%d %d"), 1);  // too few arguments
#elif CASE == 4
    s.Format(_T("%d"), 1, 2);  // too many
#elif CASE == 5
    s.Format(_T("%d"), std::int64_t{1});  // 64 bits without ll
#elif CASE == 6
    s.AppendFormat(_T("%n"), 1);  // not a conversion we have
#elif CASE == 7
    s.AppendFormat(_T("%5"), 1);  // unfinished
#endif
}
