// The user library's touch routing on the null driver: panel reports through the event
// pump, the routing of each contact, WM_TOUCH and a window procedure that does what the
// main dialog does. Items are records, so the figures read as time per record.
//   BM_RouteMoves: contacts that are down move a pixel per report (the common case).
//   BM_RouteTaps:  contacts land and lift in alternate reports, so every other report
//                  hit-tests each contact among the window's children.
#include <windows.h>

#include "dialog_like_proc.h"
#include "null/null_driver.h"
#include "touch_batch.h"
#include "user/driver.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

namespace nd = winapi::null;

constexpr std::size_t kTrailLimit = 4096;

TouchState& g_state = touchbench::DialogTouchState();

// A registered window with a button and a few other children, as a dialog has.
HWND MakeWindow() {
    nd::Reset();
    winapi::SetDriver(nd::NullDriver());
    WNDCLASSW wc{};
    wc.lpfnWndProc = touchbench::DialogLikeProc;
    wc.lpszClassName = u"MirelBenchRoute";
    RegisterClassW(&wc);
    HWND hwnd = CreateWindowExW(0, u"MirelBenchRoute", u"bench", WS_POPUP | WS_VISIBLE, 100, 80, 640, 400, nullptr,
                                nullptr, nullptr, nullptr);
    if (hwnd == nullptr || !RegisterTouchWindow(hwnd, 0)) {
        return nullptr;
    }
    for (int i = 0; i < 4; ++i) {
        CreateWindowExW(0, u"Button", u"b", WS_CHILD | WS_VISIBLE, 10 + 60 * i, 10, 50, 20, hwnd, nullptr, nullptr,
                        nullptr);
    }
    return hwnd;
}

void Pump() {
    MSG msg{};
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        DispatchMessageW(&msg);
    }
}

// One report of the panel, taken all the way to the touch state.
void OneReport(const std::vector<nd::NullContact>& report) {
    nd::TouchReport(report);
    Pump();
    benchmark::DoNotOptimize(g_state.m_infoText.GetString());
    if (g_state.m_trail.size() >= kTrailLimit) {
        g_state.m_trail.clear();
    }
}

nd::NullContact Record(int i, LONG x, winapi::DriverTouchPhase phase) {
    return nd::NullContact{0, static_cast<std::uint32_t>(i + 1), phase, x * 100, 300 * 100};
}

void BM_RouteMoves(benchmark::State& bench) {
    const int contacts = static_cast<int>(bench.range(0));
    HWND hwnd = MakeWindow();
    if (hwnd == nullptr) {
        bench.SkipWithError("no window to deliver to");
        return;
    }
    std::vector<nd::NullContact> report;
    for (int i = 0; i < contacts; ++i) {
        report.push_back(Record(i, 150 + 40 * i, winapi::DriverTouchPhase::Begin));
    }
    nd::TouchReport(report);
    Pump();
    LONG step = 0;
    for (auto _ : bench) {
        step = (step + 1) % 30;
        for (int i = 0; i < contacts; ++i) {
            report[static_cast<std::size_t>(i)] = Record(i, 150 + 40 * i + step, winapi::DriverTouchPhase::Update);
        }
        OneReport(report);
    }
    bench.SetItemsProcessed(static_cast<std::int64_t>(bench.iterations()) * contacts);
    DestroyWindow(hwnd);
}

void BM_RouteTaps(benchmark::State& bench) {
    const int contacts = static_cast<int>(bench.range(0));
    HWND hwnd = MakeWindow();
    if (hwnd == nullptr) {
        bench.SkipWithError("no window to deliver to");
        return;
    }
    std::vector<nd::NullContact> report(static_cast<std::size_t>(contacts));
    bool down = false;
    for (auto _ : bench) {
        down = !down;
        for (int i = 0; i < contacts; ++i) {
            report[static_cast<std::size_t>(i)] =
                Record(i, 150 + 40 * i, down ? winapi::DriverTouchPhase::Begin : winapi::DriverTouchPhase::End);
        }
        OneReport(report);
    }
    bench.SetItemsProcessed(static_cast<std::int64_t>(bench.iterations()) * contacts);
    DestroyWindow(hwnd);
}

BENCHMARK(BM_RouteMoves)->Arg(1)->Arg(10);
BENCHMARK(BM_RouteTaps)->Arg(1)->Arg(10);

}  // namespace
