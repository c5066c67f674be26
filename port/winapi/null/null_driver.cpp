// The null driver's table: windows in memory, a virtual clock, queued events.
//
// It behaves as a well-mannered window manager would, at once: a move or resize is
// granted and reported back (Configure), iconify and maximise are granted and reported
// (MapState), activation requests raise the window and give it the focus without
// reporting anything (user already knows).
#include "gdi/surface.h"
#include "null/null_state.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace winapi::null {

State& VirtualDisplay() {
    static State s;
    return s;
}

WindowInfo* Find(DriverWindow id) {
    for (WindowInfo& w : VirtualDisplay().windows) {
        if (w.id == id) {
            return &w;
        }
    }
    return nullptr;
}

void Push(DriverEvent ev) {
    ev.time = static_cast<DWORD>(VirtualDisplay().now);
    VirtualDisplay().ready.push_back(std::move(ev));
}

void RunDueActions() {
    State& s = VirtualDisplay();
    while (!s.actions.empty() && s.actions.front().at <= s.now) {
        Action a = std::move(s.actions.front());
        s.actions.erase(s.actions.begin());
        if (a.run) {
            a.run();
        }
    }
}

void Raise(DriverWindow id) {
    auto& ws = VirtualDisplay().windows;
    auto it = std::find_if(ws.begin(), ws.end(), [id](const WindowInfo& w) { return w.id == id; });
    if (it == ws.end()) {
        return;
    }
    WindowInfo w = std::move(*it);
    ws.erase(it);
    // Popups stay above ordinary windows.
    if (w.params.popup) {
        ws.push_back(std::move(w));
        return;
    }
    auto pos = std::find_if(ws.begin(), ws.end(), [](const WindowInfo& x) { return x.params.popup; });
    ws.insert(pos, std::move(w));
}

void PushConfigure(const WindowInfo& w) { Push({w.id, 0, ConfigureEvent{w.x, w.y, w.width, w.height}}); }

