// The reader's XInput 2 events: touches into reports of raw contacts, devices that come
// and go (whose contacts user ends), and the XI pointer events that tell a mouse's clicks
// from those a touch makes.
#include "x11/x11_event_reader.h"

#include "x11/x11_clock.h"

#include <algorithm>
#include <cmath>

namespace winapi::x11 {
namespace {

LONG FloorToLong(double v) {
    if (!std::isfinite(v)) {
        return 0;
    }
    return static_cast<LONG>(std::clamp(std::floor(v), -2147483648.0, 2147483647.0));
}

}  // namespace

void X11EventReader::SelectDeviceChanges() {
    if (!m_conn.HasTouch()) {
        return;
    }
    // Devices unplugged, disabled or changed in the middle of a touch never send
    // its end.
    unsigned char bits[XIMaskLen(XI_LASTEVENT)] = {};
    XISetMask(bits, XI_HierarchyChanged);
    XISetMask(bits, XI_DeviceChanged);
    XIEventMask mask{XIAllDevices, static_cast<int>(sizeof bits), bits};
    XISelectEvents(m_conn.Dpy(), m_conn.Root(), &mask, 1);
}

void X11EventReader::ForgetTouchesOf(Window window) {
    // X sends nothing more of the touches the window had, not even their ends: user is
    // told so after what was read before, and ends them then.
    m_touch.ForgetWindow(window);
    Push(window, TouchWindowGoneEvent{});
}

void X11EventReader::ReportDeviceGone(int sourceId, Time time) {
    m_touch.ForgetDevice(sourceId);
    m_queue.EndDevice(sourceId, DriverEvent{0, static_cast<DWORD>(time), TouchDeviceGoneEvent{sourceId}});
}

void X11EventReader::OnHierarchyChanged(int, const void* data) {
    const auto* change = static_cast<const XIHierarchyEvent*>(data);
    for (int i = 0; i < change->num_info; ++i) {
        // A device that is detached from its master, or attached to another one, ends
        // its touches without a word: their ends never come, and its next touches
        // begin anew (through whichever master; touch is selected for all of them).
        if (change->info[i].flags & (XISlaveRemoved | XIDeviceDisabled | XISlaveDetached | XISlaveAttached)) {
            ReportDeviceGone(change->info[i].deviceid, change->time);
        }
    }
}

void X11EventReader::OnDeviceChanged(int, const void* data) {
    const auto* change = static_cast<const XIDeviceChangedEvent*>(data);
    if (change->reason != XIDeviceChange) {
        return;  // a master switching between its slaves ends no touch
    }
    bool touch = false;
    for (int i = 0; i < change->num_classes; ++i) {
        touch |=
            change->classes != nullptr && change->classes[i] != nullptr && change->classes[i]->type == XITouchClass;
    }
    if (!touch) {
        ReportDeviceGone(change->sourceid, change->time);
    }
}

void X11EventReader::OnTouch(int, const void* data) {
    const auto* xi = static_cast<const XIDeviceEvent*>(data);
    // Translated even for a window that is gone, so the sequence's state stays right.
    const auto contact = m_touch.Translate(*xi, m_conn.PointerGrab() != 0);
    if (!contact || Find(xi->event) == nullptr) {
        return;
    }
    m_queue.AddTouch(xi->time, MonotonicMs(), *contact);
}

void X11EventReader::OnXiPointer(int evtype, const void* data) {
    const XIDeviceEvent& xi = *static_cast<const XIDeviceEvent*>(data);
    if (Find(xi.event) == nullptr) {
        return;
    }
    // Pointer events that X makes from a touch are dropped: the touch itself arrives
    // as touch records, and user alone decides what it means for the window under it.
    // X flags the wheel clicks it makes from a mouse's smooth scrolling the same way;
    // those are the only wheel a program sees, so they stay.
    const bool button = evtype == XI_ButtonPress || evtype == XI_ButtonRelease;
    const bool wheel = button && xi.detail >= 4;
    if ((xi.flags & XIPointerEmulated) != 0 && !wheel) {
        return;
    }
    unsigned state = static_cast<unsigned>(xi.mods.effective);
    for (int b = 1; b <= 3; ++b) {
        if (b < xi.buttons.mask_len * 8 && XIMaskIsSet(xi.buttons.mask, b)) {
            state |= Button1Mask << (b - 1);
        }
    }
    const DriverPointer at{{FloorToLong(xi.event_x), FloorToLong(xi.event_y)},
                           {FloorToLong(xi.root_x), FloorToLong(xi.root_y)},
                           Modifiers(state)};
    if (evtype == XI_Motion) {
        Push(xi.event, MotionEvent{at});
    } else if (button && xi.detail >= 0) {
        PushButton(xi.event, at, static_cast<unsigned>(xi.detail), evtype == XI_ButtonPress);
    }
}

}  // namespace winapi::x11
