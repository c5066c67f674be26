// One frame of the real main dialog at 1280 x 800, with trails of 0 (the hint frame) to
// 1 000 000 points drawn as ten fingers draw them, and the list of a ten-contact report:
//  - BM_EraseBackground: the dialog's own WM_ERASEBKGND handler, through its message
//    map, with its own font (the template's, character set 1) and its button, onto a
//    memory DC as large as its client area;
//  - BM_FrameToXWindow: the whole timed redraw on the X11 driver on an Xvfb, from
//    RedrawWindow to the pixels copied into the real X window (MIT-SHM where the
//    server has it) and the server done with them.
//  - BM_SpanStamp: the reference for the erase, the least a frame of dots can cost: the
//    background filled and each dot's circle stamped from precomputed spans (its
//    outline in the pen's colour, its inside in the dot's) into a plain 32-bit buffer,
//    clipped to it;
//  - BM_EraseOverSpanStamp: the two side by side, alternating in one process, with the
//    ratio of their times (the erase's own processor time is the iteration time);
//  - BM_DotCalls: what each call a dot makes costs (see there);
//  - BM_ResizeXWindow: the X window made 40 pixels smaller and larger again, each step
//    through the driver and the X server, with the repaint the larger size calls for;
//  - BM_ResizeStorm: another client resizes the window 150 times in 0.3 s, as a window
//    manager does while the frame is dragged; the time is from the last resize until
//    the program has drawn the last size and has nothing left to do.
// After the loop a pixel is read back (the last dot, or white for the hint frame), so a
// frame that returns early cannot look fast. The frame of a million points should fit
// in one 100 ms tick of the refresh timer.
#include "bench_support.h"
#include "canvas.h"
#include "compose_frame.h"
#include "finger_trail.h"

#include "null/null_driver.h"
#include "x11/x11_connection.h"
#include "x11/x11_driver.h"

#include <X11/Xutil.h>
#include <benchmark/benchmark.h>
#include <time.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <random>
#include <string>
#include <thread>
#include <vector>

