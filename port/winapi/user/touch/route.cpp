// Touch routing: the table of live contacts and the rules of route.h.
#include "user/touch/route.h"

#include "user/menu/popup_menu.h"
#include "user/touch/input.h"
#include "user/window/impl.h"

#include <algorithm>
#include <cstdint>
#include <utility>

namespace winapi {
namespace {

enum class Delivery {
    Dropped,  // the contact reaches nobody (its window refused it, or is gone)
    Touch,    // WM_TOUCH to a registered window
    Mouse,    // the primary contact as left-button mouse input
};

struct Contact {
    HANDLE source = nullptr;  // the device: IDs are unique per device
    DWORD id = 0;
    HWND window = nullptr;
    HWND reported = nullptr;  // the top-level window the driver reports it for
    Delivery delivery = Delivery::Dropped;
    bool drivesMouse = false;  // holds the emulated left button
    std::uint64_t order = 0;   // landing order: the earliest decides where new ones go
    POINT root{};              // where it was last reported, for a button it must let go
    DWORD time = 0;
};

// A contact that ended before its lift came (its window was destroyed under it): its
// later records are dropped until its lift, or until the same ID lands anew.
struct EndedContact {
    HANDLE source = nullptr;
    DWORD id = 0;
    HWND reported = nullptr;
};

struct RouteState {
    std::vector<Contact> contacts;    // at most kMaxTouchContacts
    std::vector<EndedContact> ended;  // at most kMaxTouchContacts, oldest first
    std::uint64_t nextOrder = 0;
};

RouteState& R() {
    static RouteState r;
    return r;
}

Contact* Find(const TOUCHINPUT& record) {
    for (Contact& c : R().contacts) {
        if (c.id == record.dwID && c.source == record.hSource) {
            return &c;
        }
    }
    return nullptr;
}

bool IsEnded(const TOUCHINPUT& record) {
    const auto& e = R().ended;
    return std::any_of(e.begin(), e.end(),
                       [&](const EndedContact& c) { return c.id == record.dwID && c.source == record.hSource; });
}

void ForgetEnded(const TOUCHINPUT& record) {
    std::erase_if(R().ended, [&](const EndedContact& c) { return c.id == record.dwID && c.source == record.hSource; });
}

// Ends a contact now, everywhere: the emulated button it holds goes up (nobody gets the
// release, as on Windows when the window that had the mouse goes away), its entry goes,
// and what the driver still reports of it is dropped until its lift. A driver reports
// nothing more for a top-level window that is gone, so the marks for one go with it
// (ForgetWindowForTouch); they are bounded besides, the oldest going first.
void EndNow(std::vector<Contact>::iterator it) {
    auto& r = R();
    const Contact c = *it;
    r.contacts.erase(it);
    if (r.ended.size() >= kMaxTouchContacts) {
        r.ended.erase(r.ended.begin());
    }
    r.ended.push_back(EndedContact{c.source, c.id, c.reported});
    if (c.drivesMouse) {
        PointerFromTouch(DriverEventType::ButtonUp, c.root, c.time, nullptr);
    }
}

// Root pixels of a record (hundredths of a pixel, truncated as the program does).
POINT RootOf(const TOUCHINPUT& record) { return POINT{record.x / 100, record.y / 100}; }

// Whether a window may take a contact that lands now: alive, shown, and neither it nor
// its top-level window disabled.
bool TakesNewContacts(HWND hwnd) {
    Window* w = FindWindowObject(hwnd, false);
    if (w == nullptr || w->destroying || !IsReallyVisible(w)) {
        return false;
    }
    for (Window* p = w; p != nullptr; p = p->parent) {
        if (p->style & WS_DISABLED) {
            return false;
        }
    }
    return true;
}

bool Contains(const Window* top, POINT root) {
    RECT r{};
    GetWindowRect(top->handle, &r);
    return PtInRect(&r, root) != FALSE;
}

// The top-level window a landing contact is hit-tested in: the one the display gave
// it to, when the point is inside it (the display knows the stacking of every
// program's windows); otherwise our topmost shown window under the point.
Window* LandingTopLevel(Window* reported, POINT root) {
    if (reported != nullptr && Contains(reported, root)) {
        return reported;
    }
    for (Window* t : TopLevelWindows()) {
        if (IsReallyVisible(t) && !(t->style & WS_MINIMIZE) && Contains(t, root)) {
            return t;
        }
    }
    return reported;
}

bool MouseTaken() {
    const auto& cs = R().contacts;
    return std::any_of(cs.begin(), cs.end(), [](const Contact& c) { return c.drivesMouse; });
}

// How `window` takes a contact that lands on it with `record`.
Delivery DeliveryFor(HWND window, const TOUCHINPUT& record) {
    if (IsTouchWindow(window, nullptr)) {
        return Delivery::Touch;
    }
    if ((record.dwFlags & TOUCHEVENTF_PRIMARY) && !MouseTaken()) {
        return Delivery::Mouse;
    }
    return Delivery::Dropped;
}

// The window of the earliest contact that is down, if it still takes new contacts.
HWND GreedyTarget() {
    const Contact* earliest = nullptr;
    for (const Contact& c : R().contacts) {
        if (c.window == nullptr || c.delivery == Delivery::Dropped) {
            continue;
        }
        if (earliest == nullptr || c.order < earliest->order) {
            earliest = &c;
        }
    }
    return earliest != nullptr && TakesNewContacts(earliest->window) ? earliest->window : nullptr;
}

HWND HitTarget(Window* reported, POINT root) {
    Window* top = LandingTopLevel(reported, root);
    if (top == nullptr || (top->style & WS_DISABLED) || !IsReallyVisible(top)) {
        return nullptr;
    }
    const POINT origin = ClientOriginOnScreen(top);
    const WindowRef hit = HitTestWindow(top, POINT{root.x - origin.x, root.y - origin.y}, root);
    return hit != nullptr && !hit->destroyed ? hit->handle : nullptr;
}

// A contact we have not seen lands: choose its window and how it gets the contact.
Contact Land(Window* reported, const TOUCHINPUT& record) {
    Contact c;
    c.source = record.hSource;
    c.id = record.dwID;
    c.order = R().nextOrder++;
    c.reported = reported != nullptr ? reported->handle : nullptr;
    HWND target = GreedyTarget();
    if (target == nullptr) {
        HWND popup = TrackedPopupWindow();
        target = popup != nullptr ? popup : HitTarget(reported, RootOf(record));
    }
    if (target != nullptr) {
        c.window = target;
        c.delivery = DeliveryFor(target, record);
        c.drivesMouse = c.delivery == Delivery::Mouse;
    }
    return c;
}

struct WindowBatch {
    HWND window;
    std::vector<TOUCHINPUT> records;
};

void AddToBatch(std::vector<WindowBatch>& batches, HWND window, const TOUCHINPUT& record) {
    for (WindowBatch& b : batches) {
        if (b.window == window) {
            b.records.push_back(record);
            return;
        }
    }
    batches.push_back(WindowBatch{window, {record}});
}

void Mouse(const Contact& c, DriverEventType type, const TOUCHINPUT& record) {
    Window* w = FindWindowObject(c.window, false);
    PointerFromTouch(type, RootOf(record), record.dwTime, w);
}

}  // namespace

void RouteTouchFrame(std::vector<TOUCHINPUT> records, const std::vector<Window*>& tops) {
    // Window procedures run on the way (mouse input, hit tests): the reported windows
    // are kept alive until the frame is routed.
    std::vector<WindowRef> keepTops;
    for (Window* top : tops) {
        keepTops.push_back(top != nullptr ? RefWindow(top->handle) : nullptr);
    }
    std::vector<WindowBatch> batches;
    for (std::size_t i = 0; i < records.size(); ++i) {
        const TOUCHINPUT& record = records[i];
        Window* reported = i < keepTops.size() ? keepTops[i].get() : nullptr;
        const bool up = (record.dwFlags & TOUCHEVENTF_UP) != 0;
        Contact* c = Find(record);
        bool landed = false;
        if (c == nullptr) {
            if (IsEnded(record)) {
                // Only a new landing of the same ID brings a contact that ended back.
                if (!(record.dwFlags & TOUCHEVENTF_DOWN) || up) {
                    if (up) {
                        ForgetEnded(record);
                    }
                    continue;
                }
                ForgetEnded(record);
            }
            // A lift of a contact we never saw land (or have already let go) has nowhere
            // to go; a contact beyond the table's bound gets nothing.
            if (up || R().contacts.size() >= kMaxTouchContacts) {
                continue;
            }
            R().contacts.push_back(Land(reported, record));
            c = &R().contacts.back();
            landed = true;
        }
        c->root = RootOf(record);
        c->time = record.dwTime;
        if (c->window != nullptr && !IsWindow(c->window)) {
            // Destruction ends a window's contacts (ForgetWindowForTouch); this is the
            // same for a window that went without telling.
            EndNow(R().contacts.begin() + (c - R().contacts.data()));
            continue;
        }
        if (c->window != nullptr) {
            if (c->delivery == Delivery::Touch) {
                AddToBatch(batches, c->window, record);
            } else if (c->delivery == Delivery::Mouse) {
                // Sending the mouse input runs window procedures, which may change the
                // table (even end this contact): copy what is needed first.
                const Contact copy = *c;
                Mouse(copy,
                      landed ? DriverEventType::ButtonDown
                      : up   ? DriverEventType::ButtonUp
                             : DriverEventType::Motion,
                      record);
                c = Find(record);
            }
        }
        if (up && c != nullptr) {
            auto& cs = R().contacts;
            cs.erase(cs.begin() + (c - cs.data()));
        }
    }
    for (WindowBatch& b : batches) {
        DeliverTouchBatch(b.window, std::move(b.records));
    }
}

void ForgetWindowForTouch(HWND window) noexcept {
    auto& cs = R().contacts;
    for (auto it = cs.begin(); it != cs.end();) {
        if (it->window != window) {
            ++it;
            continue;
        }
        EndNow(it);
        it = cs.begin();  // the button's release may have changed the table
    }
    std::erase_if(R().ended, [window](const EndedContact& e) { return e.reported == window; });
}

std::size_t LiveTouchContactCount() noexcept { return R().contacts.size(); }

std::size_t EndedTouchContactCount() noexcept { return R().ended.size(); }

}  // namespace winapi
