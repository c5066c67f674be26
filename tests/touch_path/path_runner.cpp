#include "path_runner.h"

#include <afxwin.h>

// The driver's headers go first: they name X's Window inside namespace winapi, where the
// user library's headers declare a Window of their own.
#include "x11/touch_translate.h"
#include "x11/x11_connection.h"
#include "x11/x11_driver.h"
#include "x11/x11_event_reader.h"
#include "x11/xlib.h"
#include "xi_test_events.h"

#include "mirel_dlg.h"
#include "resource.h"
#include "user/menu/popup_menu.h"
#include "user/touch/input.h"
#include "user/touch/route.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <sstream>
#include <string_view>
#include <vector>

namespace touchpath {
namespace {

constexpr UINT kStart = WM_APP + 91;
constexpr int kClientX = 100;
constexpr int kClientY = 80;
constexpr int kClientW = 640;
constexpr int kClientH = 400;
constexpr int kSecondMaster = 20;  // the "second pointer" a panel may be attached to
constexpr Time kFirstTime = 1000;
constexpr Time kReportGap = 5;  // further apart than one report's spread

// ---- the model of the server: devices and their touches ----------------------------

struct Touch {
    int serial = 0;         // index into Model::touches
    std::uint32_t tid = 0;  // the server's touch ID
    Window window = 0;      // where the server sends its events; 0: nowhere
    double x = 0;
    double y = 0;
    bool emulating = false;
    // Its window is gone: the server sends nothing more of it, though the finger is
    // still on the panel (so the device's next touch does not emulate the pointer).
    bool lost = false;
};

struct TouchInfo {
    int device = 0;
    bool delivered = false;  // the server sends it to one of our windows
    bool grabbed = false;    // a pointer grab took it: the reader ignores its touch events
    // Whether it must be primary: no finger was on any panel when it landed (Must), or
    // one was on our windows (MustNot). When the only fingers down were elsewhere (X
    // tells us nothing of them) or on a window that has gone since (ended for the
    // program, still on the panel), either role is right.
    enum class Primary { Must, MustNot, Either } primary = Primary::Either;
    bool onButton = false;  // it landed on the clear button
};

struct Device {
    int id = 0;
    int master = 2;  // 0: floating
    bool enabled = true;
    bool present = true;
    std::array<std::optional<Touch>, 3> fingers;
    std::deque<Touch> owed;  // pending ends whose TouchEnd is still to come
    std::uint32_t nextTid = 0;
};

struct FedEvent {
    int device = 0;
    Time time = 0;
    int touch = -1;  // serial, -1 for a stray end
    bool up = false;
};

// One broken invariant, thrown from wherever it is seen and caught by the step loop.
struct Broken {
    std::string kind;
    std::string detail;
};

[[noreturn]] void Fail(const std::string& kind, const std::string& detail) { throw Broken{kind, detail}; }

std::string Hex(HANDLE h) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%lx", static_cast<unsigned long>(reinterpret_cast<std::uintptr_t>(h)));
    return buf;
}

// Closes a dialog as Escape does: its cancel command, which the framework's dialog ends
// its own modal loop for.
void CloseBox(HWND dialog) { ::SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0); }

// ---- the dialog, with the checks of what reaches it ---------------------------------

class Runner;

class CPathDlg : public CMirelDlg {
public:
    Runner* m_runner = nullptr;
    TouchState& Touch() { return m_touch; }
    CButton& ClearButton() { return m_btnClear; }

    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

protected:
    BOOL OnInitDialog() override {
        const BOOL result = CMirelDlg::OnInitDialog();
        PostMessage(kStart);
        return result;
    }
};

// A contact as the main window has seen it.
struct SeenContact {
    int touch = -1;
    bool primary = false;
    std::optional<COLORREF> colour;
    bool colourWasFallback = false;  // black while not primary: all ten colours were taken
};

class Runner {
public:
    Runner(const Ops& ops, CPathDlg& dlg) : m_ops(ops), m_dlg(dlg) {
        for (int i = 0; i < 3; ++i) {
            m_devices[static_cast<std::size_t>(i)].id = 11 + i;
            m_devices[static_cast<std::size_t>(i)].nextTid = 1 + 100u * static_cast<std::uint32_t>(i);
        }
    }

