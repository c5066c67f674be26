// Touch routing: the table of live contacts and the rules of route.h.
#include "user/touch/route.h"

#include "user/internal.h"
#include "user/menu/popup_menu.h"
#include "user/pointer_input.h"
#include "user/touch/input.h"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <utility>

namespace winapi {
namespace {

enum class Delivery {
    Dropped,  // the contact reaches nobody (its window refused it, is gone, or a grab holds it)
    Touch,    // WM_TOUCH to a registered window
    Mouse,    // the primary contact as left-button mouse input
};

struct Contact {
    int device = 0;  // the driver's names: touch IDs are unique per device
    std::uint32_t touchId = 0;
    HANDLE source = nullptr;  // Windows' names
    DWORD id = 0;
    bool primary = false;
    bool grabbed = false;  // a grab holds it: down, but nobody's
    HWND window = nullptr;
    DriverWindow reported = 0;  // the driver window the driver reports it for
    Delivery delivery = Delivery::Dropped;
    bool drivesMouse = false;  // holds the emulated left button
    std::uint64_t order = 0;   // landing order: the earliest decides where new ones go
    LONG x = 0;                // where it was last reported, hundredths of a root pixel
    LONG y = 0;
    DWORD time = 0;
};

// A contact that ended before its lift came (its window was destroyed under it): its
// later records are dropped until its lift, or until the same touch lands anew.
struct EndedContact {
    int device = 0;
    std::uint32_t touchId = 0;
    DriverWindow reported = 0;
    bool primary = false;  // the finger is still down, and keeps its role if it comes back
};

struct WindowBatch {
    HWND window;
    std::vector<TOUCHINPUT> records;
};

struct RouteState {
    std::vector<Contact> contacts;    // at most kMaxTouchContacts
    std::vector<EndedContact> ended;  // at most kMaxTouchContacts, oldest first
    std::uint64_t nextOrder = 0;
    // The WM_TOUCH batches of the report being routed. Window procedures run on the way
    // (mouse input, hit tests) and may destroy windows, whose made-up lifts join these
    // batches, so that every window still gets one message per report, in order.
    std::vector<WindowBatch> batches;
    int depth = 0;
};

RouteState& TouchRouting() {
    static RouteState r;
    return r;
}

Contact* Find(int device, std::uint32_t touchId) {
    for (Contact& c : TouchRouting().contacts) {
        if (c.touchId == touchId && c.device == device) {
            return &c;
        }
    }
    return nullptr;
}

bool SameTouch(const EndedContact& e, const DriverContact& c) { return e.touchId == c.touchId && e.device == c.device; }

const EndedContact* FindEnded(const DriverContact& c) {
    const auto& e = TouchRouting().ended;
    const auto it = std::find_if(e.begin(), e.end(), [&](const EndedContact& x) { return SameTouch(x, c); });
    return it != e.end() ? &*it : nullptr;
}

void ForgetEnded(const DriverContact& c) {
    std::erase_if(TouchRouting().ended, [&](const EndedContact& x) { return SameTouch(x, c); });
}

// Keeps the driver's touch ID when no contact down has it, so that the numbers match
// what the display's own tools show; two devices may use the same touch ID at once, then
// the later contact takes the next free value (unsigned wrap-around is intended).
DWORD AllocateId(std::uint32_t wanted) {
    DWORD id = wanted;
    const auto& cs = TouchRouting().contacts;
    while (std::any_of(cs.begin(), cs.end(), [id](const Contact& c) { return c.id == id; })) {
        ++id;
    }
    return id;
}

// Root pixels of a position (hundredths of a pixel, truncated as the program does).
POINT RootOf(const Contact& c) { return POINT{c.x / 100, c.y / 100}; }

TOUCHINPUT RecordOf(const Contact& c, DWORD flags) {
    TOUCHINPUT r{};
    r.x = c.x;
    r.y = c.y;
    r.hSource = c.source;
    r.dwID = c.id;
    r.dwFlags = flags | (c.primary ? TOUCHEVENTF_PRIMARY : 0);
    r.dwTime = c.time;
    return r;
}

void AddToBatch(HWND window, const TOUCHINPUT& record) {
    for (WindowBatch& b : TouchRouting().batches) {
        if (b.window == window) {
            b.records.push_back(record);
            return;
        }
    }
    TouchRouting().batches.push_back(WindowBatch{window, {record}});
}

// Posts the batches once the outermost routing is done.
void FlushBatches() {
    if (TouchRouting().depth > 0) {
        return;
    }
    std::vector<WindowBatch> batches = std::move(TouchRouting().batches);
    TouchRouting().batches.clear();
    for (WindowBatch& b : batches) {
        DeliverTouchBatch(b.window, std::move(b.records));
    }
}

// Holds the batches of everything routed while it lives (see RouteState::batches); the
// outermost one posts them with Flush.
struct RoutingScope {
    RoutingScope() { ++TouchRouting().depth; }
    ~RoutingScope() { --TouchRouting().depth; }
    RoutingScope(const RoutingScope&) = delete;
    RoutingScope& operator=(const RoutingScope&) = delete;
};

// What `c`'s window gets of one step of it: `flags` of a record, or the mouse input of
// `mouse`. Sending mouse input runs window procedures, which may change the table (even
// end this contact), so `c` is a copy.
void Deliver(const Contact c, DWORD flags, LeftButtonStep mouse) {
    if (c.window == nullptr) {
        return;
    }
    if (c.delivery == Delivery::Touch) {
        AddToBatch(c.window, RecordOf(c, flags));
    } else if (c.delivery == Delivery::Mouse) {
        EmulateLeftButton(mouse, RootOf(c), c.time, FindWindowObject(c.window, false));
    }
}

// Ends a contact now, everywhere: the emulated button it holds goes up (nobody gets the
// release, as on Windows when the window that had the mouse goes away), its entry goes,
// and what the driver still reports of it is dropped until its lift. A driver reports
// nothing more for a top-level window that is gone, so the marks for one go when it says
// so (EndTouchWindow); they are bounded besides, the oldest going first.
void EndNow(std::vector<Contact>::iterator it) {
    auto& r = TouchRouting();
    const Contact c = *it;
    r.contacts.erase(it);
    if (r.ended.size() >= kMaxTouchContacts) {
        r.ended.erase(r.ended.begin());
    }
    r.ended.push_back(EndedContact{c.device, c.touchId, c.reported, c.primary});
    if (c.drivesMouse) {
        EmulateLeftButton(LeftButtonStep::Release, RootOf(c), c.time, nullptr);
    }
}

// Lifts a contact whose end the display will never send: at its last known position, at
// `time`, in the window that has it, if that window is not going away itself.
void LiftNow(std::vector<Contact>::iterator it, DWORD time) {
    Contact c = *it;
    c.time = time;
    TouchRouting().contacts.erase(it);
    const Window* w = FindWindowObject(c.window, false);
    if (w != nullptr && !w->destroying) {
        Deliver(c, TOUCHEVENTF_UP, LeftButtonStep::Release);
    } else if (c.drivesMouse) {
        EmulateLeftButton(LeftButtonStep::Release, RootOf(c), c.time, nullptr);
    }
}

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
    const auto& cs = TouchRouting().contacts;
    return std::any_of(cs.begin(), cs.end(), [](const Contact& c) { return c.drivesMouse; });
}

// How `window` takes a contact that lands on it.
Delivery DeliveryFor(HWND window, bool primary) {
    if (IsTouchWindow(window, nullptr)) {
        return Delivery::Touch;
    }
    if (primary && !MouseTaken()) {
        return Delivery::Mouse;
    }
    return Delivery::Dropped;
}

// The window of the earliest contact that is down, if it still takes new contacts.
HWND GreedyTarget() {
    const Contact* earliest = nullptr;
    for (const Contact& c : TouchRouting().contacts) {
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

// A touch we have not seen lands: its names, its role, its window and how it gets it
// (none when a grab holds it or the window it was reported for is gone). `role`: the
// role it already has, when it is a finger that was down all along.
Contact Land(Window* reported, const DriverContact& raw, std::optional<bool> role) {
    Contact c;
    c.device = raw.device;
    c.touchId = raw.touchId;
    c.source = TouchSourceHandle(raw.device);
    c.id = AllocateId(raw.touchId);
    // The one primary contact of the system: only while no touch is down, and only
    // one the display makes pointer input of (the display does that for the first
    // touch of each device, so a second panel's finger that lands while the first
    // panel's fingers are on another program's windows is not primary).
    // A contact that ended with its window is still a finger on the panel until its
    // lift comes, and holds the role back as well.
    c.primary = role.value_or(raw.emulatesPointer && TouchRouting().contacts.empty() && TouchRouting().ended.empty());
    c.grabbed = raw.grabbed;
    c.order = TouchRouting().nextOrder++;
    c.reported = raw.window;
    c.x = raw.x;
    c.y = raw.y;
    c.time = raw.time;
    if (c.grabbed || reported == nullptr) {
        return c;
    }
    HWND target = GreedyTarget();
    if (target == nullptr) {
        HWND popup = TrackedPopupWindow();
        target = popup != nullptr ? popup : HitTarget(reported, RootOf(c));
    }
    if (target != nullptr) {
        c.window = target;
        c.delivery = DeliveryFor(target, c.primary);
        c.drivesMouse = c.delivery == Delivery::Mouse;
    }
    return c;
}

std::vector<Contact>::iterator At(Contact* c) {
    return TouchRouting().contacts.begin() + (c - TouchRouting().contacts.data());
}

// One contact of a report.
void RouteContact(const DriverContact& raw, Window* reported) {
    Contact* c = Find(raw.device, raw.touchId);
    bool landed = false;
    if (c == nullptr) {
        std::optional<bool> role;
        if (const EndedContact* ended = FindEnded(raw)) {
            // Only a new begin of the same touch brings a contact that ended back. Its
            // lift has not come, so it is the same finger, restated: it keeps its role.
            if (raw.phase != DriverTouchPhase::Begin) {
                if (raw.phase == DriverTouchPhase::End) {
                    ForgetEnded(raw);
                }
                return;
            }
            role = ended->primary;
            ForgetEnded(raw);
        }
        // A lift of a contact we never saw land (or have already let go) has nowhere to
        // go; a contact beyond the table's bound gets nothing. A touch first seen moving
        // (it landed before its window asked for touch) lands now. One reported for a
        // window that is gone since reaches nobody, but it is a finger on the panel all
        // the same, down until its lift or until the driver says that nothing more comes
        // of that window's touches.
        if (raw.phase == DriverTouchPhase::End || TouchRouting().contacts.size() >= kMaxTouchContacts) {
            return;
        }
        TouchRouting().contacts.push_back(Land(reported, raw, role));
        c = &TouchRouting().contacts.back();
        landed = true;
    } else if (raw.grabbed && !c->grabbed) {
        // A grab took the touch from us: it lifts here, where it was, and stays down for
        // the system (no new contact is primary) until it really lifts.
        const Contact before = *c;
        c->grabbed = true;
        c->window = nullptr;
        c->delivery = Delivery::Dropped;
        c->drivesMouse = false;
        Deliver(before, TOUCHEVENTF_UP, LeftButtonStep::Release);
        c = Find(raw.device, raw.touchId);
        if (c == nullptr) {
            return;
        }
    }
    const bool up = raw.phase == DriverTouchPhase::End;
    if (!up) {
        c->x = raw.x;
        c->y = raw.y;
    }
    c->time = raw.time;
    if (c->window != nullptr && !IsWindow(c->window)) {
        // Destruction ends a window's contacts (ForgetWindowForTouch); this is the same
        // for a window that went without telling.
        EndNow(At(c));
        return;
    }
    // A second Begin of a touch that is down is one more position of it.
    const DWORD flags = landed ? TOUCHEVENTF_DOWN | TOUCHEVENTF_INRANGE
                        : up   ? TOUCHEVENTF_UP
                               : TOUCHEVENTF_MOVE | TOUCHEVENTF_INRANGE;
    const LeftButtonStep mouse = landed ? LeftButtonStep::Press : up ? LeftButtonStep::Release : LeftButtonStep::Move;
    Deliver(*c, flags, mouse);
    if (up) {
        if (Contact* still = Find(raw.device, raw.touchId)) {
            TouchRouting().contacts.erase(At(still));
        }
    }
}

// Lifts every contact that `pick` chooses, in landing order (see LiftNow).
template <typename Pick>
void LiftWhere(Pick pick, DWORD time) {
    for (;;) {
        auto& cs = TouchRouting().contacts;
        auto first = cs.end();
        for (auto it = cs.begin(); it != cs.end(); ++it) {
            if (pick(*it) && (first == cs.end() || it->order < first->order)) {
                first = it;
            }
        }
        if (first == cs.end()) {
            return;
        }
        LiftNow(first, time);  // the button's release may change the table: search again
    }
}

// Routes a report's contacts, keeping the reported windows alive while it does.
void RouteReport(const std::vector<DriverContact>& report) {
    const RoutingScope scope;
    // Window procedures run on the way (mouse input, hit tests): the reported windows
    // are kept alive until the report is routed.
    std::vector<WindowRef> tops;
    tops.reserve(report.size());
    for (const DriverContact& raw : report) {
        Window* top = FindTopLevelByDriverWindow(raw.window);
        tops.push_back(top != nullptr ? RefWindow(top->handle) : nullptr);
    }
    for (std::size_t i = 0; i < report.size(); ++i) {
        Window* reported = tops[i].get();
        RouteContact(report[i], reported != nullptr && !reported->destroying ? reported : nullptr);
    }
}

}  // namespace

HANDLE TouchSourceHandle(int device) noexcept {
    // Device IDs are small non-negative numbers; the high tag keeps the handle away from
    // null and from values that look like small integers or other handles.
    const auto tagged =
        (std::uintptr_t{0x7A110000u}) | (static_cast<std::uintptr_t>(static_cast<unsigned>(device)) & 0xFFFFu);
    return reinterpret_cast<HANDLE>(tagged);
}

void RouteTouchReport(const std::vector<DriverContact>& report) {
    RouteReport(report);
    FlushBatches();
}

void EndTouchDevice(int device, DWORD time) {
    {
        const RoutingScope scope;
        LiftWhere([device](const Contact& c) { return c.device == device; }, time);
        std::erase_if(TouchRouting().ended, [device](const EndedContact& e) { return e.device == device; });
    }
    FlushBatches();
}

void ForgetWindowForTouch(HWND window) {
    auto& cs = TouchRouting().contacts;
    for (auto it = cs.begin(); it != cs.end();) {
        if (it->window != window) {
            ++it;
            continue;
        }
        EndNow(it);
        it = cs.begin();  // the button's release may have changed the table
    }
}

void EndTouchWindow(DriverWindow window, DWORD time) {
    {
        const RoutingScope scope;
        LiftWhere([window](const Contact& c) { return c.reported == window; }, time);
        std::erase_if(TouchRouting().ended, [window](const EndedContact& e) { return e.reported == window; });
    }
    FlushBatches();
}

std::size_t LiveTouchContactCount() noexcept { return TouchRouting().contacts.size(); }

std::size_t EndedTouchContactCount() noexcept { return TouchRouting().ended.size(); }

}  // namespace winapi
