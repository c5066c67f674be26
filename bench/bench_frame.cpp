// One frame of the real main dialog at 1280 x 800, with trails of 0 (the hint frame) to
// 1 000 000 points drawn as ten fingers draw them, and the list of a ten-contact report:
//  - BM_EraseBackground: the dialog's own WM_ERASEBKGND handler, through its message
//    map, with its own font (the template's, character set 1) and its button, onto a
//    memory DC as large as its client area;
//  - BM_FrameToXWindow: the whole timed redraw on the X11 driver on an Xvfb, from
//    RedrawWindow to the pixels copied into the real X window (MIT-SHM where the
//    server has it) and the server done with them.
// After the loop a pixel is read back (the last dot, or white for the hint frame), so a
// frame that returns early cannot look fast. The frame of a million points should fit
// in one 100 ms tick of the refresh timer.
#include "bench_support.h"
#include "canvas.h"

#include "null/null_driver.h"
#include "x11/x11_connection.h"
#include "x11/x11_driver.h"

#include <X11/Xutil.h>
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <random>
#include <string>

namespace {

constexpr int kWidth = 1280;
constexpr int kHeight = 800;
constexpr UINT kRedrawNow = RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW;
// The last dot of every trail, away from the button and the list: drawn over all the
// others, so its centre must show its colour once a frame is complete.
constexpr LONG kLastX = 1200;
constexpr LONG kLastY = 700;
constexpr COLORREF kLastColour = RGB(0x12, 0x34, 0x56);

Trail FingerTrail(std::size_t count) {
    static const COLORREF colours[10] = {0x00000000, 0x000000FF, 0x00007C7C, 0x00867C00, 0x0000FF00,
                                         0x00FF0000, 0x00FFFF00, 0x0000DEDE, 0x00DE00DE, 0x002D16DC};
    std::mt19937 random(12345);
    std::uniform_int_distribution<int> step(-3, 3);
    std::uniform_int_distribution<int> startX(0, kWidth - 1), startY(40, kHeight - 1);
    Trail trail;
    if (count == 0) return trail;
    LONG x[10], y[10];
    for (int f = 0; f < 10; ++f) {
        x[f] = startX(random);
        y[f] = startY(random);
    }
    // Each touch report moves every finger a few pixels; a finger that leaves the
    // window starts again elsewhere, as a new stroke.
    while (trail.size() + 1 < count) {
        for (int f = 0; f < 10 && trail.size() + 1 < count; ++f) {
            x[f] += step(random);
            y[f] += step(random);
            if (x[f] < 0 || x[f] >= kWidth || y[f] < 0 || y[f] >= kHeight) {
                x[f] = startX(random);
                y[f] = startY(random);
            }
            trail.push_back({x[f], y[f], colours[f]});
        }
    }
    trail.push_back({kLastX, kLastY, kLastColour});
    return trail;
}

CString TenContactText() {
    CString text(_T("共 10 点 \n ID\tX\tY\n"));
    for (int id = 0; id < 10; ++id) {
        text.AppendFormat(_T("%d\t%d\t%d\t%s\n"), 100 + id, 200 + 97 * id, 150 + 53 * id, id == 0 ? _T("主触摸点") : _T(""));
    }
    return text;
}

// The hint frame has no list; every other frame shows a ten-contact report's.
void Load(bench::CBenchDlg& d, std::size_t points) {
    d.Touch().m_trail = FingerTrail(points);
    d.Touch().m_infoText = points == 0 ? CString() : TenContactText();
    d.Touch().m_redrawPending = FALSE;
}

// What the pixel checked after the loop must be.
COLORREF Expected(std::size_t points) { return points == 0 ? RGB(255, 255, 255) : kLastColour; }
POINT Probe(std::size_t points) { return points == 0 ? POINT{kWidth - 1, kHeight - 1} : POINT{kLastX, kLastY}; }

void Report(benchmark::State& state, std::size_t points) {
    state.counters["points"] = static_cast<double>(points);
    if (points > 0) {
        state.counters["ns_per_point"] =
            benchmark::Counter(static_cast<double>(points) * static_cast<double>(state.iterations()),
                               benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    }
}

void BM_EraseBackground(benchmark::State& state) {
    const auto points = static_cast<std::size_t>(state.range(0));
    winapi::null::Reset(1920, 1080);
    winapi::SetDriver(winapi::null::NullDriver());
    bench::CBenchDlg dialog;
    dialog.m_run = [&](bench::CBenchDlg& d) {
        d.PlaceClient(100, 80, kWidth, kHeight);
        Load(d, points);
        Canvas canvas(kWidth, kHeight, RGB(255, 0, 255));
        const HDC dc = canvas.dc();
        for (auto _ : state) {
            // Each erase gets a DC with a fresh clip region, as the window's own does.
            ::SelectClipRgn(dc, nullptr);
            benchmark::DoNotOptimize(d.SendMessage(WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc)));
        }
        const POINT probe = Probe(points);
        if (canvas.At(probe.x, probe.y) != Expected(points)) {
            state.SkipWithError("the frame was not drawn: wrong pixel after the loop");
        }
    };
    dialog.DoModal();
    Report(state, points);
    winapi::SetDriver(nullptr);
}

// The X11 driver, opened once on the benchmark's own Xvfb.
winapi::x11::X11Connection* OpenX11(std::string& why) {
    static bool opened = false;
    static std::string failure;
    if (!opened) {
        opened = true;
        const std::string display = bench::StartXvfb(failure);
        if (!display.empty() && !winapi::x11::OpenDriver(display.c_str())) failure = "cannot open " + display;
        // Closed before the Xvfb stops (exit handlers run last registered first).
        if (failure.empty()) std::atexit([] { winapi::x11::CloseDriver(); });
    }
    why = failure;
    return failure.empty() ? &winapi::x11::DriverConnection() : nullptr;
}

// The colour the X server holds at a screen point.
COLORREF ServerPixel(Display* dpy, int x, int y) {
    XImage* image = XGetImage(dpy, DefaultRootWindow(dpy), x, y, 1, 1, AllPlanes, ZPixmap);
    if (image == nullptr) return CLR_INVALID;
    const unsigned long p = XGetPixel(image, 0, 0);
    XDestroyImage(image);
    return RGB((p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF);
}

void BM_FrameToXWindow(benchmark::State& state) {
    const auto points = static_cast<std::size_t>(state.range(0));
    std::string why;
    winapi::x11::X11Connection* conn = OpenX11(why);
    if (conn == nullptr) {
        state.SkipWithError(why.c_str());
        return;
    }
    winapi::SetDriver(&winapi::x11::X11Driver());
    Display* dpy = conn->Dpy();
    bench::CBenchDlg dialog;
    dialog.m_run = [&](bench::CBenchDlg& d) {
        d.PlaceClient(100, 80, kWidth, kHeight);
        Load(d, points);
        bench::Drain();
        XSync(dpy, False);
        POINT origin{0, 0};
        ::ClientToScreen(d.m_hWnd, &origin);
        const POINT probe = Probe(points);
        // The window's pixel at the probe is made wrong first, behind the program's back.
        int dx = 0, dy = 0;
        Window child = 0;
        XTranslateCoordinates(dpy, DefaultRootWindow(dpy), DefaultRootWindow(dpy), origin.x + probe.x,
                              origin.y + probe.y, &dx, &dy, &child);
        if (child != 0) {
            GC gc = XCreateGC(dpy, child, 0, nullptr);
            XSetForeground(dpy, gc, 0xFF00FF);
            int wx = 0, wy = 0;
            Window unused = 0;
            XTranslateCoordinates(dpy, DefaultRootWindow(dpy), child, origin.x + probe.x, origin.y + probe.y, &wx,
                                  &wy, &unused);
            XFillRectangle(dpy, child, gc, wx - 2, wy - 2, 5, 5);
            XFreeGC(dpy, gc);
            XSync(dpy, False);
        }
        for (auto _ : state) {
            d.RedrawWindow(nullptr, nullptr, kRedrawNow);
            bench::Drain();  // presents the frame; with MIT-SHM the driver waits for the server
            XSync(dpy, False);
        }
        if (ServerPixel(dpy, origin.x + probe.x, origin.y + probe.y) != Expected(points)) {
            state.SkipWithError("the X window does not show the frame: wrong pixel after the loop");
        }
        state.SetLabel(conn->HasShm() ? "MIT-SHM" : "XPutImage (no MIT-SHM)");
    };
    dialog.DoModal();
    Report(state, points);
    winapi::SetDriver(nullptr);
}

}  // namespace

BENCHMARK(BM_EraseBackground)->Arg(0)->Arg(1000)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FrameToXWindow)->Arg(0)->Arg(1000)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
