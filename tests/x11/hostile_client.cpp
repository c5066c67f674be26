// A client that sends another program's window what a hostile or broken client on the
// same display can send it: synthetic ConfigureNotify events with absurd geometry, for
// the window and for the root (a screen far larger than any, which a program that
// believed it would take as room for huge windows), ClientMessages with odd protocols
// and atoms, and window-manager properties holding garbage. Used by
// mirel_display_loss.sh, which then checks that the program still draws, stays small
// and still closes.
//   hostile_client WINDOW-ID
#include <X11/Xlib.h>
#include <X11/Xatom.h>

#include "synthetic_configure.h"

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <initializer_list>

namespace {

using x11_test::SendSyntheticConfigure;

int IgnoreErrors(Display*, XErrorEvent*) { return 0; }

void SendMessage(Display* dpy, Window w, Atom type, int format, std::initializer_list<long> data) {
    XEvent e;
    std::memset(&e, 0, sizeof e);
    e.xclient.type = ClientMessage;
    e.xclient.display = dpy;
    e.xclient.window = w;
    e.xclient.message_type = type;
    e.xclient.format = format;
    int i = 0;
    for (long v : data) {
        if (i < 5) {
            e.xclient.data.l[i++] = v;
        }
    }
    XSendEvent(dpy, w, False, NoEventMask, &e);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fputs("usage: hostile_client WINDOW-ID\n", stderr);
        return 2;
    }
    const Window w = std::strtoul(argv[1], nullptr, 0);
    Display* dpy = XOpenDisplay(nullptr);
    if (dpy == nullptr) {
        std::fputs("hostile_client: cannot open display\n", stderr);
        return 2;
    }
    XSetErrorHandler(IgnoreErrors);
    const Atom protocols = XInternAtom(dpy, "WM_PROTOCOLS", False);
    const Atom ping = XInternAtom(dpy, "_NET_WM_PING", False);
    const Atom sync = XInternAtom(dpy, "_NET_WM_SYNC_REQUEST", False);
    const Atom takeFocus = XInternAtom(dpy, "WM_TAKE_FOCUS", False);
    const Atom extents = XInternAtom(dpy, "_NET_FRAME_EXTENTS", False);
    const Atom wmState = XInternAtom(dpy, "WM_STATE", False);
    const Atom netState = XInternAtom(dpy, "_NET_WM_STATE", False);
    const Atom changeState = XInternAtom(dpy, "WM_CHANGE_STATE", False);

    for (int round = 0; round < 3; ++round) {
        // Geometry no screen has: huge, negative, zero.
        SendSyntheticConfigure(dpy, w, 0, 0, 16384, 16384, 0);
        SendSyntheticConfigure(dpy, w, SHRT_MIN, SHRT_MIN, USHRT_MAX, USHRT_MAX, USHRT_MAX);
        SendSyntheticConfigure(dpy, w, SHRT_MAX, SHRT_MAX, 0, 0, 0);
        SendSyntheticConfigure(dpy, w, -5000, 7000, 1, 1, 0);

        // Protocol messages with atoms that name nothing, or that name a protocol with
        // nonsense arguments (a ping for another window, a sync counter of garbage).
        for (long atom : {0L, 1L, 0x1FFFFFFFL, -1L, static_cast<long>(takeFocus)}) {
            SendMessage(dpy, w, protocols, 32, {atom, CurrentTime, 0, 0, 0});
        }
        SendMessage(dpy, w, protocols, 32, {static_cast<long>(ping), CurrentTime, 0x7FFFFFFF, 0, 0});
        SendMessage(dpy, w, protocols, 32, {static_cast<long>(ping), CurrentTime, static_cast<long>(w), -1, -1});
        SendMessage(dpy, w, protocols, 32, {static_cast<long>(sync), CurrentTime, -1, -1, 0});
        SendMessage(dpy, w, protocols, 8, {-1, -1, -1, -1, -1});
        SendMessage(dpy, w, protocols, 16, {0, 0, 0, 0, 0});
        SendMessage(dpy, w, ping, 32, {0, 0, 0, 0, 0});
        SendMessage(dpy, w, changeState, 32, {99, 0, 0, 0, 0});
        SendMessage(dpy, w, netState, 32, {7, 0x1FFFFFFFL, -1, 0, 0});
        SendMessage(dpy, w, 0x1FFFFFFFL, 32, {1, 2, 3, 4, 5});

        // Window-manager properties of the wrong type, format and length.
        const long hugeExtents[4] = {LONG_MAX, LONG_MIN, -1, 1L << 40};
        XChangeProperty(dpy, w, extents, XA_CARDINAL, 32, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(hugeExtents), 4);
        const long shortExtents[1] = {100000};
        XChangeProperty(dpy, w, extents, XA_CARDINAL, 32, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(shortExtents), 1);
        XChangeProperty(dpy, w, extents, XA_STRING, 8, PropModeReplace,
                        reinterpret_cast<const unsigned char*>("garbage"), 7);
        const long negativeExtents[4] = {-100000, -100000, -100000, -100000};
        XChangeProperty(dpy, w, extents, XA_CARDINAL, 32, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(negativeExtents), 4);
        const long badState[2] = {0x7FFFFFFF, static_cast<long>(w)};
        XChangeProperty(dpy, w, wmState, wmState, 32, PropModeReplace, reinterpret_cast<const unsigned char*>(badState),
                        2);
        XChangeProperty(dpy, w, wmState, XA_INTEGER, 8, PropModeReplace, reinterpret_cast<const unsigned char*>("\x03"),
                        1);
        const long iconic[2] = {3, 0};  // IconicState, then taken back
        XChangeProperty(dpy, w, wmState, wmState, 32, PropModeReplace, reinterpret_cast<const unsigned char*>(iconic),
                        2);
        const long junkAtoms[3] = {0, 0x1FFFFFFFL, static_cast<long>(XA_STRING)};
        XChangeProperty(dpy, w, netState, XA_ATOM, 32, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(junkAtoms), 3);
        XDeleteProperty(dpy, w, extents);
        XDeleteProperty(dpy, w, netState);
        const long normal[2] = {1, 0};  // NormalState: what a window manager would leave
        XChangeProperty(dpy, w, wmState, wmState, 32, PropModeReplace, reinterpret_cast<const unsigned char*>(normal),
                        2);
        XSync(dpy, False);
    }
    // An honest size, so that the window is known to be usable at a normal size.
    SendSyntheticConfigure(dpy, w, 0, 0, 640, 480, 0);
    // Last, and left so: a screen of the largest size X can name, then a window nearly
    // as large. Were the first believed, the second would fit under a limit made from
    // the screen, and the program would draw gigabytes of window.
    SendSyntheticConfigure(dpy, DefaultRootWindow(dpy), 0, 0, USHRT_MAX, USHRT_MAX, 0);
    SendSyntheticConfigure(dpy, w, 0, 0, 16000, 16000, 0);
    XSync(dpy, False);
    XCloseDisplay(dpy);
    return 0;
}