    Outcome& Result() { return m_outcome; }
    void Start();
    void Tick();
    void OnTouchRecords(const std::vector<TOUCHINPUT>& records, std::size_t dotsBefore);
    void OnClear();
    void AfterClear() { m_dotSeqs.clear(); }
    // After the dialog has gone: every table must be empty.
    void CheckAfterDialog();

private:
    Display* Dpy() { return winapi::x11::DriverConnection().Dpy(); }
    winapi::x11::X11EventReader& Reader() { return winapi::x11::DriverEventReader(); }
    Device& Dev(int d) { return m_devices[static_cast<std::size_t>(d)]; }

    bool Drained();
    void Step(const Op& op);
    void LiftEverything();
    void CheckStep();
    void CheckQuiet(bool dialogAlive);
    // Whether a contact is down on one of our windows; or, `anywhere`, a finger is on a
    // panel at all, wherever it is (the primary contact is the system's). With `lost`,
    // fingers whose window has gone count too.
    bool AnyDown(bool anywhere = false, bool lost = false) const;
    std::set<Window> LiveWindows();
    void LoseTouchesOfGoneWindows();
    void LoseTouches(Device& d);
    POINT Resolve(const Op& op);
    Window WindowAt(POINT root, const Device& d);
    int Feed(int evtype, Device& d, Touch& t, int extraFlags, bool up);
    void Hierarchy(Device& d, int flags);
    void EndReport();
    void UseInReport(int serial);
    HWND AboutBox();

    const Ops& m_ops;
    CPathDlg& m_dlg;
    Outcome m_outcome;
    std::size_t m_next = 0;
    bool m_inTick = false;
    // MIREL_TOUCH_PATH_TRACE: each step on stderr as it is taken.
    const bool m_trace = std::getenv("MIREL_TOUCH_PATH_TRACE") != nullptr;
    // An About box or menu was asked for in this step and is not open yet: one at a time,
    // as a user can open only one.
    bool m_boxPosted = false;
    int m_finalStage = 0;  // after the last step: lift every finger, close the boxes, check
    bool m_done = false;
    std::array<Device, 3> m_devices;
    std::vector<TouchInfo> m_touches;
    std::vector<FedEvent> m_events;
    Time m_time = kFirstTime;
    bool m_fedThisReport = false;
    int m_reportDevice = 0;  // the device the report being fed is of
    std::set<int> m_inReport;
    std::uint32_t m_strayTid = 0x40000000u;
    // What the main window has seen.
    std::map<std::pair<HANDLE, DWORD>, SeenContact> m_seen;     // contacts down there
    std::map<int, std::uint64_t> m_lastSeq;                     // per device: the last record's event
    std::map<std::pair<int, Time>, std::size_t> m_reportBatch;  // report -> the WM_TOUCH that had it
    std::size_t m_touchMessages = 0;
    std::deque<int> m_dotSeqs;  // the event of each dot of the trail, -1 when unknown
};

Runner* g_runner = nullptr;

void CALLBACK TickProc(HWND, UINT, UINT_PTR, DWORD) {
    if (g_runner != nullptr) {
        g_runner->Tick();
    }
}

LRESULT CPathDlg::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == kStart) {
        m_runner->Start();
        return 0;
    }
    if (message == WM_TOUCH) {
        std::vector<TOUCHINPUT> records(LOWORD(wParam));
        if (!records.empty() && !::GetTouchInputInfo(reinterpret_cast<HTOUCHINPUT>(lParam), LOWORD(wParam),
                                                     records.data(), sizeof(TOUCHINPUT))) {
            records.clear();
        }
        const std::size_t before = m_touch.m_trail.size();
        const LRESULT r = CMirelDlg::WindowProc(message, wParam, lParam);
        try {
            m_runner->OnTouchRecords(records, before);
        } catch (const Broken& b) {
            if (m_runner->Result().ok) {
                m_runner->Result() = Outcome{false, b.kind, b.detail, -1, {}};
            }
        }
        return r;
    }
    if (message == WM_COMMAND && LOWORD(wParam) == BTN_CLEAR && HIWORD(wParam) == BN_CLICKED) {
        try {
            m_runner->OnClear();
        } catch (const Broken& b) {
            if (m_runner->Result().ok) {
                m_runner->Result() = Outcome{false, b.kind, b.detail, -1, {}};
            }
        }
        const LRESULT r = CMirelDlg::WindowProc(message, wParam, lParam);
        m_runner->AfterClear();
        return r;
    }
    return CMirelDlg::WindowProc(message, wParam, lParam);
}