namespace {

void PushMapState(DriverWindow id, DriverMapState state) { Push({id, 0, MapStateEvent{state}}); }

SIZE DrvScreenSize() { return SIZE{VirtualDisplay().screenWidth, VirtualDisplay().screenHeight}; }
int DrvDpi() { return VirtualDisplay().dpi; }
std::uint64_t DrvNow() { return VirtualDisplay().now; }

DriverWindow DrvCreateWindow(const DriverWindowParams& params) {
    WindowInfo w;
    w.id = VirtualDisplay().nextId++;
    w.params = params;
    w.x = params.x;
    w.y = params.y;
    w.width = std::max(1, params.width);
    w.height = std::max(1, params.height);
    w.title = params.title;
    VirtualDisplay().windows.push_back(std::move(w));
    Raise(VirtualDisplay().windows.back().id);
    return VirtualDisplay().nextId - 1;
}

void DrvDestroyWindow(DriverWindow id) {
    auto& ws = VirtualDisplay().windows;
    ws.erase(std::remove_if(ws.begin(), ws.end(), [id](const WindowInfo& w) { return w.id == id; }), ws.end());
    if (VirtualDisplay().focus == id) {
        VirtualDisplay().focus = 0;
    }
    auto& r = VirtualDisplay().restore;
    r.erase(std::remove_if(r.begin(), r.end(), [id](const State::Saved& x) { return x.id == id; }), r.end());
    // Events for a window that is gone are dropped, as the X server would stop sending.
    auto& q = VirtualDisplay().ready;
    q.erase(std::remove_if(q.begin(), q.end(), [id](DriverEvent& e) { return ForgetDriverWindowIn(e, id); }), q.end());
    // As on the X server, a touch whose window is gone sends nothing more, not even
    // its end, and the driver says so after what it reported before (user ends those
    // contacts then). It stays down on its device, which decides whether the device's
    // next touch emulates the pointer, until it lifts.
    for (State::TouchContact& c : VirtualDisplay().touches) {
        if (c.window == id) {
            c.window = 0;
        }
    }
    Push({id, 0, TouchWindowGoneEvent{}});
}

void DrvSetTitle(DriverWindow id, const char* utf8) {
    if (WindowInfo* w = Find(id)) {
        w->title = utf8 != nullptr ? utf8 : "";
    }
}

void DrvSetIcon(DriverWindow id, const DriverIconImage* images, std::size_t count) {
    if (WindowInfo* w = Find(id)) {
        w->icons.assign(images, images + count);
    }
}

// The window is no longer viewable: as on the X server, it loses the keyboard focus and
// the grab it held ends.
void NoLongerViewable(WindowInfo& w) {
    if (VirtualDisplay().focus == w.id) {
        VirtualDisplay().focus = 0;
    }
    if (w.grabbed) {
        w.grabbed = false;
        VirtualDisplay().pressWindow = 0;
    }
}

void DrvShow(DriverWindow id, bool visible) {
    WindowInfo* w = Find(id);
    if (w == nullptr || w->visible == visible) {
        return;
    }
    w->visible = visible;
    if (visible) {
        Raise(id);
        PushMapState(id, w->iconic      ? DriverMapState::Iconic
                         : w->maximized ? DriverMapState::Maximized
                                        : DriverMapState::Normal);
    } else {
        NoLongerViewable(*w);
        PushMapState(id, DriverMapState::Hidden);
    }
}

void DrvIconify(DriverWindow id) {
    WindowInfo* w = Find(id);
    if (w == nullptr || w->iconic) {
        return;
    }
    w->iconic = true;
    NoLongerViewable(*w);
    PushMapState(id, DriverMapState::Iconic);
}

void DrvMaximize(DriverWindow id) {
    WindowInfo* w = Find(id);
    if (w == nullptr || w->maximized) {
        return;
    }
    VirtualDisplay().restore.push_back(State::Saved{id, w->x, w->y, w->width, w->height});
    w->maximized = true;
    w->iconic = false;
    w->x = 0;
    w->y = 0;
    w->width = VirtualDisplay().screenWidth;
    w->height = VirtualDisplay().screenHeight;
    PushConfigure(*w);
    PushMapState(id, DriverMapState::Maximized);
}

void DrvRestore(DriverWindow id) {
    WindowInfo* w = Find(id);
    if (w == nullptr) {
        return;
    }
    if (w->iconic) {
        w->iconic = false;
        PushMapState(id, w->maximized ? DriverMapState::Maximized : DriverMapState::Normal);
        return;
    }
    if (!w->maximized) {
        return;
    }
    w->maximized = false;
    auto& r = VirtualDisplay().restore;
    auto it = std::find_if(r.begin(), r.end(), [id](const State::Saved& x) { return x.id == id; });
    if (it != r.end()) {
        w->x = it->x;
        w->y = it->y;
        w->width = it->width;
        w->height = it->height;
        r.erase(it);
    }
    PushConfigure(*w);
    PushMapState(id, DriverMapState::Normal);
}

void DrvActivate(DriverWindow id) {
    WindowInfo* w = Find(id);
    if (w == nullptr || w->params.popup) {
        return;
    }
    VirtualDisplay().focus = id;
    Raise(id);
}

void DrvMoveResize(DriverWindow id, int x, int y, int width, int height) {
    WindowInfo* w = Find(id);
    if (w == nullptr) {
        return;
    }
    w->x = x;
    w->y = y;
    w->width = std::max(1, width);
    w->height = std::max(1, height);
    PushConfigure(*w);
}

void DrvBeginMoveResize(DriverWindow id, DriverMoveResize, POINT, int) {
    if (WindowInfo* w = Find(id)) {
        ++w->moveResizeRequests;
    }
}

void DrvSetCursor(DriverWindow id, DriverCursor cursor) {
    if (WindowInfo* w = Find(id)) {
        w->cursor = cursor;
    }
}

void DrvSetGrab(DriverWindow id, bool grab) {
    WindowInfo* w = Find(id);
    // As XGrabPointer, a grab for a window that is not viewable is refused.
    if (w == nullptr || w->grabbed == grab || (grab && (!w->visible || w->iconic))) {
        return;
    }
    // The display has one grab: a window that takes it takes it from any other, as
    // XGrabPointer does for another window of the same client. Taking or ending it
    // also ends the implicit grab of a button held down, so that the window the
    // button was pressed in no longer gets the pointer.
    if (grab) {
        for (WindowInfo& other : VirtualDisplay().windows) {
            other.grabbed = false;
        }
    }
    w->grabbed = grab;
    VirtualDisplay().pressWindow = 0;
}

void DrvPresent(DriverWindow id, const Surface& surface, const RECT* rects, std::size_t count) {
    WindowInfo* w = Find(id);
    if (w == nullptr) {
        return;
    }
    ++VirtualDisplay().presents;
    const int sw = surface.Width();
    const int sh = surface.Height();
    if (w->pixelWidth != sw || w->pixelHeight != sh) {
        // A new size: keep what overlaps, as the X server keeps a window's contents.
        std::vector<std::uint32_t> fresh(static_cast<std::size_t>(sw) * sh, 0x00FFFFFF);
        for (int y = 0; y < std::min(sh, w->pixelHeight); ++y) {
            for (int x = 0; x < std::min(sw, w->pixelWidth); ++x) {
                fresh[static_cast<std::size_t>(y) * sw + x] =
                    w->pixels[static_cast<std::size_t>(y) * w->pixelWidth + x];
            }
        }
        w->pixels = std::move(fresh);
        w->pixelWidth = sw;
        w->pixelHeight = sh;
    }
    const auto* src = reinterpret_cast<const std::uint8_t*>(surface.Pixels());
    const int stride = surface.StrideBytes();
    for (std::size_t i = 0; i < count; ++i) {
        const int l = std::max(0, static_cast<int>(rects[i].left));
        const int t = std::max(0, static_cast<int>(rects[i].top));
        const int r = std::min(sw, static_cast<int>(rects[i].right));
        const int b = std::min(sh, static_cast<int>(rects[i].bottom));
        for (int y = t; y < b; ++y) {
            const auto* row = reinterpret_cast<const std::uint32_t*>(src + static_cast<std::ptrdiff_t>(y) * stride);
            std::copy(row + l, row + std::max(l, r), w->pixels.begin() + static_cast<std::ptrdiff_t>(y) * sw + l);
        }
    }
}

// Runs the idle actions that are due; returns whether any ran.
bool RunIdleActions() {
    State& s = VirtualDisplay();
    bool ran = false;
    while (!s.idleActions.empty() && s.idleActions.front().at <= s.now && s.ready.empty()) {
        Action a = std::move(s.idleActions.front());
        s.idleActions.erase(s.idleActions.begin());
        if (a.run) {
            a.run();
        }
        RunDueActions();
        ran = true;
    }
    return ran;
}

bool DrvWaitEvents(DWORD timeoutMs) {
    State& s = VirtualDisplay();
    RunDueActions();
    if (!s.ready.empty()) {
        return true;
    }
    // User only waits when it has nothing to do: the moment for idle actions. One that
    // ran may have given user work that is no event of ours (a posted message, a window
    // to paint, a menu to end), so user looks at its queue again before time moves on,
    // and before a wait for ever counts as starved.
    if (RunIdleActions() || !s.ready.empty()) {
        return !s.ready.empty();
    }
    if (timeoutMs == 0) {
        return false;
    }
    if (s.actions.empty() && s.idleActions.empty() && timeoutMs == INFINITE) {
        if (s.starved) {
            s.starved();
        } else {
            std::fprintf(stderr, "null driver: the program waits for input that can never come\n");
            std::exit(3);
        }
        RunDueActions();
        return !s.ready.empty();
    }
    std::uint64_t until = timeoutMs == INFINITE ? UINT64_MAX : s.now + timeoutMs;
    if (!s.actions.empty()) {
        until = std::min(until, s.actions.front().at);
    }
    if (!s.idleActions.empty()) {
        until = std::min(until, s.idleActions.front().at);
    }
    s.now = std::max(s.now, until);
    RunDueActions();
    return !s.ready.empty();
}

bool DrvNextEvent(DriverEvent& event) {
    RunDueActions();
    if (VirtualDisplay().ready.empty()) {
        return false;
    }
    event = std::move(VirtualDisplay().ready.front());
    VirtualDisplay().ready.pop_front();
    return true;
}

// The virtual screen draws no frames.
RECT DrvFrameExtents(DriverWindow) { return RECT{}; }

const Driver kDriver = {
    .name = "null",
    .screenSize = DrvScreenSize,
    .dpi = DrvDpi,
    .now = DrvNow,
    .createWindow = DrvCreateWindow,
    .destroyWindow = DrvDestroyWindow,
    .setTitle = DrvSetTitle,
    .setIcon = DrvSetIcon,
    .show = DrvShow,
    .iconify = DrvIconify,
    .maximize = DrvMaximize,
    .restore = DrvRestore,
    .activate = DrvActivate,
    .moveResize = DrvMoveResize,
    .beginMoveResize = DrvBeginMoveResize,
    .setCursor = DrvSetCursor,
    .setGrab = DrvSetGrab,
    .present = DrvPresent,
    .waitEvents = DrvWaitEvents,
    .nextEvent = DrvNextEvent,
    .frameExtents = DrvFrameExtents,
};

}  // namespace

