// What another client on the display does to mirel's window: it sends it a synthetic
// ConfigureNotify with a place of its choosing, or writes the window manager's state on
// it, as any client can. Each has reached the server when the call returns.
#pragma once

// Xlib's types, without its macros (which clash with the test framework's names).
typedef struct _XDisplay Display;
typedef unsigned long Window;

namespace realx {

// A synthetic ConfigureNotify that places `w` at root pixel (x, y) at its real size.
void ForgeConfigure(Display* dpy, Window w, int x, int y);
// _NET_WM_STATE_HIDDEN and WM_STATE Iconic, the window manager's "minimised", on `w`.
void ForgeMinimised(Display* dpy, Window w);

}  // namespace realx
