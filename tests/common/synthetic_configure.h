// A ConfigureNotify that a client makes itself and sends about a window: what a window
// manager sends for a move (ICCCM 4.1.5), and what a hostile client can forge about any
// window, the root included. Shared by the X11 driver's tests, hostile_client and the
// real-server scenes.
#pragma once

#include <X11/Xlib.h>

namespace x11_test {

inline void SendSyntheticConfigure(Display* from, Window about, int x, int y, int width, int height, int border = 0) {
    XEvent configure{};
    configure.xconfigure.type = ConfigureNotify;
    configure.xconfigure.display = from;
    configure.xconfigure.event = about;
    configure.xconfigure.window = about;
    configure.xconfigure.x = x;
    configure.xconfigure.y = y;
    configure.xconfigure.width = width;
    configure.xconfigure.height = height;
    configure.xconfigure.border_width = border;
    XSendEvent(from, about, False, StructureNotifyMask, &configure);
}

}  // namespace x11_test
