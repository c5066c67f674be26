// The ten-finger flood on the real server: a benchmark with figures, not a test.
//
//   realx-flood-bench            (MIREL_FLOOD_SECONDS: how long the fingers move, 60)
//
// Starts a real Xorg with the scripted panel (no window manager) and the real mirel,
// then moves ten fingers over its window at 1000 reports a second and lifts them all in
// one report. It watches the window with the X server's damage extension, so every copy
// of a frame to the window is seen with the server's own time stamp, and prints:
//  - for each 10 s of the flood, the gaps between redraws (mean, 99th percentile,
//    longest), the reports written, and mirel's processor time;
//  - the time from the lift's report to the last redraw, and whether that redraw shows
//    the lift (the "删除" rows);
//  - the number of gaps over 150 ms, and the eight longest gaps, each with the milliseconds mirel and the server ran
//    in it and waited for a processor in it (sampled every few milliseconds);
//  - mirel's peak resident memory.
// MIREL_FLOOD_REALTIME=1 runs the program, the server and the writer in the real-time
// class, so that a machine busy with other work does not keep them waiting.
// A redraw is the damage of one frame: the rectangles the server reports within 5 ms of
// each other. Needs root, as the scenes do.
// The test framework's headers first: Xlib's macros (None, Bool) clash with its names.
#include "scene_fixture.h"

#include <X11/Xlib.h>
#include <X11/extensions/Xdamage.h>

#include <dirent.h>
#include <sched.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace realx {
namespace {

// The server's clock: milliseconds of CLOCK_MONOTONIC, as Xorg stamps its events.
std::uint32_t ServerNowMs() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<std::uint32_t>(static_cast<unsigned long long>(ts.tv_sec) * 1000ULL +
                                      static_cast<unsigned long long>(ts.tv_nsec) / 1000000ULL);
}

// Processor time (user + system) of a process so far, in seconds.
double CpuSeconds(pid_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    std::getline(in, line);
    const std::size_t close = line.rfind(')');
    if (close == std::string::npos) {
        return 0;
    }
    std::istringstream rest(line.substr(close + 2));
    std::string field;
    unsigned long long utime = 0, stime = 0;
    for (int i = 3; i <= 15 && rest >> field; ++i) {
        if (i == 14) {
            utime = std::stoull(field);
        } else if (i == 15) {
            stime = std::stoull(field);
        }
    }
    return static_cast<double>(utime + stime) / static_cast<double>(sysconf(_SC_CLK_TCK));
}

// The time the process's threads have spent on a processor and runnable but waiting
// for one (the scheduler's run-queue delay), in seconds.
struct SchedTimes {
    double run = 0, wait = 0;
};
SchedTimes Sched(pid_t pid) {
    const std::string tasks = "/proc/" + std::to_string(pid) + "/task";
    SchedTimes sum;
    if (DIR* dir = opendir(tasks.c_str())) {
        while (const dirent* e = readdir(dir)) {
            if (e->d_name[0] == '.') {
                continue;
            }
            std::ifstream in(tasks + "/" + e->d_name + "/schedstat");
            unsigned long long run = 0, wait = 0;
            if (in >> run >> wait) {
                sum.run += static_cast<double>(run) / 1e9;
                sum.wait += static_cast<double>(wait) / 1e9;
            }
        }
        closedir(dir);
    }
    return sum;
}
double WaitSeconds(pid_t pid) { return Sched(pid).wait; }

// What the program and the server did, every few milliseconds of the flood, so that a
// long gap between redraws can be laid beside it: whether the program was working (on
// a frame, or on events), or waiting for a processor, or waiting for the server.
class SchedSampler {
public:
    struct Sample {
        std::uint32_t at = 0;  // server time, ms
        SchedTimes program, server;
    };
    void Start(pid_t program, pid_t server) {
        m_thread = std::thread([this, program, server] {
            while (!m_stop) {
                Sample s{ServerNowMs(), Sched(program), Sched(server)};
                {
                    std::lock_guard<std::mutex> lock(m_mutex);
                    m_samples.push_back(s);
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(4));
            }
        });
    }
    ~SchedSampler() { Stop(); }
    void Stop() {
        m_stop = true;
        if (m_thread.joinable()) {
            m_thread.join();
        }
    }
    // The change over [from, to]: from the last sample at or before `from` to the first
    // at or after `to`.
    std::pair<SchedTimes, SchedTimes> Over(std::uint32_t from, std::uint32_t to) {
        std::lock_guard<std::mutex> lock(m_mutex);
        const Sample* a = nullptr;
        const Sample* b = nullptr;
        for (const Sample& s : m_samples) {
            if (static_cast<std::int32_t>(from - s.at) >= 0) {
                a = &s;
            }
            if (b == nullptr && static_cast<std::int32_t>(s.at - to) >= 0) {
                b = &s;
            }
        }
        if (a == nullptr || b == nullptr) {
            return {};
        }
        return {SchedTimes{b->program.run - a->program.run, b->program.wait - a->program.wait},
                SchedTimes{b->server.run - a->server.run, b->server.wait - a->server.wait}};
    }

private:
    std::thread m_thread;
    std::atomic<bool> m_stop{false};
    std::mutex m_mutex;
    std::vector<Sample> m_samples;
};

