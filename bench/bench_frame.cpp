// One frame at 1280 x 800 with trails of 0 to 1 000 000 points, drawn as fingers draw
// them: ten fingers each leaving runs of nearby points. Reports the time per frame and
// per point; the frame with a million points should fit in one 100 ms timer tick.
#include <windows.h>

#include "cdc.h"
#include "cgdiobject.h"
#include "render/compose_frame.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <random>

namespace {

constexpr int kWidth = 1280;
constexpr int kHeight = 800;

Trail FingerTrail(std::size_t count) {
    static const COLORREF colours[10] = {0x00000000, 0x000000FF, 0x00007C7C, 0x00867C00, 0x0000FF00,
                                         0x00FF0000, 0x00FFFF00, 0x0000DEDE, 0x00DE00DE, 0x002D16DC};
    std::mt19937 random(12345);
    std::uniform_int_distribution<int> step(-3, 3);
    std::uniform_int_distribution<int> startX(0, kWidth - 1), startY(40, kHeight - 1);
    Trail trail;
    LONG x[10], y[10];
    for (int f = 0; f < 10; ++f) {
        x[f] = startX(random);
        y[f] = startY(random);
    }
    // Each touch report moves every finger a few pixels; a finger that leaves the
    // window starts again elsewhere, as a new stroke.
    while (trail.size() < count) {
        for (int f = 0; f < 10 && trail.size() < count; ++f) {
            x[f] += step(random);
            y[f] += step(random);
            if (x[f] < 0 || x[f] >= kWidth || y[f] < 0 || y[f] >= kHeight) {
                x[f] = startX(random);
                y[f] = startY(random);
            }
            trail.push_back({x[f], y[f], colours[f]});
        }
    }
    return trail;
}

CString TenContactText() {
    CString text(_T("共 10 点 \n ID\tX\tY\n"));
    for (int id = 0; id < 10; ++id) {
        text.AppendFormat(_T("%d\t%d\t%d\t%s\n"), 100 + id, 200 + 97 * id, 150 + 53 * id, id == 0 ? _T("主触摸点") : _T(""));
    }
    return text;
}

void BM_ComposeFrame(benchmark::State& state) {
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = kWidth;
    info.bmiHeader.biHeight = -kHeight;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    void* bits = nullptr;
    HBITMAP window = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    CDC target;
    target.Attach(CreateCompatibleDC(nullptr));
    HGDIOBJ old = SelectObject(target.GetSafeHdc(), window);
    LOGFONTW lf{};
    lf.lfHeight = -12;
    const char16_t face[] = u"MS Shell Dlg";
    std::memcpy(lf.lfFaceName, face, sizeof face);
    CFont font;
    font.CreateFontIndirect(&lf);

    const Trail trail = FingerTrail(static_cast<std::size_t>(state.range(0)));
    const CString text = TenContactText();
    const CRect client(0, 0, kWidth, kHeight);
    const CRect button(0, 0, 50, 23);
    for (auto _ : state) {
        // Each frame gets a fresh target clip, as each WM_ERASEBKGND gets a fresh DC.
        SelectClipRgn(target.GetSafeHdc(), nullptr);
        benchmark::DoNotOptimize(ComposeFrame(target, client, button, &font, trail, text));
    }
    const double points = static_cast<double>(trail.size());
    state.counters["points"] = points;
    state.counters["ns_per_point"] = benchmark::Counter(
        points > 0 ? points * static_cast<double>(state.iterations()) : 0.0,
        benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    SelectObject(target.GetSafeHdc(), old);
    target.DeleteDC();
    DeleteObject(window);
}

}  // namespace

BENCHMARK(BM_ComposeFrame)->Arg(0)->Arg(1000)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
