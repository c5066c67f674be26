/*
 * Acts as a second client that changes another client's window the way a window manager could: a
 * synthetic ConfigureNotify or the properties that mark the window minimised, each synced before
 * returning.
 */
#include <X11/Xlib.h>

#include "other_client.h"

#include <X11/Xatom.h>
#include <X11/Xutil.h>

#include "synthetic_configure.h"

namespace realx {

void ForgeConfigure(Display* dpy, Window w, int x, int y) {
    XWindowAttributes attributes{};
    // The real width and height are sent back unchanged, so only the place differs from the truth.
    XGetWindowAttributes(dpy, w, &attributes);
    x11_test::SendSyntheticConfigure(dpy, w, x, y, attributes.width, attributes.height);
    XSync(dpy, False);
}

void ForgeMinimised(Display* dpy, Window w) {
    const Atom hidden = XInternAtom(dpy, "_NET_WM_STATE_HIDDEN", False);
    // PropModeReplace leaves HIDDEN as the only _NET_WM_STATE, dropping any state the window had.
    XChangeProperty(dpy, w, XInternAtom(dpy, "_NET_WM_STATE", False), XA_ATOM, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(&hidden), 1);
    const Atom wmState = XInternAtom(dpy, "WM_STATE", False);
    const long iconic[2] = {IconicState, 0};
    XChangeProperty(dpy, w, wmState, wmState, 32, PropModeReplace, reinterpret_cast<const unsigned char*>(iconic), 2);
    XSync(dpy, False);
}

}  // namespace realx
