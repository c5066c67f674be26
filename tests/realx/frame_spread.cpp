// How far apart the touch events of one panel report reach a client of the real server:
// the evidence for how long the X11 driver holds a batch for the rest of its report.
//
//   realx-frame-spread [--openbox] [--software-cursor] [--frames N] [--contacts K]
//
// Starts a real Xorg with the scripted panel (see real_server.h), maps a window over
// the whole screen that takes XI 2.2 touch events, and sends N reports that move K
// contacts. Every event is stamped when the client reads it, as the driver's reader
// does; for each report the tool takes the time from its first event to its last, and
// from the primary contact's event (the one that moves the pointer) to the last. It
// prints the distribution of both over the reports. Needs root, as the scenes do.
#include <X11/Xlib.h>
#include <X11/extensions/XInput2.h>

#include "panel_writer.h"
#include "real_server.h"

#include <poll.h>
#include <time.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

double NowMs() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<double>(ts.tv_sec) * 1000.0 + static_cast<double>(ts.tv_nsec) / 1e6;
}

struct Arrival {
    double at = 0;
    bool primary = false;
};

// The touch events read within `limit` ms, or until `count` have come.
std::vector<Arrival> Read(Display* dpy, int xiOpcode, std::size_t count, double limitMs) {
    std::vector<Arrival> out;
    const double end = NowMs() + limitMs;
    while (out.size() < count) {
        while (XPending(dpy) > 0 && out.size() < count) {
            XEvent e{};
            XNextEvent(dpy, &e);
            const double at = NowMs();
            if (e.type != GenericEvent || e.xcookie.extension != xiOpcode || !XGetEventData(dpy, &e.xcookie)) {
                continue;
            }
            const int type = e.xcookie.evtype;
            if (type == XI_TouchBegin || type == XI_TouchUpdate || type == XI_TouchEnd) {
                const auto* xi = static_cast<const XIDeviceEvent*>(e.xcookie.data);
                out.push_back(Arrival{at, (xi->flags & XITouchEmulatingPointer) != 0});
            }
            XFreeEventData(dpy, &e.xcookie);
        }
        const double left = end - NowMs();
        if (out.size() >= count || left <= 0) {
            break;
        }
        pollfd fd{ConnectionNumber(dpy), POLLIN, 0};
        poll(&fd, 1, static_cast<int>(left) + 1);
    }
    return out;
}

void Print(const char* what, std::vector<double> v) {
    if (v.empty()) {
        std::printf("%-34s no reports\n", what);
        return;
    }
    std::sort(v.begin(), v.end());
    const auto at = [&](double q) {
        return v[std::min(v.size() - 1, static_cast<std::size_t>(q * static_cast<double>(v.size())))];
    };
    std::printf("%-34s median %6.3f  p90 %6.3f  p99 %6.3f  max %6.3f ms  (%zu reports)\n", what, at(0.5), at(0.9),
                at(0.99), v.back(), v.size());
}

}  // namespace

int main(int argc, char** argv) {
    bool openbox = false, software = false;
    int frames = 300, contacts = 10;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--openbox") {
            openbox = true;
        } else if (a == "--software-cursor") {
            software = true;
        } else if (a == "--frames" && i + 1 < argc) {
            frames = std::atoi(argv[++i]);
        } else if (a == "--contacts" && i + 1 < argc) {
            contacts = std::atoi(argv[++i]);
        } else {
            std::fprintf(stderr, "usage: %s [--openbox] [--software-cursor] [--frames N] [--contacts K]\n", argv[0]);
            return 2;
        }
    }
    if (frames < 1 || contacts < 1 || contacts > realx::PanelWriter::kSlots) {
        std::fprintf(stderr, "frames must be positive and contacts 1 to %d\n", realx::PanelWriter::kSlots);
        return 2;
    }
    realx::RealServer server;
    server.SetSoftwareCursor(software);
    bool skip = false;
    const std::string error =
        server.Start(openbox ? realx::RealServer::Manager::kOpenbox : realx::RealServer::Manager::kNone, skip);
    if (!error.empty()) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return skip ? 77 : 1;
    }
    Display* dpy = XOpenDisplay(server.Name().c_str());
    if (dpy == nullptr) {
        std::fprintf(stderr, "cannot open %s\n", server.Name().c_str());
        return 1;
    }
    int xiOpcode = 0, firstEvent = 0, firstError = 0, major = 2, minor = 2;
    if (!XQueryExtension(dpy, "XInputExtension", &xiOpcode, &firstEvent, &firstError) ||
        XIQueryVersion(dpy, &major, &minor) != Success) {
        std::fprintf(stderr, "the server has no XInput 2.2\n");
        return 1;
    }
    const Window window = XCreateSimpleWindow(dpy, DefaultRootWindow(dpy), 0, 0, 1280, 800, 0, 0, 0xFFFFFF);
    XStoreName(dpy, window, "frame-spread");
    unsigned char bits[XIMaskLen(XI_LASTEVENT)] = {};
    XISetMask(bits, XI_TouchBegin);
    XISetMask(bits, XI_TouchUpdate);
    XISetMask(bits, XI_TouchEnd);
    XIEventMask mask{XIAllMasterDevices, static_cast<int>(sizeof bits), bits};
    XISelectEvents(dpy, window, &mask, 1);
    XMapRaised(dpy, window);
    XSync(dpy, False);
    realx::WaitUntil([&] { return server.FindWindow("frame-spread") != 0; }, realx::milliseconds(5000));

    realx::PanelWriter panel;
    if (const std::string why = panel.Open(server.Fifo()); !why.empty()) {
        std::fprintf(stderr, "%s\n", why.c_str());
        return 1;
    }
    std::vector<double> whole, afterPrimary;
    const auto x = [](int slot, int frame) { return 100 + 110 * slot + frame % 50; };
    const auto y = [](int slot, int frame) { return 200 + 30 * (slot % 3) + frame % 40; };
    for (int s = 0; s < contacts; ++s) {
        panel.Down(s, x(s, 0), y(s, 0));
    }
    for (int f = 0; f <= frames; ++f) {
        if (f > 0) {
            for (int s = 0; s < contacts; ++s) {
                panel.Move(s, x(s, f), y(s, f));
            }
        }
        if (const std::string why = panel.Frame(); !why.empty()) {
            std::fprintf(stderr, "%s\n", why.c_str());
            return 1;
        }
        const std::vector<Arrival> got = Read(dpy, xiOpcode, static_cast<std::size_t>(contacts), 100);
        if (got.size() != static_cast<std::size_t>(contacts) || f == 0) {
            continue;  // the landing is not a move
        }
        whole.push_back(got.back().at - got.front().at);
        for (const Arrival& a : got) {
            if (a.primary) {
                afterPrimary.push_back(got.back().at - a.at);
            }
        }
    }
    for (int s = 0; s < contacts; ++s) {
        panel.Up(s);
    }
    (void)panel.Frame();
    std::printf("%s, %s cursor, %d contacts:\n", openbox ? "openbox" : "no window manager",
                software ? "software" : "hardware", contacts);
    Print("  first to last event of a report", whole);
    Print("  primary's event to the last", afterPrimary);
    XCloseDisplay(dpy);
    return 0;
}
