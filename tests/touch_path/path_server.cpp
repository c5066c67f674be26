#include "path_server.h"

#include "x11/x11_connection.h"
#include "x11/x11_driver.h"
#include "x11/x11_event_reader.h"
#include "xi_test_events.h"

#include <cmath>

namespace touchpath {
namespace {

constexpr int kSecondMaster = 20;  // the "second pointer" a panel may be attached to
constexpr Time kFirstTime = 1000;
constexpr Time kReportGap = 5;  // further apart than one report's spread

Display* Dpy() { return winapi::x11::DriverConnection().Dpy(); }
winapi::x11::X11EventReader& Reader() { return winapi::x11::DriverEventReader(); }

}  // namespace

ServerModel::ServerModel() : m_time(kFirstTime) {
    for (int i = 0; i < kDevices; ++i) {
        m_devices[static_cast<std::size_t>(i)].id = 11 + i;
        m_devices[static_cast<std::size_t>(i)].nextTid = 1 + 100u * static_cast<std::uint32_t>(i);
    }
}

std::set<Window> ServerModel::LiveWindows() {
    std::set<Window> live;
    Window root = 0;
    Window parent = 0;
    Window* children = nullptr;
    unsigned count = 0;
    if (XQueryTree(Dpy(), DefaultRootWindow(Dpy()), &root, &parent, &children, &count)) {
        live.insert(children, children + count);
        if (children != nullptr) {
            XFree(children);
        }
    }
    return live;
}

void ServerModel::LoseTouchesOfGoneWindows() {
    const std::set<Window> live = LiveWindows();
    for (Device& d : m_devices) {
        for (auto& f : d.fingers) {
            if (f && f->window != 0 && live.count(f->window) == 0) {
                f->lost = true;
            }
        }
        std::erase_if(d.owed, [&](const Touch& t) { return t.window != 0 && live.count(t.window) == 0; });
    }
}

void ServerModel::LoseTouches(Device& d) {
    for (auto& f : d.fingers) {
        f.reset();
    }
    d.owed.clear();
}

bool ServerModel::AnyDown(bool anywhere, bool lost) const {
    for (const Device& d : m_devices) {
        for (const auto& f : d.fingers) {
            if (f && (lost || !f->lost) && (anywhere || f->window != 0)) {
                return true;
            }
        }
    }
    return false;
}

// The window the server sends a touch at `root` of device `d` to: the top-level window
// there, when it has selected touch events for the device.
Window ServerModel::WindowAt(POINT root, const Device& d) {
    if (!d.present || !d.enabled) {
        return 0;
    }
    Display* dpy = Dpy();
    int cx = 0;
    int cy = 0;
    Window child = 0;
    if (!XTranslateCoordinates(dpy, DefaultRootWindow(dpy), DefaultRootWindow(dpy), root.x, root.y, &cx, &cy, &child) ||
        child == 0) {
        return 0;
    }
    int n = 0;
    XIEventMask* masks = XIGetSelectedEvents(dpy, child, &n);
    bool selected = false;
    for (int i = 0; i < n; ++i) {
        const int id = masks[i].deviceid;
        const bool covers =
            id == XIAllDevices || id == d.id || (d.master != 0 && (id == XIAllMasterDevices || id == d.master));
        if (covers && masks[i].mask_len * 8 > XI_TouchBegin && XIMaskIsSet(masks[i].mask, XI_TouchBegin)) {
            selected = true;
        }
    }
    if (masks != nullptr) {
        XFree(masks);
    }
    return selected ? child : 0;
}

void ServerModel::EndReport() {
    if (m_fedThisReport) {
        m_time += kReportGap;
        m_fedThisReport = false;
        m_inReport.clear();
    }
}

void ServerModel::UseInReport(int serial) {
    // A contact comes once a report: a second event of it is the device's next report.
    if (m_inReport.count(serial) != 0) {
        EndReport();
    }
    m_inReport.insert(serial);
}

// Feeds one touch event of `t` to the reader, at the touch's position with the event's
// number in the hundredths, so that a record names the event it came from. Returns the
// event's number.
int ServerModel::Feed(int evtype, Device& d, Touch& t, int extraFlags, bool up) {
    // The server takes a device's report whole (its driver posts the events up to the
    // report's end together), so two panels' events never interleave within a report:
    // another device's event starts the next one.
    const int device = static_cast<int>(&d - m_devices.data());
    if (m_fedThisReport && device != m_reportDevice) {
        EndReport();
    }
    m_reportDevice = device;
    UseInReport(t.serial);
    const int seq = static_cast<int>(m_events.size());
    m_events.push_back(FedEvent{device, m_time, t.serial, up});
    m_fedThisReport = true;
    // A touch the server sends to nobody makes no event; one that a pointer grab took
    // still comes as touch events, which the reader must not count.
    if (t.window == 0 || t.lost) {
        return seq;
    }
    XIDeviceEvent e = x11_test::MakeXiEvent(evtype, static_cast<int>(t.tid), std::floor(t.x) + (seq % 100) / 100.0,
                                            std::floor(t.y) + ((seq / 100) % 100) / 100.0,
                                            extraFlags | (t.emulating ? XITouchEmulatingPointer : 0), d.id, m_time);
    e.deviceid = d.master != 0 ? d.master : d.id;
    e.event = t.window;
    e.event_x = e.root_x;
    e.event_y = e.root_y;
    Reader().OnXiEvent(evtype, &e);
    return seq;
}

void ServerModel::Hierarchy(Device& d, int flags) {
    EndReport();
    x11_test::HierarchyChange h(d.id, flags, m_time);
    h.info.attachment = d.master;
    h.info.use = d.master != 0 ? XISlavePointer : XIFloatingSlave;
    h.info.enabled = d.enabled ? True : False;
    Reader().OnXiEvent(XI_HierarchyChanged, &h.event);
    m_time += kReportGap;
}

// A finger lands where the step aims, and what the program must make of it is noted.
void ServerModel::Land(const Op& op, Screen& screen) {
    Device& d = Dev(op.device);
    const POINT at = screen.Resolve(op);
    Touch t;
    t.serial = static_cast<int>(m_touches.size());
    t.tid = d.nextTid++;
    t.x = at.x;
    t.y = at.y;
    bool deviceHasTouch = false;
    for (const auto& f : d.fingers) {
        deviceHasTouch |= f.has_value();
    }
    // X: the first touch of each device while it has none down emulates the pointer.
    t.emulating = !deviceHasTouch;
    t.window = WindowAt(at, d);
    TouchInfo info;
    info.device = op.device;
    info.delivered = t.window != 0;
    info.grabbed = info.delivered && t.emulating && winapi::x11::DriverConnection().PointerGrab() != 0;
    info.primary = AnyDown(false, false) ? TouchInfo::Primary::MustNot
                   : AnyDown(true, true) ? TouchInfo::Primary::Either
                                         : TouchInfo::Primary::Must;
    const RECT b = screen.ClearButton();
    info.onButton = PtInRect(&b, at) != FALSE;
    m_touches.push_back(info);
    auto& slot = d.fingers[static_cast<std::size_t>(op.finger)];
    slot = t;
    Feed(XI_TouchBegin, d, *slot, 0, false);
}

// A TouchEnd for a touch the device never began.
void ServerModel::Stray(Device& d, Screen& screen) {
    Touch t;
    t.serial = -1;
    t.tid = m_strayTid++;
    const POINT p = screen.ClientCentre();
    t.x = p.x;
    t.y = p.y;
    t.window = WindowAt(p, d);
    if (t.window != 0) {
        Feed(XI_TouchEnd, d, t, 0, true);
    }
}

void ServerModel::Own(const Device& d, const Touch& t) {
    XITouchOwnershipEvent e{};
    e.type = GenericEvent;
    e.evtype = XI_TouchOwnership;
    e.time = m_time;
    e.deviceid = d.master != 0 ? d.master : d.id;
    e.sourceid = d.id;
    e.touchid = t.tid;
    e.root = DefaultRootWindow(Dpy());
    e.event = t.window;
    Reader().OnXiEvent(XI_TouchOwnership, &e);
}

// A panel is disabled, enabled, unplugged, floated or attached: the server says so in a
// hierarchy event, and sends nothing more of the touches that were down.
void ServerModel::ChangeHierarchy(Device& d, const Op& op) {
    switch (op.kind) {
    case OpKind::Disable:
        if (d.present && d.enabled) {
            d.enabled = false;
            LoseTouches(d);
            Hierarchy(d, XIDeviceDisabled);
        }
        return;
    case OpKind::Enable:
        if (!d.present) {
            d.present = true;
            d.enabled = true;
            d.master = 2;
            Hierarchy(d, XISlaveAdded | XIDeviceEnabled);
        } else if (!d.enabled) {
            d.enabled = true;
            Hierarchy(d, XIDeviceEnabled);
        }
        return;
    case OpKind::Remove:
        if (d.present) {
            const int flags = XISlaveRemoved | (d.enabled ? XIDeviceDisabled : 0);
            d.present = false;
            d.enabled = false;
            LoseTouches(d);
            Hierarchy(d, flags);
        }
        return;
    case OpKind::Float:
        if (d.present && d.master != 0) {
            d.master = 0;
            LoseTouches(d);
            Hierarchy(d, XISlaveDetached);
        }
        return;
    case OpKind::Attach: {
        const int master = op.finger == 0 ? 2 : kSecondMaster;
        if (d.present && d.master != master) {
            // The server sends only "attached", and nothing more of the touches down.
            d.master = master;
            LoseTouches(d);
            Hierarchy(d, XISlaveAttached);
        }
        return;
    }
    default: return;
    }
}

void ServerModel::Step(const Op& op, Screen& screen) {
    Device& d = Dev(op.device);
    auto& slot = d.fingers[static_cast<std::size_t>(op.finger)];
    switch (op.kind) {
    case OpKind::Down:
        if (slot) {
            Op move = op;
            move.kind = OpKind::Move;
            Step(move, screen);
        } else {
            Land(op, screen);
        }
        return;
    case OpKind::Move:
        if (slot) {
            const POINT at = screen.Resolve(op);
            slot->x = at.x;
            slot->y = at.y;
            Feed(XI_TouchUpdate, d, *slot, 0, false);
        }
        return;
    case OpKind::Up:
        if (slot) {
            Feed(XI_TouchEnd, d, *slot, 0, true);
            slot.reset();
        }
        return;
    case OpKind::PendEnd:
        if (slot) {
            Feed(XI_TouchUpdate, d, *slot, XITouchPendingEnd, true);
            d.owed.push_back(*slot);
            slot.reset();
        }
        return;
    case OpKind::OwedEnd:
        if (!d.owed.empty()) {
            Touch t = d.owed.front();
            d.owed.pop_front();
            Feed(XI_TouchEnd, d, t, 0, false);
        }
        return;
    case OpKind::Own:
        if (slot && slot->window != 0 && !slot->lost) {
            Own(d, *slot);
        }
        return;
    case OpKind::Stray: Stray(d, screen); return;
    case OpKind::Dup:
        if (slot && !slot->lost) {
            Feed(XI_TouchBegin, d, *slot, 0, false);
        }
        return;
    case OpKind::Report:
    case OpKind::Pump: EndReport(); return;
    case OpKind::Disable:
    case OpKind::Enable:
    case OpKind::Remove:
    case OpKind::Float:
    case OpKind::Attach: ChangeHierarchy(d, op); return;
    case OpKind::About:
    case OpKind::EndAbout:
    case OpKind::Menu:
    case OpKind::EndMenu: return;
    }
}

void ServerModel::LiftEverything() {
    EndReport();
    for (Device& d : m_devices) {
        for (auto& f : d.fingers) {
            if (f) {
                Feed(XI_TouchEnd, d, *f, 0, true);
                f.reset();
            }
        }
        while (!d.owed.empty()) {
            Touch t = d.owed.front();
            d.owed.pop_front();
            Feed(XI_TouchEnd, d, t, 0, false);
        }
    }
    EndReport();
}

}  // namespace touchpath
