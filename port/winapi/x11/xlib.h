// The Xlib headers, tamed for use next to our windows.h and the driver's headers.
//
// X.h defines event types as macros (Expose, FocusIn, FocusOut) that collide with the
// names of the driver's event enumeration; they are turned into constants here and the
// macros dropped. Every driver file includes X through this header only.
#pragma once

#include <X11/Xlib.h>
#include <X11/XKBlib.h>
#include <X11/Xatom.h>
#include <X11/Xresource.h>
#include <X11/Xutil.h>
#include <X11/extensions/XInput2.h>
#include <X11/extensions/XShm.h>
#include <X11/keysym.h>

namespace winapi::x11 {
constexpr int kXExpose = Expose;
constexpr int kXFocusIn = FocusIn;
constexpr int kXFocusOut = FocusOut;
}  // namespace winapi::x11

#undef Expose
#undef FocusIn
#undef FocusOut
