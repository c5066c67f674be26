// Prints formatter and touch-batch results as UTF-8, one per line, so that the Linux
// build and the Windows build (run under Wine) can be compared byte for byte.
#include "cstring.h"
#include "cstring_printer.h"
#include "touch_batch.h"

#include <climits>
#include <cstdint>
#include <cstdio>

namespace {

void Print(const CString& s) {
    std::string line;
    for (const char c : CStringToUtf8(s)) {
        if (c == '\n') {
            line += "\\n";
        } else if (c == '\t') {
            line += "\\t";
        } else {
            line += c;
        }
    }
    std::printf("%s\n", line.c_str());
}

}  // namespace

int main() {
    CString s;
    s.Format(_T("%d|%i|%u|%x|%X|%#x|%#X"), INT_MIN, INT_MAX, UINT_MAX, 0xBEEFu, 0xBEEFu, 255, 255);
    Print(s);
    s.Format(_T("%5d|%-5d|%05d|%+d|% d|%.3d|%.0d|%*d|%-*d|%.*d"), 42, 42, -42, 5, 5, 7, 0, 4, 1, -4, 2, 3, 9);
    Print(s);
    s.Format(_T("%lld|%llu|%llx|%hd|%hu|%ld|%lu"), std::int64_t{INT64_MIN}, std::uint64_t{UINT64_MAX},
             std::uint64_t{0x123456789ABCull}, 70000, -1, LONG{-7}, DWORD{0x80000000u});
    Print(s);
    s.Format(_T("%c|%3c|%-3c|%s|%6s|%-6s|%.2s|%ls|%s"), WCHAR('a'), WCHAR(0x4E3B), WCHAR('c'), _T("主触摸点"), _T("xy"),
             _T("xy"), _T("abc"), _T("wide"), static_cast<const WCHAR*>(nullptr));
    Print(s);
    CString runtime(_T("%d %s %q %5 %"));
    s.Format(runtime, _T("text"), 5);
    Print(s);
    s = _T("ab");
    s += s;
    s += WCHAR('c');
    Print(s + _T("|") + s.Mid(1, 2) + _T("|") + s.Right(2));

    TouchState state;
    TOUCHINPUT records[3] = {};
    records[0].dwID = 3;
    records[0].x = 250;
    records[0].y = 999;
    records[0].dwFlags = TOUCHEVENTF_DOWN | TOUCHEVENTF_PRIMARY;
    records[1].dwID = 0x80000000u;
    records[1].x = -150;
    records[1].y = LONG{-2147483647 - 1};
    records[1].dwFlags = TOUCHEVENTF_MOVE;
    records[2].dwID = 0xFFFFFFFFu;
    records[2].x = 2147483647;
    records[2].y = 0;
    records[2].dwFlags = TOUCHEVENTF_UP;
    ProcessTouchBatch(state, records, 3, [](POINT& p) { p.x -= 10; });
    Print(state.m_infoText);
    for (const TrailPoint& p : state.m_trail) {
        std::printf("%d %d %06x\n", static_cast<int>(p.x), static_cast<int>(p.y), static_cast<unsigned>(p.colour));
    }
    return 0;
}
