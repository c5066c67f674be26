// The whole road of a touch report on Linux, from XI events to the touch state: the
// XI 2.2 translation, the driver's batch queue, DeliverTouchBatch and WM_TOUCH, and a
// window procedure that does what the main dialog does (GetTouchInputInfo,
// ProcessTouchBatch with ScreenToClient, CloseTouchInputHandle). Ten contacts report
// together, each moving a pixel per report; items are records, so the figure reads as
// time per record.
#include <windows.h>

#include "core/touch_input.h"
#include "dialog_like_proc.h"
#include "touch_batch.h"
#include "x11/touch_translate.h"
#include "x11/x11_event_queue.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

constexpr std::size_t kTrailLimit = 4096;

TouchState& g_state = touchbench::DialogTouchState();

XIDeviceEvent MakeEvent(int evtype, int touchId, double x, double y, bool emulating) {
    XIDeviceEvent e{};
    e.type = GenericEvent;
    e.evtype = evtype;
    e.deviceid = 2;
    e.sourceid = 11;
    e.detail = touchId;
    e.root_x = x;
    e.root_y = y;
    e.flags = emulating ? XITouchEmulatingPointer : 0;
    return e;
}

void BM_TouchPath(benchmark::State& bench) {
    const int contacts = static_cast<int>(bench.range(0));
    WNDCLASSW wc{};
    wc.lpfnWndProc = touchbench::DialogLikeProc;
    wc.lpszClassName = u"MirelBenchTouch";
    RegisterClassW(&wc);
    HWND hwnd = CreateWindowExW(0, u"MirelBenchTouch", u"bench", WS_POPUP, 100, 80, 640, 400, nullptr, nullptr,
                                nullptr, nullptr);
    if (hwnd == nullptr || !RegisterTouchWindow(hwnd, 0)) {
        bench.SkipWithError("no window to deliver to");
        return;
    }
    const auto window = winapi::DriverWindow{1};
    winapi::x11::TouchTranslator translator;
    winapi::x11::X11EventQueue queue;
    std::vector<double> xs(static_cast<std::size_t>(contacts));
    for (int i = 0; i < contacts; ++i) {
        xs[static_cast<std::size_t>(i)] = 150.0 + 40.0 * i;
        (void)translator.Translate(MakeEvent(XI_TouchBegin, i + 1, xs[static_cast<std::size_t>(i)], 200.25, i == 0));
    }
    winapi::DriverEvent event;
    MSG msg{};
    // Each iteration is one report of the panel (one server time); popping "later"
    // hands the batch over without waiting for the rest of its frame.
    std::uint64_t frame = 0;
    constexpr std::uint64_t kLater = std::uint64_t{1} << 62;
    for (auto _ : bench) {
        ++frame;
        for (int i = 0; i < contacts; ++i) {
            double& x = xs[static_cast<std::size_t>(i)];
            x += 1.0;
            if (const auto record = translator.Translate(MakeEvent(XI_TouchUpdate, i + 1, x, 200.25, i == 0))) {
                queue.AddTouch(window, 11, frame, 0, *record);
            }
        }
        while (queue.Pop(event, kLater)) {
            winapi::DeliverTouchBatch(hwnd, std::move(event.touches));
        }
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            DispatchMessageW(&msg);
        }
        benchmark::DoNotOptimize(g_state.m_infoText.GetString());
        if (g_state.m_trail.size() >= kTrailLimit) {
            g_state.m_trail.clear();
            for (int i = 0; i < contacts; ++i) {
                xs[static_cast<std::size_t>(i)] = 150.0 + 40.0 * i;
            }
        }
    }
    bench.SetItemsProcessed(static_cast<std::int64_t>(bench.iterations()) * contacts);
    DestroyWindow(hwnd);
}

BENCHMARK(BM_TouchPath)->Arg(1)->Arg(10);

}  // namespace