void Runner::Start() {
    RECT window{};
    RECT client{};
    ::GetWindowRect(m_dlg.m_hWnd, &window);
    ::GetClientRect(m_dlg.m_hWnd, &client);
    const int extraW = (window.right - window.left) - client.right;
    const int extraH = (window.bottom - window.top) - client.bottom;
    POINT origin{0, 0};
    ::ClientToScreen(m_dlg.m_hWnd, &origin);
    ::SetWindowPos(m_dlg.m_hWnd, nullptr, kClientX - (origin.x - window.left), kClientY - (origin.y - window.top),
                   kClientW + extraW, kClientH + extraH, SWP_NOZORDER | SWP_NOACTIVATE);
    if (!winapi::x11::DriverConnection().HasTouch()) {
        m_outcome.skip = "the X server has no XInput 2.2";
        m_done = true;
        m_dlg.EndDialog(IDCANCEL);
        return;
    }
    ::SetTimer(nullptr, 0, 1, &TickProc);
}

bool Runner::Drained() { return Reader().QueuedEvents() == 0 && winapi::HeldTouchRecordCount() == 0; }

void Runner::Tick() {
    if (m_inTick || m_done) {
        return;
    }
    m_inTick = true;
    // Wait until everything fed so far has gone all the way to the windows.
    if (!Drained()) {
        m_inTick = false;
        return;
    }
    try {
        if (!m_outcome.ok) {
            throw Broken{m_outcome.kind, m_outcome.detail};
        }
        LoseTouchesOfGoneWindows();
        CheckStep();
        // What the last step posted has been handled: the box or menu is open now.
        m_boxPosted = false;
        if (m_next < m_ops.size()) {
            // Every step up to the next pump goes in at once, with no message handled
            // in between.
            if (m_trace) {
                std::fprintf(stderr, "tick: about %p shown %d, main enabled %d, popup %p, grab %lx\n",
                             static_cast<void*>(AboutBox()), AboutBox() ? ::IsWindowVisible(AboutBox()) : 0,
                             ::IsWindowEnabled(m_dlg.m_hWnd), static_cast<void*>(winapi::TrackedPopupWindow()),
                             static_cast<unsigned long>(winapi::x11::DriverConnection().PointerGrab()));
            }
            while (m_next < m_ops.size()) {
                const Op& op = m_ops[m_next++];
                if (m_trace) {
                    std::fprintf(stderr, "step %zu: %s\n", m_next - 1, Format(Ops{op}).c_str());
                }
                Step(op);
                if (op.kind == OpKind::Pump) {
                    break;
                }
            }
        } else if (m_finalStage == 0) {
            LiftEverything();
            m_finalStage = 1;
        } else if (m_finalStage == 1) {
            // Once the lifts are through, the boxes close, one a step.
            if (HWND about = AboutBox()) {
                CloseBox(about);
            } else if (winapi::TrackedPopupWindow() != nullptr) {
                ::EndMenu();
            } else {
                m_finalStage = 2;
            }
        } else {
            CheckQuiet(true);
            m_done = true;
            m_dlg.EndDialog(IDCANCEL);
        }
    } catch (const Broken& b) {
        m_outcome = Outcome{false, b.kind, b.detail, static_cast<int>(m_next) - 1, {}};
        m_done = true;
        // The boxes in front go first, then the dialog.
        if (HWND about = AboutBox()) {
            CloseBox(about);
        }
        ::EndMenu();
        m_dlg.EndDialog(IDCANCEL);
    }
    m_inTick = false;
}