namespace {

using bench::FingerTrail;
using bench::kHeight;
using bench::kLastColour;
using bench::kLastX;
using bench::kLastY;
using bench::kWidth;
constexpr UINT kRedrawNow = RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW;

CString TenContactText() {
    CString text(_T("共 10 点 \n ID\tX\tY\n"));
    for (int id = 0; id < 10; ++id) {
        text.AppendFormat(_T("%d\t%d\t%d\t%s\n"), 100 + id, 200 + 97 * id, 150 + 53 * id,
                          id == 0 ? _T("主触摸点") : _T(""));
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

// One row of a dot as GDI draws it, relative to the dot's bounding box: the figure
// covers [x0, x1), the brush [in0, in1), the pen the rest.
struct DotRow {
    int x0 = 0, x1 = 0, in0 = 0, in1 = 0;
};
struct DotShape {
    std::vector<DotRow> rows;
    std::uint32_t pen = 0;  // the outline's pixel
};

// The rows of a trail dot, read off one dot drawn by GDI, so that the reference stamps
// the very pixels the frame draws.
DotShape DotRows() {
    constexpr int kSide = 2 * kDotRadius;
    constexpr COLORREF kInk = RGB(1, 2, 3);
    Canvas canvas(kSide + 4, kSide + 4, RGB(255, 255, 255));
    HBRUSH brush = ::CreateSolidBrush(kInk);
    HGDIOBJ old = ::SelectObject(canvas.dc(), brush);
    ::Ellipse(canvas.dc(), 2, 2, 2 + kSide, 2 + kSide);
    ::SelectObject(canvas.dc(), old);
    ::DeleteObject(brush);
    DotShape shape;
    shape.rows.resize(kSide);
    std::vector<DotRow>& rows = shape.rows;
    for (int j = 0; j < kSide; ++j) {
        DotRow& r = rows[static_cast<std::size_t>(j)];
        r.x0 = r.x1 = r.in0 = r.in1 = 0;
        bool figure = false, inside = false;
        for (int i = 0; i < kSide; ++i) {
            const COLORREF c = canvas.At(2 + i, 2 + j);
            if (c == RGB(255, 255, 255)) {
                continue;
            }
            if (!figure) {
                r.x0 = i;
            }
            figure = true;
            r.x1 = i + 1;
            if (c == kInk) {
                if (!inside) {
                    r.in0 = i;
                }
                inside = true;
                r.in1 = i + 1;
            }
        }
        if (!inside) {
            r.in0 = r.in1 = r.x1;
        }
    }
    const COLORREF pen = canvas.At(2 + kSide / 2, 2);
    shape.pen = (GetRValue(pen) << 16) | (GetGValue(pen) << 8) | GetBValue(pen);
    return shape;
}

// The reference frame: white, then every dot stamped row by row, clipped to the buffer.
void StampFrame(std::vector<std::uint32_t>& pixels, const Trail& trail, const DotShape& shape) {
    std::fill(pixels.begin(), pixels.end(), 0x00FFFFFFu);
    // The pen's pixel is read off the drawn dot, so that the compiler cannot turn the
    // outline's short spans into calls of memset.
    const std::uint32_t pen = shape.pen;
    const std::vector<DotRow>& rows = shape.rows;
    const int height = static_cast<int>(rows.size());
    for (const TrailPoint& p : trail) {
        const std::uint32_t fill = (GetRValue(p.colour) << 16) | (GetGValue(p.colour) << 8) | GetBValue(p.colour);
        const int left = p.x - kDotRadius, top = p.y - kDotRadius;
        for (int j = 0; j < height; ++j) {
            const int y = top + j;
            if (y < 0 || y >= kHeight) {
                continue;
            }
            const DotRow& r = rows[static_cast<std::size_t>(j)];
            std::uint32_t* row = pixels.data() + static_cast<std::size_t>(y) * kWidth;
            // The figure's row in the dot's colour, then the outline's pixels at its ends
            // (a row the outline covers whole has an empty inside at its right end).
            const int a = std::max(r.x0 + left, 0), b = std::min(r.x1 + left, kWidth);
            const int in0 = std::clamp(r.in0 + left, a, b), in1 = std::clamp(r.in1 + left, in0, b);
            for (int x = a; x < in0; ++x) {
                row[x] = pen;
            }
            for (int x = in0; x < in1; ++x) {
                row[x] = fill;
            }
            for (int x = in1; x < b; ++x) {
                row[x] = pen;
            }
        }
    }
}

COLORREF StampedPixel(const std::vector<std::uint32_t>& pixels, POINT p) {
    const std::uint32_t v = pixels[static_cast<std::size_t>(p.y) * kWidth + static_cast<std::size_t>(p.x)];
    return RGB((v >> 16) & 0xFF, (v >> 8) & 0xFF, v & 0xFF);
}

void BM_SpanStamp(benchmark::State& state) {
    const auto points = static_cast<std::size_t>(state.range(0));
    const Trail trail = FingerTrail(points);
    const DotShape rows = DotRows();
    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(kWidth) * kHeight);
    for (auto _ : state) {
        StampFrame(pixels, trail, rows);
        benchmark::DoNotOptimize(pixels.data());
        benchmark::ClobberMemory();
    }
    if (StampedPixel(pixels, Probe(points)) != Expected(points)) {
        state.SkipWithError("the reference did not stamp the last dot");
    }
    Report(state, points);
}

// The calling thread's processor time: the side-by-side figures are taken on a machine
// that other work shares, where the wall clock also counts time spent waiting for a core.
struct ThreadClock {
    using duration = std::chrono::nanoseconds;
    using time_point = std::chrono::time_point<ThreadClock>;
    static time_point now() noexcept {
        timespec ts{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
        return time_point(duration(static_cast<long long>(ts.tv_sec) * 1000000000LL + ts.tv_nsec));
    }
};

void BM_EraseOverSpanStamp(benchmark::State& state) {
    using Clock = ThreadClock;
    const auto points = static_cast<std::size_t>(state.range(0));
    winapi::null::Reset(1920, 1080);
    winapi::SetDriver(winapi::null::NullDriver());
    bench::CBenchDlg dialog;
    double eraseSeconds = 0, stampSeconds = 0;
    dialog.m_run = [&](bench::CBenchDlg& d) {
        d.PlaceClient(100, 80, kWidth, kHeight);
        Load(d, points);
        const DotShape rows = DotRows();
        std::vector<std::uint32_t> pixels(static_cast<std::size_t>(kWidth) * kHeight);
        Canvas canvas(kWidth, kHeight, RGB(255, 0, 255));
        const HDC dc = canvas.dc();
        for (auto _ : state) {
            const Clock::time_point start = Clock::now();
            StampFrame(pixels, d.Touch().m_trail, rows);
            benchmark::DoNotOptimize(pixels.data());
            benchmark::ClobberMemory();
            const Clock::time_point middle = Clock::now();
            ::SelectClipRgn(dc, nullptr);
            benchmark::DoNotOptimize(d.SendMessage(WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc)));
            const Clock::time_point end = Clock::now();
            const double erase = std::chrono::duration<double>(end - middle).count();
            state.SetIterationTime(erase);
            eraseSeconds += erase;
            stampSeconds += std::chrono::duration<double>(middle - start).count();
        }
        const POINT probe = Probe(points);
        if (canvas.At(probe.x, probe.y) != Expected(points) || StampedPixel(pixels, probe) != Expected(points)) {
            state.SkipWithError("a frame was not drawn: wrong pixel after the loop");
        }
    };
    dialog.DoModal();
    const double n = static_cast<double>(std::max<benchmark::IterationCount>(state.iterations(), 1));
    state.counters["erase_ms"] = eraseSeconds * 1000 / n;
    state.counters["stamp_ms"] = stampSeconds * 1000 / n;
    state.counters["ratio"] = stampSeconds > 0 ? eraseSeconds / stampSeconds : 0;
    state.counters["points"] = static_cast<double>(points);
    winapi::SetDriver(nullptr);
}

// What each call a frame makes for a dot costs, on a memory DC and bitmap like the
// frame's, over the same trail: each counter is nanoseconds per dot (processor time).
//  - create_ns, delete_ns: CreateSolidBrush for a thousand dots, then DeleteObject of
//    those brushes (each brush in a slot of its own);
//  - brush_ns: CreateSolidBrush and DeleteObject of that brush at once, dot by dot, as
//    a frame's slots are reused;
//  - select_ns: the frame's turn of brushes (the new one selected, the one before
//    deleted) less brush_ns;
//  - ellipse_ns: the whole turn with the Ellipse, and the dots painted (a pixel read
//    after the last), less the turn without it;
//  - dot_ns: the whole turn with the Ellipse.
void BM_DotCalls(benchmark::State& state) {
    using Clock = ThreadClock;
    const auto points = static_cast<std::size_t>(state.range(0));
    const Trail trail = FingerTrail(points);
    Canvas like(1, 1);
    HDC dc = ::CreateCompatibleDC(like.dc());
    HBITMAP bitmap = ::CreateCompatibleBitmap(like.dc(), kWidth, kHeight);
    HGDIOBJ oldBitmap = ::SelectObject(dc, bitmap);
    HGDIOBJ oldBrush = ::GetCurrentObject(dc, OBJ_BRUSH);
    const auto seconds = [](Clock::time_point a, Clock::time_point b) {
        return std::chrono::duration<double>(b - a).count();
    };
    // The frame's turn of brushes, with or without the ellipse.
    const auto turn = [&](bool ellipse) {
        RECT all{0, 0, kWidth, kHeight};
        ::FillRect(dc, &all, static_cast<HBRUSH>(::GetStockObject(WHITE_BRUSH)));
        HBRUSH previous = nullptr;
        for (const TrailPoint& p : trail) {
            HBRUSH brush = ::CreateSolidBrush(p.colour);
            ::SelectObject(dc, brush);
            if (previous) {
                ::DeleteObject(previous);
            }
            if (ellipse) {
                ::Ellipse(dc, p.x - kDotRadius, p.y - kDotRadius, p.x + kDotRadius, p.y + kDotRadius);
            }
            previous = brush;
        }
        ::SelectObject(dc, oldBrush);
        ::DeleteObject(previous);
        benchmark::DoNotOptimize(::GetPixel(dc, kLastX, kLastY));
    };
    double create = 0, remove = 0, pair = 0, select = 0, dot = 0;
    std::vector<HBRUSH> brushes(1000);
    for (auto _ : state) {
        for (std::size_t i = 0; i < trail.size(); i += brushes.size()) {
            const std::size_t n = std::min(brushes.size(), trail.size() - i);
            const Clock::time_point a = Clock::now();
            for (std::size_t k = 0; k < n; ++k) {
                brushes[k] = ::CreateSolidBrush(trail[i + k].colour);
            }
            const Clock::time_point b = Clock::now();
            for (std::size_t k = 0; k < n; ++k) {
                ::DeleteObject(brushes[k]);
            }
            const Clock::time_point c = Clock::now();
            create += seconds(a, b);
            remove += seconds(b, c);
        }
        const Clock::time_point start = Clock::now();
        for (const TrailPoint& p : trail) {
            ::DeleteObject(::CreateSolidBrush(p.colour));
        }
        pair += seconds(start, Clock::now());
        const Clock::time_point a = Clock::now();
        turn(false);
        const Clock::time_point b = Clock::now();
        turn(true);
        const Clock::time_point c = Clock::now();
        select += seconds(a, b);
        dot += seconds(b, c);
    }
    if (::GetPixel(dc, kLastX, kLastY) != Expected(points)) {
        state.SkipWithError("the dots were not drawn: wrong pixel after the loop");
    }
    ::SelectObject(dc, oldBitmap);
    ::DeleteObject(bitmap);
    ::DeleteDC(dc);
    const double perDot = 1e9 / (static_cast<double>(points) *
                                 static_cast<double>(std::max<benchmark::IterationCount>(state.iterations(), 1)));
    state.counters["create_ns"] = create * perDot;
    state.counters["delete_ns"] = remove * perDot;
    state.counters["brush_ns"] = pair * perDot;
    state.counters["select_ns"] = (select - pair) * perDot;
    state.counters["ellipse_ns"] = (dot - select) * perDot;
    state.counters["dot_ns"] = dot * perDot;
}

// The X11 driver, opened once on the benchmark's own Xvfb.
winapi::x11::X11Connection* OpenX11(std::string& why) {
    static bool opened = false;
    static std::string failure;
    if (!opened) {
        opened = true;
        const std::string display = bench::StartXvfb(failure);
        if (!display.empty() && !winapi::x11::OpenDriver(display.c_str())) {
            failure = "cannot open " + display;
        }
        // Closed before the Xvfb stops (exit handlers run last registered first).
        if (failure.empty()) {
            std::atexit([] { winapi::x11::CloseDriver(); });
        }
    }
    why = failure;
    return failure.empty() ? &winapi::x11::DriverConnection() : nullptr;
}

// The colour the X server holds at a screen point.
COLORREF ServerPixel(Display* dpy, int x, int y) {
    XImage* image = XGetImage(dpy, DefaultRootWindow(dpy), x, y, 1, 1, AllPlanes, ZPixmap);
    if (image == nullptr) {
        return CLR_INVALID;
    }
    const unsigned long p = XGetPixel(image, 0, 0);
    XDestroyImage(image);
    return RGB((p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF);
}

// Runs `body` inside the real dialog on the X11 driver, once its client area is placed,
// its trail loaded and the X server has caught up; skips the benchmark without an X
// server.
void RunOnX11(benchmark::State& state, std::size_t points,
              const std::function<void(bench::CBenchDlg&, winapi::x11::X11Connection&)>& body) {
    std::string why;
    winapi::x11::X11Connection* conn = OpenX11(why);
    if (conn == nullptr) {
        state.SkipWithError(why.c_str());
        return;
    }
    winapi::SetDriver(&winapi::x11::X11Driver());
    bench::CBenchDlg dialog;
    dialog.m_run = [&](bench::CBenchDlg& d) {
        d.PlaceClient(100, 80, kWidth, kHeight);
        Load(d, points);
        bench::Drain();
        XSync(conn->Dpy(), False);
        body(d, *conn);
    };
    dialog.DoModal();
    winapi::SetDriver(nullptr);
}

void BM_FrameToXWindow(benchmark::State& state) {
    const auto points = static_cast<std::size_t>(state.range(0));
    RunOnX11(state, points, [&](bench::CBenchDlg& d, winapi::x11::X11Connection& conn) {
        Display* dpy = conn.Dpy();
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
            XTranslateCoordinates(dpy, DefaultRootWindow(dpy), child, origin.x + probe.x, origin.y + probe.y, &wx, &wy,
                                  &unused);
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
        state.SetLabel(conn.HasShm() ? "MIT-SHM" : "XPutImage (no MIT-SHM)");
    });
    Report(state, points);
}

// Resizes the dialog's client area to `width` x `height`, and has it drawn and shown.
void ResizeAndPresent(bench::CBenchDlg& d, Display* dpy, int width, int height) {
    d.PlaceClient(100, 80, width, height);
    bench::Drain();
    XSync(dpy, False);
    bench::Drain();
}

void BM_ResizeXWindow(benchmark::State& state) {
    const auto points = static_cast<std::size_t>(state.range(0));
    std::size_t erases = 0;
    RunOnX11(state, points, [&](bench::CBenchDlg& d, winapi::x11::X11Connection& conn) {
        Display* dpy = conn.Dpy();
        const std::size_t before = d.m_erases;
        for (auto _ : state) {
            ResizeAndPresent(d, dpy, kWidth - 40, kHeight - 40);
            ResizeAndPresent(d, dpy, kWidth, kHeight);
        }
        erases = d.m_erases - before;
        POINT origin{0, 0};
        ::ClientToScreen(d.m_hWnd, &origin);
        const POINT probe = Probe(points);
        if (ServerPixel(dpy, origin.x + probe.x, origin.y + probe.y) != Expected(points)) {
            state.SkipWithError("the X window does not show the frame after the resizes: wrong pixel");
        }
    });
    state.counters["points"] = static_cast<double>(points);
    state.counters["frames_per_iteration"] =
        static_cast<double>(erases) / static_cast<double>(std::max<benchmark::IterationCount>(state.iterations(), 1));
    state.SetLabel("40 px smaller, then back");
}

void BM_ResizeStorm(benchmark::State& state) {
    using Clock = std::chrono::steady_clock;
    const auto points = static_cast<std::size_t>(state.range(0));
    constexpr int kResizes = 150;
    double worst = 0;
    std::size_t frames = 0;
    RunOnX11(state, points, [&](bench::CBenchDlg& d, winapi::x11::X11Connection& conn) {
        Display* dpy = conn.Dpy();
        const std::string name = DisplayString(dpy);
        for (auto _ : state) {
            // The window manager's side: its own connection, resizing the client window.
            Window target = 0;
            {
                POINT origin{0, 0};
                ::ClientToScreen(d.m_hWnd, &origin);
                int dx = 0, dy = 0;
                XTranslateCoordinates(dpy, DefaultRootWindow(dpy), DefaultRootWindow(dpy), origin.x + 1, origin.y + 1,
                                      &dx, &dy, &target);
            }
            if (target == 0) {
                state.SkipWithError("the dialog's X window was not found");
                break;
            }
            std::atomic<bool> done{false};
            Clock::time_point last;
            int lastWidth = kWidth, lastHeight = kHeight;
            const std::size_t before = d.m_erases;
            std::thread manager([&] {
                Display* wm = XOpenDisplay(name.c_str());
                if (wm == nullptr) {
                    done = true;
                    return;
                }
                for (int i = 0; i < kResizes; ++i) {
                    lastWidth = kWidth - 200 + (i * 37) % 200;
                    lastHeight = kHeight - 150 + (i * 23) % 150;
                    XResizeWindow(wm, target, static_cast<unsigned>(lastWidth), static_cast<unsigned>(lastHeight));
                    XFlush(wm);
                    std::this_thread::sleep_for(std::chrono::milliseconds(2));
                }
                XSync(wm, False);
                last = Clock::now();
                XCloseDisplay(wm);
                done = true;
            });
            while (!done) {
                bench::Drain();
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
            manager.join();
            // Idle: a look at everything that has come drew nothing and found nothing new.
            for (;;) {
                XSync(dpy, False);
                const std::size_t erasesBefore = d.m_erases;
                bench::Drain();
                if (d.m_erases == erasesBefore && XPending(dpy) == 0) {
                    break;
                }
            }
            const double seconds = std::chrono::duration<double>(Clock::now() - last).count();
            state.SetIterationTime(seconds);
            worst = std::max(worst, seconds);
            frames += d.m_erases - before;
            RECT client{};
            ::GetClientRect(d.m_hWnd, &client);
            if (client.right != lastWidth || client.bottom != lastHeight) {
                state.SkipWithError("the window did not end at the storm's last size");
                break;
            }
            // Back to the full size for the next storm.
            ResizeAndPresent(d, dpy, kWidth, kHeight);
        }
    });
    const double n = static_cast<double>(std::max<benchmark::IterationCount>(state.iterations(), 1));
    state.counters["points"] = static_cast<double>(points);
    state.counters["resizes"] = kResizes;
    state.counters["frames_per_storm"] = static_cast<double>(frames) / n;
    state.counters["worst_ms"] = worst * 1000;
    state.SetLabel("time from the last resize to idle");
}

}  // namespace

BENCHMARK(BM_EraseBackground)->Arg(0)->Arg(1000)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SpanStamp)->Arg(0)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EraseOverSpanStamp)->Arg(0)->Arg(1000000)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DotCalls)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FrameToXWindow)->Arg(0)->Arg(1000)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ResizeXWindow)->Arg(0)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ResizeStorm)->Arg(0)->Arg(1000000)->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);
