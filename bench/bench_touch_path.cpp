// The whole road of a touch report on Linux, from XInput 2.2 events to the main dialog's
// touch state: the X11 event reader's XI handling (translation and reports, fed through
// its public entry point as the X server would feed it; no virtual X server makes touch
// events), the user library's event pump and routing of each contact, WM_TOUCH, and the
// real CMirelDlg::OnTouchMessage through its message map (GetTouchInputInfo,
// ProcessTouchBatch with ScreenToClient, CloseTouchInputHandle). The reader runs on the
// benchmark's own Xvfb; the dialog on the null driver. Each report moves every contact a
// pixel; items are records, so the figure reads as time per record.
#include "bench_support.h"

#include "null/null_driver.h"
#include "user/driver.h"
#include "user/touch/input.h"
#include "x11/x11_connection.h"
#include "x11/x11_event_queue.h"
#include "x11/x11_event_reader.h"
#include "x11/x11_window.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

namespace {

constexpr std::size_t kTrailLimit = 1 << 16;

// One touch event of a panel report; every event of a report has the report's server time.
XIDeviceEvent MakeEvent(int evtype, Time time, Window window, int touchId, double x, double y, bool emulating) {
    XIDeviceEvent e{};
    e.type = GenericEvent;
    e.evtype = evtype;
    e.time = time;
    e.event = window;
    e.deviceid = 2;
    e.sourceid = 11;
    e.detail = touchId;
    e.root_x = x;
    e.root_y = y;
    e.event_x = x - 100;
    e.event_y = y - 80;
    e.flags = emulating ? XITouchEmulatingPointer : 0;
    return e;
}

void BM_TouchPath(benchmark::State& state) {
    const int contacts = static_cast<int>(state.range(0));
    std::string why;
    const std::string display = bench::StartXvfb(why);
    winapi::x11::X11Connection conn;
    if (display.empty() || !conn.Open(display.c_str())) {
        state.SkipWithError(display.empty() ? why.c_str() : "cannot open the X display");
        return;
    }
    winapi::x11::WindowMap windows;
    winapi::x11::X11EventReader reader(conn, windows);
    winapi::DriverWindowParams params;
    params.x = 100;
    params.y = 80;
    params.width = 640;
    params.height = 400;
    params.title = "Mirel";
    auto xwindow = std::make_unique<winapi::x11::X11Window>(conn, params);
    const Window xid = xwindow->Xid();
    xwindow->SelectTouch(true);
    const bool touch = xwindow->TouchSelected();
    windows.emplace(xid, std::move(xwindow));
    reader.WindowCreated(xid);
    if (!touch) {
        state.SkipWithError("the X server has no XInput 2.2");
        return;
    }

    winapi::null::Reset(1920, 1080);
    winapi::SetDriver(winapi::null::NullDriver());
    bench::CBenchDlg dialog;
    dialog.m_run = [&](bench::CBenchDlg& d) {
        d.PlaceClient(100, 80, 640, 400);
        bench::Drain();
        // The reader's reports are handed to the user library as the display driver hands
        // them, with the dialog's window for the reader's: through the event pump and the
        // user library's routing of contacts.
        const winapi::DriverWindow dialogWindow = winapi::null::WindowAt(300, 200);
        const std::size_t handles = winapi::OpenTouchHandleCount();
        std::vector<double> xs(static_cast<std::size_t>(contacts));
        // The reader hands a report over once the next report has begun, so the report
        // delivered in an iteration is the previous iteration's.
        Time report = 1;
        const auto touchDown = [&] {
            reader.ReadAll();
            for (int i = 0; i < contacts; ++i) {
                xs[static_cast<std::size_t>(i)] = 150.0 + 40.0 * i;
                const XIDeviceEvent e =
                    MakeEvent(XI_TouchBegin, report, xid, i + 1, xs[static_cast<std::size_t>(i)], 200.25, i == 0);
                reader.OnXiEvent(e.evtype, &e);
            }
        };
        winapi::DriverEvent event;
        const auto deliver = [&] {
            std::size_t batches = 0;
            while (reader.Next(event)) {
                if (auto* touches = event.As<winapi::TouchReportEvent>()) {
                    ++batches;
                    event.window = dialogWindow;
                    for (winapi::DriverContact& c : touches->contacts) {
                        c.window = dialogWindow;
                    }
                    winapi::null::PostEvent(std::move(event));
                }
            }
            bench::Drain();
            return batches;
        };
        touchDown();
        (void)deliver();
        std::size_t batches = 0;
        for (auto _ : state) {
            // One read of the X queue: every contact's update, then the report it gives.
            ++report;
            reader.ReadAll();
            for (int i = 0; i < contacts; ++i) {
                double& x = xs[static_cast<std::size_t>(i)];
                x += 1.0;
                const XIDeviceEvent e = MakeEvent(XI_TouchUpdate, report, xid, i + 1, x, 200.25, i == 0);
                reader.OnXiEvent(e.evtype, &e);
            }
            batches += deliver();
            if (d.Touch().m_trail.size() >= kTrailLimit) {
                state.PauseTiming();
                ClearTouchState(d.Touch());
                for (int i = 0; i < contacts; ++i) {
                    xs[static_cast<std::size_t>(i)] = 150.0 + 40.0 * i;
                }
                state.ResumeTiming();
            }
        }
        const bool listed = !d.Touch().m_infoText.IsEmpty();
        // The fingers lift, so that nothing of this run is still down for the next; the
        // lifts' own report holds the touch that emulates the pointer, so the reader hands
        // it over once the longer wait of such a report has passed (a millisecond more,
        // for the clock's rounding).
        ++report;
        reader.ReadAll();
        for (int i = 0; i < contacts; ++i) {
            const XIDeviceEvent e =
                MakeEvent(XI_TouchEnd, report, xid, i + 1, xs[static_cast<std::size_t>(i)], 200.25, i == 0);
            reader.OnXiEvent(e.evtype, &e);
        }
        (void)deliver();
        ::Sleep(static_cast<DWORD>(winapi::x11::X11EventQueue::kPointerReportWaitMs + 1));
        (void)deliver();
        // The dialog took every report, one WM_TOUCH each, and closed every handle.
        if (batches != static_cast<std::size_t>(state.iterations()) || !listed ||
            winapi::OpenTouchHandleCount() != handles) {
            state.SkipWithError("the reports did not all reach the dialog, or handles were left open");
        }
    };
    dialog.DoModal();
    winapi::SetDriver(nullptr);
    reader.WindowDestroyed(xid);
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) * contacts);
}

BENCHMARK(BM_TouchPath)->Arg(1)->Arg(10);

}  // namespace