const Driver* NullDriver() { return &kDriver; }

void Reset(int screenWidth, int screenHeight, int dpi) {
    State& s = VirtualDisplay();
    s = State{};
    s.screenWidth = std::max(1, screenWidth);
    s.screenHeight = std::max(1, screenHeight);
    s.dpi = dpi;
}

std::uint64_t Now() { return VirtualDisplay().now; }

void Schedule(std::uint64_t atMs, std::function<void()> action) {
    State& s = VirtualDisplay();
    Action a{std::max(atMs, s.now), s.nextOrder++, std::move(action)};
    auto pos = std::upper_bound(s.actions.begin(), s.actions.end(), a, [](const Action& x, const Action& y) {
        return x.at < y.at || (x.at == y.at && x.order < y.order);
    });
    s.actions.insert(pos, std::move(a));
}

void ScheduleWhenIdle(std::uint64_t atMs, std::function<void()> action) {
    State& s = VirtualDisplay();
    Action a{std::max(atMs, s.now), s.nextOrder++, std::move(action)};
    auto pos = std::upper_bound(s.idleActions.begin(), s.idleActions.end(), a, [](const Action& x, const Action& y) {
        return x.at < y.at || (x.at == y.at && x.order < y.order);
    });
    s.idleActions.insert(pos, std::move(a));
}

bool HasScheduled() { return !VirtualDisplay().actions.empty() || !VirtualDisplay().idleActions.empty(); }

void SetStarvedHandler(std::function<void()> handler) { VirtualDisplay().starved = std::move(handler); }

}  // namespace winapi::null