HWND Runner::AboutBox() {
    struct Find {
        HWND owner;
        HWND found;
    } find{m_dlg.m_hWnd, nullptr};
    ::EnumWindows(
        [](HWND h, LPARAM p) -> BOOL {
            auto* f = reinterpret_cast<Find*>(p);
            // The About box is the one dialog besides the main window (it has no owner
            // when the program has no main window of the framework's, as here).
            WCHAR name[16] = {};
            ::GetClassNameW(h, name, 16);
            if (h != f->owner && std::u16string_view(name) == u"#32770") {
                f->found = h;
                return FALSE;
            }
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&find));
    return find.found;
}

std::set<Window> Runner::LiveWindows() {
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

void Runner::LoseTouchesOfGoneWindows() {
    // X sends nothing more of a touch whose window is gone, not even its end.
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

void Runner::LoseTouches(Device& d) {
    for (auto& f : d.fingers) {
        f.reset();
    }
    d.owed.clear();
}

bool Runner::AnyDown(bool anywhere, bool lost) const {
    for (const Device& d : m_devices) {
        for (const auto& f : d.fingers) {
            if (f && (lost || !f->lost) && (anywhere || f->window != 0)) {
                return true;
            }
        }
    }
    return false;
}

POINT Runner::Resolve(const Op& op) {
    RECT main{};
    ::GetWindowRect(m_dlg.m_hWnd, &main);
    const auto within = [&](const RECT& r) {
        const int w = std::max<LONG>(1, r.right - r.left);
        const int h = std::max<LONG>(1, r.bottom - r.top);
        return POINT{r.left + static_cast<LONG>(static_cast<long long>(w) * (op.x % 1000) / 1000),
                     r.top + static_cast<LONG>(static_cast<long long>(h) * (op.y % 1000) / 1000)};
    };
    switch (op.target) {
    case 'B': {
        RECT b{};
        ::GetWindowRect(m_dlg.ClearButton().m_hWnd, &b);
        return POINT{(b.left + b.right) / 2 + op.x % 7 - 3, (b.top + b.bottom) / 2 + op.y % 7 - 3};
    }
    case 'A':
        if (HWND about = AboutBox()) {
            RECT r{};
            ::GetWindowRect(about, &r);
            return within(r);
        }
        return within(main);
    case 'P':
        if (HWND popup = winapi::TrackedPopupWindow()) {
            RECT r{};
            ::GetWindowRect(popup, &r);
            return within(r);
        }
        return within(main);
    case 'O': return POINT{1500 + op.x % 300, 800 + op.y % 200};
    default: {
        POINT p{op.x % kClientW, op.y % kClientH};
        ::ClientToScreen(m_dlg.m_hWnd, &p);
        return p;
    }
    }
}

// The window the server sends a touch at `root` of device `d` to: the top-level window
// there, when it has selected touch events for the device.
Window Runner::WindowAt(POINT root, const Device& d) {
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

void Runner::EndReport() {
    if (m_fedThisReport) {
        m_time += kReportGap;
        m_fedThisReport = false;
        m_inReport.clear();
    }
}

void Runner::UseInReport(int serial) {
    // A contact comes once a report: a second event of it is the device's next report.
    if (m_inReport.count(serial) != 0) {
        EndReport();
    }
    m_inReport.insert(serial);
}

// Feeds one touch event of `t` to the reader, at the touch's position with the event's
// number in the hundredths, so that a record names the event it came from. Returns the
// event's number.
int Runner::Feed(int evtype, Device& d, Touch& t, int extraFlags, bool up) {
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
    m_events.push_back(FedEvent{static_cast<int>(&d - m_devices.data()), m_time, t.serial, up});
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

void Runner::Hierarchy(Device& d, int flags) {
    EndReport();
    x11_test::HierarchyChange h(d.id, flags, m_time);
    h.info.attachment = d.master;
    h.info.use = d.master != 0 ? XISlavePointer : XIFloatingSlave;
    h.info.enabled = d.enabled ? True : False;
    Reader().OnXiEvent(XI_HierarchyChanged, &h.event);
    m_time += kReportGap;
}

void Runner::Step(const Op& op) {
    Device& d = Dev(op.device);
    auto& slot = d.fingers[static_cast<std::size_t>(op.finger)];
    switch (op.kind) {
    case OpKind::Down:
        if (slot) {
            Op move = op;
            move.kind = OpKind::Move;
            Step(move);
            return;
        } else {
            const POINT at = Resolve(op);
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
            RECT b{};
            ::GetWindowRect(m_dlg.ClearButton().m_hWnd, &b);
            info.onButton = PtInRect(&b, at) != FALSE;
            m_touches.push_back(info);
            slot = t;
            Feed(XI_TouchBegin, d, *slot, 0, false);
        }
        return;
    case OpKind::Move:
        if (slot) {
            const POINT at = Resolve(op);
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
            XITouchOwnershipEvent e{};
            e.type = GenericEvent;
            e.evtype = XI_TouchOwnership;
            e.time = m_time;
            e.deviceid = d.master != 0 ? d.master : d.id;
            e.sourceid = d.id;
            e.touchid = slot->tid;
            e.root = DefaultRootWindow(Dpy());
            e.event = slot->window;
            Reader().OnXiEvent(XI_TouchOwnership, &e);
        }
        return;
    case OpKind::Stray: {
        Touch t;
        t.serial = -1;
        t.tid = m_strayTid++;
        POINT p{kClientW / 2, kClientH / 2};
        ::ClientToScreen(m_dlg.m_hWnd, &p);
        t.x = p.x;
        t.y = p.y;
        t.window = WindowAt(p, d);
        if (t.window != 0) {
            Feed(XI_TouchEnd, d, t, 0, true);
        }
        return;
    }
    case OpKind::Dup:
        if (slot && !slot->lost) {
            Feed(XI_TouchBegin, d, *slot, 0, false);
        }
        return;
    case OpKind::Report: EndReport(); return;
    case OpKind::Pump: EndReport(); return;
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
    case OpKind::About:
        if (!m_boxPosted && AboutBox() == nullptr && winapi::TrackedPopupWindow() == nullptr) {
            m_dlg.PostMessage(WM_SYSCOMMAND, CMD_ABOUT, 0);
            m_boxPosted = true;
        }
        return;
    case OpKind::EndAbout:
        if (m_trace) {
            std::fprintf(stderr, "  about box %p\n", static_cast<void*>(AboutBox()));
        }
        if (HWND about = AboutBox()) {
            CloseBox(about);
        }
        return;
    case OpKind::Menu:
        if (!m_boxPosted && AboutBox() == nullptr && winapi::TrackedPopupWindow() == nullptr) {
            POINT p{kClientW / 2, kClientH / 2};
            ::ClientToScreen(m_dlg.m_hWnd, &p);
            m_dlg.PostMessage(WM_SYSCOMMAND, SC_MOUSEMENU, MAKELPARAM(p.x, p.y));
            m_boxPosted = true;
        }
        return;
    case OpKind::EndMenu: ::EndMenu(); return;
    }
}

void Runner::LiftEverything() {
    // Every finger still down lifts and every owed end comes.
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

void Runner::CheckStep() {
    // The colour of every contact down on the main window is the one it had.
    for (const auto& [key, c] : m_seen) {
        if (c.primary || !c.colour || c.colourWasFallback) {
            continue;
        }
        const auto it = m_dlg.Touch().m_contactColours.find(key.second);
        if (it == m_dlg.Touch().m_contactColours.end() || it->second != *c.colour) {
            Fail("3: a contact's colour changed while it was down",
                 "contact " + std::to_string(key.second) + " lost its colour entry");
        }
    }
    if (!AnyDown()) {
        CheckQuiet(true);
    }
}

void Runner::CheckQuiet(bool dialogAlive) {
    // Every contact has lifted (or is gone with its window): nothing may be left.
    // Which tables are not empty names the failure (the counts are its detail).
    std::string which;
    std::ostringstream left;
    const auto note = [&](const char* name, std::size_t count) {
        if (count == 0) {
            return;
        }
        which += std::string(" ") + name;
        left << name << ' ' << count << ' ';
    };
    if (dialogAlive && !m_seen.empty()) {
        Fail("1: a contact delivered to the window got no release",
             "contact " + std::to_string(m_seen.begin()->first.second) + " of source " +
                 Hex(m_seen.begin()->first.first) + " is still down in the main window");
    }
    if (dialogAlive) {
        note("colours", m_dlg.Touch().m_contactColours.size());
    }
    note("routing", winapi::LiveTouchContactCount());
    note("ended", winapi::EndedTouchContactCount());
    note("translator", Reader().LiveTouchContacts());
    note("handles", winapi::OpenTouchHandleCount());
    note("held", winapi::HeldTouchRecordCount());
    note("left-button-down", (::GetAsyncKeyState(VK_LBUTTON) & 0x8000) != 0 ? 1 : 0);
    if (!which.empty()) {
        Fail("3: state left over after every contact lifted:" + which, left.str());
    }
}

void Runner::OnTouchRecords(const std::vector<TOUCHINPUT>& records, std::size_t dotsBefore) {
    const std::size_t message = m_touchMessages++;
    if (m_trace) {
        std::fprintf(stderr, "  WM_TOUCH:");
        for (const TOUCHINPUT& r : records) {
            std::fprintf(stderr, " %s/%lu%s%s", Hex(r.hSource).c_str(), static_cast<unsigned long>(r.dwID),
                         (r.dwFlags & TOUCHEVENTF_UP)     ? "U"
                         : (r.dwFlags & TOUCHEVENTF_DOWN) ? "D"
                                                          : "M",
                         (r.dwFlags & TOUCHEVENTF_PRIMARY) ? "P" : "");
        }
        std::fprintf(stderr, "\n");
    }
    std::vector<int> dotSeqs;
    std::vector<std::pair<HANDLE, DWORD>> dotContacts;
    for (const TOUCHINPUT& r : records) {
        const auto key = std::make_pair(r.hSource, r.dwID);
        const bool up = (r.dwFlags & TOUCHEVENTF_UP) != 0;
        const bool primary = (r.dwFlags & TOUCHEVENTF_PRIMARY) != 0;
        // The event the record came from, when it is one that was fed.
        const int seq = static_cast<int>((r.y % 100 + 100) % 100) * 100 + static_cast<int>((r.x % 100 + 100) % 100);
        const FedEvent* ev = nullptr;
        int device = -1;
        for (int i = 0; i < 3; ++i) {
            if (winapi::TouchSourceHandle(Dev(i).id) == r.hSource) {
                device = i;
            }
        }
        if (seq < static_cast<int>(m_events.size()) && m_events[static_cast<std::size_t>(seq)].device == device &&
            m_events[static_cast<std::size_t>(seq)].time == static_cast<Time>(r.dwTime)) {
            ev = &m_events[static_cast<std::size_t>(seq)];
        }
        if (ev != nullptr) {
            // Report order, and one report in one message.
            auto last = m_lastSeq.find(device);
            if (last != m_lastSeq.end() && static_cast<std::uint64_t>(seq) <= last->second) {
                Fail("4: records of a device reached the window out of report order",
                     "event " + std::to_string(seq) + " after event " + std::to_string(last->second));
            }
            m_lastSeq[device] = static_cast<std::uint64_t>(seq);
            const auto report = std::make_pair(device, ev->time);
            const auto batch = m_reportBatch.find(report);
            if (batch != m_reportBatch.end() && batch->second != message) {
                Fail("4: one report reached the window as more than one WM_TOUCH",
                     "device " + std::to_string(device) + " report at time " + std::to_string(ev->time));
            }
            m_reportBatch[report] = message;
            if (ev->touch >= 0 && m_touches[static_cast<std::size_t>(ev->touch)].grabbed) {
                Fail("1: a touch the pointer grab took also reached the window as touch",
                     "event " + std::to_string(seq));
            }
        }
        auto seen = m_seen.find(key);
        if (seen == m_seen.end()) {
            if (up) {
                Fail("1: a release reached the window without a landing",
                     "contact " + std::to_string(r.dwID) + (ev ? " (event " + std::to_string(seq) + ")" : ""));
            }
            SeenContact c;
            c.touch = ev != nullptr ? ev->touch : -1;
            c.primary = primary;
            if (c.touch >= 0) {
                const TouchInfo& t = m_touches[static_cast<std::size_t>(c.touch)];
                if (primary && t.primary == TouchInfo::Primary::MustNot) {
                    Fail("2: a contact became primary while other contacts were down",
                         "contact " + std::to_string(r.dwID) + " of device " + std::to_string(t.device));
                }
                if (!primary && t.primary == TouchInfo::Primary::Must) {
                    Fail("2: the first contact to land while none was down is not primary",
                         "contact " + std::to_string(r.dwID) + " of device " + std::to_string(t.device));
                }
            }
            for (const auto& [k, other] : m_seen) {
                if (primary && other.primary) {
                    Fail("2: two contacts are primary at once",
                         "contacts " + std::to_string(k.second) + " and " + std::to_string(r.dwID));
                }
            }
            seen = m_seen.emplace(key, c).first;
        } else if (seen->second.primary != primary) {
            Fail("2: a contact's primary role changed while it was down",
                 "contact " + std::to_string(r.dwID) + (primary ? " became primary" : " stopped being primary"));
        }
        if (up) {
            m_seen.erase(seen);
        } else {
            dotSeqs.push_back(ev != nullptr ? seq : -1);
            dotContacts.push_back(key);
        }
    }
    const Trail& trail = m_dlg.Touch().m_trail;
    if (trail.size() != dotsBefore + dotSeqs.size()) {
        Fail("test: the trail did not grow by one dot per position record",
             std::to_string(trail.size() - dotsBefore) + " dots for " + std::to_string(dotSeqs.size()) + " records");
    }
    for (std::size_t i = 0; i < dotSeqs.size(); ++i) {
        m_dotSeqs.push_back(dotSeqs[i]);
        const COLORREF colour = trail[dotsBefore + i].colour;
        const auto it = m_seen.find(dotContacts[i]);
        if (it == m_seen.end()) {
            continue;
        }
        SeenContact& c = it->second;
        const bool fallback =
            !c.primary && colour == 0 && m_dlg.Touch().m_contactColours.count(dotContacts[i].second) == 0;
        if (c.colour && *c.colour != colour && !c.colourWasFallback) {
            Fail("3: a contact's colour changed while it was down", "contact " + std::to_string(dotContacts[i].second) +
                                                                        " from " + std::to_string(*c.colour) + " to " +
                                                                        std::to_string(colour));
        }
        c.colour = colour;
        c.colourWasFallback = fallback;
    }
}

void Runner::OnClear() {
    // The tap's lift is the last fed lift of a touch that landed on the button, at the
    // time of the button-up the click came from.
    const DWORD tapTime = static_cast<DWORD>(::GetMessageTime());
    int tap = -1;
    for (int i = static_cast<int>(m_events.size()) - 1; i >= 0; --i) {
        const FedEvent& e = m_events[static_cast<std::size_t>(i)];
        if (e.up && e.touch >= 0 && static_cast<DWORD>(e.time) == tapTime &&
            m_touches[static_cast<std::size_t>(e.touch)].onButton) {
            tap = i;
            break;
        }
    }
    if (tap < 0) {
        return;
    }
    for (const int seq : m_dotSeqs) {
        if (seq > tap) {
            Fail("4: a clear removed a dot of a touch reported after the tap",
                 "the dot of event " + std::to_string(seq) + ", the tap's lift is event " + std::to_string(tap));
        }
    }
}

void Runner::CheckAfterDialog() {
    if (!m_outcome.ok || !m_outcome.skip.empty()) {
        return;
    }
    // What the dialog's going sent is handled, then nothing may be left.
    for (int i = 0; i < 200 && !Drained(); ++i) {
        MSG msg;
        while (::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            ::TranslateMessage(&msg);
            ::DispatchMessageW(&msg);
        }
        (void)winapi::CurrentDriver()->waitEvents(5);
    }
    try {
        CheckQuiet(false);
    } catch (const Broken& b) {
        m_outcome = Outcome{false, b.kind, b.detail + " (after the dialog closed)", static_cast<int>(m_ops.size()), {}};
    }
}

// The windows of the sequence before go away once the server notices that its client has
// gone; until then they may still be on top where this one's touches land. The test's
// own server has no other clients.
void WaitForAnEmptyScreen(const std::string& display) {
    Display* dpy = XOpenDisplay(display.c_str());
    if (dpy == nullptr) {
        return;
    }
    for (int i = 0; i < 2000; ++i) {
        Window root = 0;
        Window parent = 0;
        Window* children = nullptr;
        unsigned count = 0;
        if (!XQueryTree(dpy, DefaultRootWindow(dpy), &root, &parent, &children, &count)) {
            break;
        }
        if (children != nullptr) {
            XFree(children);
        }
        if (count == 0) {
            break;
        }
        usleep(1000);
    }
    XCloseDisplay(dpy);
}

Outcome RunHere(const std::string& display, const Ops& ops) {
    WaitForAnEmptyScreen(display);
    if (!winapi::x11::OpenDriver(display.c_str())) {
        return Outcome{false, "test: cannot open the display", display, -1, {}};
    }
    winapi::SetDriver(&winapi::x11::X11Driver());
    Outcome outcome;
    {
        CPathDlg dialog;
        // The main dialog is the program's main window, as the application makes it, so
        // that the About box is modal to it.
        std::optional<CWinApp> ownApp;
        CWinApp* app = AfxGetApp();
        if (app == nullptr) {
            app = &ownApp.emplace();
        }
        app->m_pMainWnd = &dialog;
        Runner runner(ops, dialog);
        dialog.m_runner = &runner;
        g_runner = &runner;
        dialog.DoModal();
        runner.CheckAfterDialog();
        g_runner = nullptr;
        outcome = runner.Result();
    }
    return outcome;
}

// What goes through the pipe: ok, step, skip, kind and detail, one a line.
std::string Encode(const Outcome& o) {
    std::string detail = o.detail;
    for (char& c : detail) {
        if (c == '\n') {
            c = ' ';
        }
    }
    return std::string(o.ok ? "1" : "0") + "\n" + std::to_string(o.step) + "\n" + o.skip + "\n" + o.kind + "\n" +
           detail + "\n";
}

Outcome Decode(const std::string& text) {
    std::istringstream in(text);
    Outcome o;
    std::string ok;
    std::string step;
    std::getline(in, ok);
    std::getline(in, step);
    std::getline(in, o.skip);
    std::getline(in, o.kind);
    std::getline(in, o.detail);
    o.ok = ok == "1";
    o.step = step.empty() ? -1 : std::atoi(step.c_str());
    return o;
}

}  // namespace

Outcome RunInChild(const std::string& display, const Ops& ops) {
    int fds[2];
    if (pipe(fds) != 0) {
        return Outcome{false, "test: no pipe", "", -1, {}};
    }
    std::fflush(nullptr);
    const pid_t pid = fork();
    if (pid < 0) {
        close(fds[0]);
        close(fds[1]);
        return Outcome{false, "test: fork failed", "", -1, {}};
    }
    if (pid == 0) {
        close(fds[0]);
        // A sequence that hangs ends as a failure of its own.
        alarm(20);
        const std::string text = Encode(RunHere(display, ops));
        const char* p = text.data();
        std::size_t left = text.size();
        while (left > 0) {
            const ssize_t n = write(fds[1], p, left);
            if (n <= 0) {
                break;
            }
            p += n;
            left -= static_cast<std::size_t>(n);
        }
        // No exit handlers: the parent's (its X server's stop among them) are not ours.
        _exit(0);
    }
    close(fds[1]);
    std::string text;
    char buf[4096];
    for (;;) {
        const ssize_t n = read(fds[0], buf, sizeof buf);
        if (n <= 0) {
            break;
        }
        text.append(buf, static_cast<std::size_t>(n));
    }
    close(fds[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    if (WIFSIGNALED(status)) {
        const int sig = WTERMSIG(status);
        return Outcome{
            false, sig == SIGALRM ? "crash: the sequence hung" : "crash: signal " + std::to_string(sig), "", -1, {}};
    }
    if (text.empty()) {
        return Outcome{false, "crash: the child said nothing", "", -1, {}};
    }
    return Decode(text);
}

}  // namespace touchpath
