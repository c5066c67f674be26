/*
 * Opens its own X connection, checks for XInput 2.2 and puts a passive touch grab on the root
 * window for all master devices, with any modifier. It then hands the connection to a worker
 * thread that accepts each touch at its begin and counts it. After Start launches the thread, only
 * that thread uses the display, until the destructor stops and joins it.
 */
#include "touch_grabber.h"

#include <X11/Xlib.h>
#include <X11/extensions/XInput2.h>
#include <poll.h>

namespace realx {

TouchGrabber::~TouchGrabber() {
    // Set before joining, because Run checks the flag on each pass and its 20 ms poll timeout
    // keeps a quiet connection from blocking the join.
    m_stop = true;
    if (m_thread.joinable()) {
        m_thread.join();
    }
    // Closed only after the join, because Run reads from this connection; a Start that failed
    // after opening still leaves it open for here.
    if (m_dpy != nullptr) {
        XCloseDisplay(m_dpy);
    }
}

std::string TouchGrabber::Start(const std::string& display) {
    m_dpy = XOpenDisplay(display.c_str());
    if (m_dpy == nullptr) {
        return "the grabbing client cannot open " + display;
    }
    int event = 0;
    int error = 0;
    int major = 2;
    int minor = 2;
    if (!XQueryExtension(m_dpy, "XInputExtension", &m_opcode, &event, &error) ||
        XIQueryVersion(m_dpy, &major, &minor) != Success || major < 2 || (major == 2 && minor < 2)) {
        return "the server has no XInput 2.2 for the grabbing client";
    }
    unsigned char bits[XIMaskLen(XI_LASTEVENT)] = {};
    XISetMask(bits, XI_TouchBegin);
    XISetMask(bits, XI_TouchUpdate);
    XISetMask(bits, XI_TouchEnd);
    XIEventMask mask{XIAllMasterDevices, static_cast<int>(sizeof bits), bits};
    XIGrabModifiers modifiers{static_cast<int>(XIAnyModifier), 0};
    if (XIGrabTouchBegin(m_dpy, XIAllMasterDevices, DefaultRootWindow(m_dpy), False, &mask, 1, &modifiers) != 0) {
        return "the touch grab on the root window failed";
    }
    XSync(m_dpy, False);
    m_thread = std::thread([this] { Run(); });
    return "";
}

void TouchGrabber::Run() {
    pollfd fd{ConnectionNumber(m_dpy), POLLIN, 0};
    while (!m_stop) {
        if (XPending(m_dpy) == 0) {
            poll(&fd, 1, 20);
            continue;
        }
        XEvent ev;
        XNextEvent(m_dpy, &ev);
        XGenericEventCookie* cookie = &ev.xcookie;
        if (cookie->type != GenericEvent || cookie->extension != m_opcode || !XGetEventData(m_dpy, cookie)) {
            continue;
        }
        if (cookie->evtype == XI_TouchBegin) {
            const auto* touch = static_cast<const XIDeviceEvent*>(cookie->data);
            // Accepting hands the touch to this client, which ends it for every other listener;
            // the flush sends the request at once.
            XIAllowTouchEvents(m_dpy, touch->deviceid, static_cast<unsigned>(touch->detail), touch->event,
                               XIAcceptTouch);
            XFlush(m_dpy);
            ++m_accepted;
        }
        XFreeEventData(m_dpy, cookie);
    }
}

}  // namespace realx
