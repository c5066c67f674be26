// Made-up XI 2.2 device events for the tests of the touch path: no virtual X server can
// make touch events, so the tests build them as the event queue would hand them over,
// and compare what comes out with the record flags a touch should get.
// Include it after GoogleTest: Xlib's macros (None, Bool, Status) must not reach its
// headers.
#pragma once

#include <windows.h>

#include "x11/xlib.h"

namespace x11_test {

// An event of type `evtype` for touch (or button) `detail` at root position (x, y),
// from slave device `source` of the master pointer (device 2). It names no window; the
// tests that route events set `event` and the window-relative position themselves.
inline XIDeviceEvent MakeXiEvent(int evtype, int detail, double x, double y, int flags, int source, Time time = 1000) {
    XIDeviceEvent e{};
    e.type = GenericEvent;
    e.evtype = evtype;
    e.deviceid = 2;
    e.sourceid = source;
    e.detail = detail;
    e.root_x = x;
    e.root_y = y;
    e.flags = flags;
    e.time = time;
    return e;
}

// One XI_HierarchyChanged event about one device, as the server sends it when a slave is
// attached, floated, disabled or removed. The event points at its own info: keep the
// object alive (and unmoved) while the event is handed over.
struct HierarchyChange {
    XIHierarchyInfo info{};
    XIHierarchyEvent event{};

    HierarchyChange(int deviceId, int flags, Time time) {
        info.deviceid = deviceId;
        info.flags = flags;
        event.type = GenericEvent;
        event.evtype = XI_HierarchyChanged;
        event.time = time;
        event.flags = flags;
        event.num_info = 1;
        event.info = &info;
    }
    HierarchyChange(const HierarchyChange&) = delete;
    HierarchyChange& operator=(const HierarchyChange&) = delete;
};

// The record flags of a touch's down, move and up, and of the primary contact.
constexpr DWORD kDown = TOUCHEVENTF_DOWN | TOUCHEVENTF_INRANGE;
constexpr DWORD kMove = TOUCHEVENTF_MOVE | TOUCHEVENTF_INRANGE;
constexpr DWORD kUp = TOUCHEVENTF_UP;
constexpr DWORD kP = TOUCHEVENTF_PRIMARY;

}  // namespace x11_test