// Puts every thread of a process (0: this one) in the round-robin real-time class, so
// that other work on the machine does not keep it waiting for a processor: the figures
// of an idle machine, on one that is not. False when the system refuses.
bool MakeRealTime(pid_t pid) {
    const std::string tasks = "/proc/" + (pid == 0 ? std::string("self") : std::to_string(pid)) + "/task";
    bool ok = true;
    if (DIR* dir = opendir(tasks.c_str())) {
        while (const dirent* e = readdir(dir)) {
            if (e->d_name[0] == '.') {
                continue;
            }
            sched_param param{};
            param.sched_priority = 10;
            ok = sched_setscheduler(static_cast<pid_t>(std::atoi(e->d_name)), SCHED_RR, &param) == 0 && ok;
        }
        closedir(dir);
    }
    return ok;
}

// A line of /proc/PID/status in kB ("VmHWM", "VmRSS").
long StatusKb(pid_t pid, const std::string& key) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(in, line)) {
        if (line.rfind(key + ":", 0) == 0) {
            return std::atol(line.c_str() + key.size() + 1);
        }
    }
    return -1;
}

// Watches one window's damage from a connection of its own, on a thread of its own.
class DamageWatch {
public:
    bool Start(const std::string& display, Window window) {
        m_dpy = XOpenDisplay(display.c_str());
        int error = 0;
        if (m_dpy == nullptr || !XDamageQueryExtension(m_dpy, &m_event, &error)) {
            return false;
        }
        m_damage = XDamageCreate(m_dpy, window, XDamageReportRawRectangles);
        XSync(m_dpy, False);
        m_thread = std::thread([this] { Run(); });
        return true;
    }
    ~DamageWatch() {
        m_stop = true;
        if (m_thread.joinable()) {
            m_thread.join();
        }
        if (m_dpy != nullptr) {
            XCloseDisplay(m_dpy);
        }
    }
    // The server times of the redraws so far.
    std::vector<std::uint32_t> Redraws() {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_redraws;
    }

private:
    void Run() {
        while (!m_stop) {
            while (XPending(m_dpy) > 0) {
                XEvent e{};
                XNextEvent(m_dpy, &e);
                if (e.type != m_event + XDamageNotify) {
                    continue;
                }
                const auto& d = reinterpret_cast<const XDamageNotifyEvent&>(e);
                std::lock_guard<std::mutex> lock(m_mutex);
                if (m_redraws.empty() || static_cast<std::int32_t>(d.timestamp - m_last) > 5) {
                    m_redraws.push_back(static_cast<std::uint32_t>(d.timestamp));
                }
                m_last = static_cast<std::uint32_t>(d.timestamp);
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }

    Display* m_dpy = nullptr;
    int m_event = 0;
    Damage m_damage = 0;
    std::thread m_thread;
    std::atomic<bool> m_stop{false};
    std::mutex m_mutex;
    std::vector<std::uint32_t> m_redraws;
    std::uint32_t m_last = 0;
};

struct Gaps {
    double mean = 0, p99 = 0, longest = 0;
    std::size_t count = 0;
};

Gaps GapsBetween(const std::vector<std::uint32_t>& redraws, std::uint32_t from, std::uint32_t to) {
    std::vector<double> gaps;
    for (std::size_t i = 1; i < redraws.size(); ++i) {
        if (static_cast<std::int32_t>(redraws[i] - from) >= 0 && static_cast<std::int32_t>(to - redraws[i]) > 0) {
            gaps.push_back(static_cast<double>(redraws[i] - redraws[i - 1]));
        }
    }
    Gaps g;
    g.count = gaps.size();
    if (gaps.empty()) {
        return g;
    }
    std::sort(gaps.begin(), gaps.end());
    double sum = 0;
    for (double v : gaps) {
        sum += v;
    }
    g.mean = sum / static_cast<double>(gaps.size());
    g.p99 = gaps[std::min(gaps.size() - 1,
                          static_cast<std::size_t>(std::ceil(0.99 * static_cast<double>(gaps.size()))) - 1)];
    g.longest = gaps.back();
    return g;
}

class FloodBench : public SceneTest {
protected:
    RealServer::Manager ManagerOfScene() const override { return RealServer::Manager::kNone; }
};

TEST_F(FloodBench, TenFingersThenAllLift) {
    const char* env = std::getenv("MIREL_FLOOD_SECONDS");
    const int seconds = env != nullptr && std::atoi(env) > 0 ? std::atoi(env) : 60;
    constexpr int kFingers = 10;
    constexpr int kWindow = 10;  // seconds per line of figures
    const Geometry g = m_server.GeometryOf(m_main);
    DamageWatch watch;
    ASSERT_TRUE(watch.Start(m_server.Name(), m_main)) << "the server has no damage extension";
    std::printf("flood: window %dx%d, %d fingers at 1000 reports a second for %d s, then all lift\n", g.width, g.height,
                kFingers, seconds);

    // Each finger circles a centre of its own below the list, a pixel or two a report.
    const auto place = [&](int f, long step) {
        const double t = static_cast<double>(step) / 1000.0;
        const double cx = g.width * (0.2 + 0.07 * f), cy = g.height * (0.55 + 0.03 * (f % 3));
        const double r = std::min(g.width, g.height) * (0.12 + 0.01 * f);
        const double a = t * (1.3 + 0.17 * f);
        return Point{static_cast<int>(cx + r * std::cos(a)), static_cast<int>(cy + r * std::sin(a))};
    };
    m_panel.WaitForReader(true);
    for (int f = 0; f < kFingers; ++f) {
        Down(f, place(f, 0));
    }
    ASSERT_EQ(m_panel.Frame(std::chrono::milliseconds(1)), "");
    const pid_t pid = m_mirel.Pid();
    const std::uint32_t start = ServerNowMs();
    const pid_t server = m_server.ServerPid();
    // MIREL_FLOOD_REALTIME=1: the program, the server and the panel's writer take the
    // processor before other work (see MakeRealTime).
    if (const char* rt = std::getenv("MIREL_FLOOD_REALTIME"); rt != nullptr && std::atoi(rt) != 0) {
        const bool ok = MakeRealTime(pid) && MakeRealTime(server) && MakeRealTime(0);
        std::printf("flood: real-time scheduling for mirel, the server and the writer%s\n",
                    ok ? "" : " (REFUSED for some: figures as without it)");
    }
    SchedSampler sampler;
    sampler.Start(pid, server);
    std::vector<double> cpuAt{CpuSeconds(pid)}, serverCpuAt{CpuSeconds(server)};
    std::vector<double> waitAt{WaitSeconds(pid)}, serverWaitAt{WaitSeconds(server)};
    std::vector<long> reportsAt{0};
    // Reports leave on a schedule of one a millisecond, not a millisecond after the last
    // one left, so that a late wake-up does not lower the rate.
    const auto paced = std::chrono::steady_clock::now();
    long step = 1;
    for (int w = 0; w < seconds / kWindow + (seconds % kWindow != 0 ? 1 : 0); ++w) {
        const std::uint32_t end = start + static_cast<std::uint32_t>(std::min(seconds, (w + 1) * kWindow) * 1000);
        while (static_cast<std::int32_t>(end - ServerNowMs()) > 0) {
            for (int f = 0; f < kFingers; ++f) {
                Move(f, place(f, step));
            }
            std::this_thread::sleep_until(paced + std::chrono::milliseconds(step));
            ASSERT_EQ(m_panel.Frame(std::chrono::milliseconds(0)), "");
            ++step;
        }
        cpuAt.push_back(CpuSeconds(pid));
        serverCpuAt.push_back(CpuSeconds(server));
        waitAt.push_back(WaitSeconds(pid));
        serverWaitAt.push_back(WaitSeconds(server));
        reportsAt.push_back(step);
    }
    for (int f = 0; f < kFingers; ++f) {
        Up(f);
    }
    ASSERT_EQ(m_panel.Frame(std::chrono::milliseconds(1)), "");
    const std::uint32_t lift = ServerNowMs();
    // The program has caught up once no redraw has come for three seconds.
    std::vector<std::uint32_t> redraws;
    for (;;) {
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        redraws = watch.Redraws();
        if (!redraws.empty() && static_cast<std::int32_t>(ServerNowMs() - redraws.back()) > 3000 &&
            static_cast<std::int32_t>(redraws.back() - lift) >= 0) {
            break;
        }
        if (static_cast<std::int32_t>(ServerNowMs() - lift) > 120000) {
            break;
        }
    }
    const bool liftShown = WaitRowLabel(0, kLiftLabel, milliseconds(10));
    const double cpuEnd = CpuSeconds(pid);

    // The processes' processor time, and their time waiting for a processor (on a
    // machine that other work keeps busy), in per cent of the 10 s.
    std::printf("%-9s %8s %8s %8s %8s %8s %8s %8s %8s %8s\n", "seconds", "reports", "redraws", "mean_ms", "p99_ms",
                "max_ms", "mirel_%", "m_wait_%", "xorg_%", "x_wait_%");
    for (std::size_t w = 0; w + 1 < cpuAt.size(); ++w) {
        const std::uint32_t from = start + static_cast<std::uint32_t>(w * kWindow * 1000);
        const std::uint32_t to = start + static_cast<std::uint32_t>(std::min<int>(seconds, (w + 1) * kWindow) * 1000);
        const Gaps gaps = GapsBetween(redraws, from, to);
        const double span = static_cast<double>(to - from) / 1000.0;
        const auto percent = [&](const std::vector<double>& v) { return 100.0 * (v[w + 1] - v[w]) / span; };
        std::printf("%3zu-%-5zu %8ld %8zu %8.1f %8.1f %8.1f %8.1f %8.1f %8.1f %8.1f\n", w * kWindow,
                    std::min<std::size_t>(seconds, (w + 1) * kWindow), reportsAt[w + 1] - reportsAt[w], gaps.count,
                    gaps.mean, gaps.p99, gaps.longest, percent(cpuAt), percent(waitAt), percent(serverCpuAt),
                    percent(serverWaitAt));
    }
    // MIREL_FLOOD_TIMES=FILE keeps every redraw's server time (CLOCK_MONOTONIC ms), one
    // a line, to lay beside a profile of the same run.
    if (const char* times = std::getenv("MIREL_FLOOD_TIMES"); times != nullptr && *times != 0) {
        std::ofstream out(times);
        out << "start " << start << "\nlift " << lift << "\n";
        for (std::uint32_t r : redraws) {
            out << r << "\n";
        }
    }
    // The longest gaps, with what the program and the server did in them: a gap the
    // program spent waiting for a processor is the machine's; one it spent running is
    // its own work (a frame, or the events it read), and one in which neither ran much
    // was spent waiting for something else.
    sampler.Stop();
    std::vector<std::pair<std::uint32_t, std::uint32_t>> longGaps;  // (length, end)
    for (std::size_t i = 1; i < redraws.size(); ++i) {
        if (static_cast<std::int32_t>(redraws[i - 1] - start) >= 0) {
            longGaps.emplace_back(redraws[i] - redraws[i - 1], redraws[i]);
        }
    }
    std::sort(longGaps.begin(), longGaps.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    std::printf(
        "gaps over 150 ms (the tick and half of it again): %zu; the longest, with the milliseconds mirel "
        "and the server ran and waited for a processor in them:\n",
        static_cast<std::size_t>(
            std::count_if(longGaps.begin(), longGaps.end(), [](const auto& gap) { return gap.first > 150; })));
    std::printf("%8s %8s %8s %8s %8s %8s\n", "at_s", "gap_ms", "m_run", "m_wait", "x_run", "x_wait");
    for (std::size_t i = 0; i < std::min<std::size_t>(longGaps.size(), 8); ++i) {
        const auto [gap, end] = longGaps[i];
        const auto [program, xorg] = sampler.Over(end - gap, end);
        std::printf("%8.1f %8u %8.0f %8.0f %8.0f %8.0f\n", static_cast<double>(end - gap - start) / 1000.0, gap,
                    program.run * 1000, program.wait * 1000, xorg.run * 1000, xorg.wait * 1000);
    }
    const std::uint32_t lastRedraw = redraws.empty() ? lift : redraws.back();
    std::printf("lift: on the screen %d ms after its report (%s); %zu redraws after it\n",
                static_cast<std::int32_t>(lastRedraw - lift), liftShown ? "the lift rows show" : "NOT the lift rows",
                static_cast<std::size_t>(std::count_if(redraws.begin(), redraws.end(), [&](std::uint32_t r) {
                    return static_cast<std::int32_t>(r - lift) >= 0;
                })));
    std::printf("mirel: %.1f s of processor time in all, peak resident memory %ld kB (now %ld kB)\n", cpuEnd,
                StatusKb(pid, "VmHWM"), StatusKb(pid, "VmRSS"));
    std::printf("dots in the trail: %ld\n", step * kFingers);
}

}  // namespace
}  // namespace realx
