// The X11 display driver: the user library's Driver table, filled with Xlib.
#pragma once

#include "user/driver.h"

namespace winapi::x11 {

class X11Connection;
class X11EventReader;

// Opens the display (nullptr: $DISPLAY) and sets the system DPI from it. Returns false
// when there is no display to open.
[[nodiscard]] bool OpenDriver(const char* displayName = nullptr);
// Destroys every window left and closes the display.
void CloseDriver();
// The table to install with SetDriver; valid between OpenDriver and CloseDriver.
[[nodiscard]] const Driver& X11Driver();
// The open connection, for tests that look at what the driver did on the server.
[[nodiscard]] X11Connection& DriverConnection();
// The open connection's event reader, for tests that feed it events no X server makes.
[[nodiscard]] X11EventReader& DriverEventReader();

}  // namespace winapi::x11
