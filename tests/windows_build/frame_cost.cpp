// What a frame costs the Windows build on the GDI it runs on (Wine's, under wine64): the
// shipped program's ComposeFrame over the trail the Linux frame benchmark draws, onto a
// 1280 x 800 DIB section, as the dialog's erase does. A figure, not a test.
//
//   frame_cost.exe [POINTS...]     (the default: 0, 10000, 100000 and 1000000)
//
// Prints, for each trail length, the milliseconds per frame and the nanoseconds per
// dot, each the best of a few frames, and checks the last dot's pixel.
#include <windows.h>

#include "compose_frame.h"
#include "finger_trail.h"
#include "top_down_dib.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

double Now() {
    LARGE_INTEGER f, t;
    QueryPerformanceFrequency(&f);
    QueryPerformanceCounter(&t);
    return static_cast<double>(t.QuadPart) / static_cast<double>(f.QuadPart);
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::size_t> lengths;
    for (int i = 1; i < argc; ++i) {
        lengths.push_back(static_cast<std::size_t>(std::strtoul(argv[i], nullptr, 10)));
    }
    if (lengths.empty()) {
        lengths = {0, 10000, 100000, 1000000};
    }
    const BITMAPINFO info = testdib::TopDown32(bench::kWidth, bench::kHeight);
    void* bits = nullptr;
    HBITMAP bitmap = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, bitmap);
    CDC target;
    target.Attach(dc);
    const CRect client(0, 0, bench::kWidth, bench::kHeight);
    const CRect button(0, 0, 50, 23);
    const CString text(_T("共 10 点 \n ID\tX\tY\n"));
    int failures = 0;
    std::printf("%-10s %12s %12s\n", "points", "ms/frame", "ns/dot");
    for (std::size_t points : lengths) {
        const Trail trail = bench::FingerTrail(points);
        const int frames = points >= 1000000 ? 3 : 5;
        double best = 1e30;
        for (int i = 0; i < frames; ++i) {
            const double start = Now();
            ComposeFrame(target, client, button, nullptr, trail, points == 0 ? CString() : text);
            GdiFlush();
            best = std::min(best, Now() - start);
        }
        const auto* pixels = static_cast<const std::uint32_t*>(bits);
        const std::uint32_t p = pixels[static_cast<std::size_t>(bench::kLastY) * bench::kWidth + bench::kLastX];
        const COLORREF shown = RGB((p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF);
        if (points > 0 && shown != bench::kLastColour) {
            std::printf("the frame of %zu points was not drawn: wrong pixel\n", points);
            ++failures;
        }
        std::printf("%-10zu %12.2f %12.1f\n", points, best * 1000,
                    points > 0 ? best * 1e9 / static_cast<double>(points) : 0.0);
    }
    target.Detach();
    SelectObject(dc, old);
    DeleteObject(bitmap);
    DeleteDC(dc);
    return failures == 0 ? 0 : 1;
}
