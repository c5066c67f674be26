// The null driver's input and inspection functions.
#include "null/null_state.h"

#include <algorithm>

namespace winapi::null {
namespace {

unsigned ButtonBit(int button) {
    switch (button) {
    case 1: return kModLeftButton;
    case 2: return kModMiddleButton;
    case 3: return kModRightButton;
    default: return 0;
    }
}

bool Shows(const WindowInfo& w) { return w.visible && !w.iconic; }

// The window that holds the display's grab of the pointer and keyboard, or 0.
DriverWindow GrabWindow() {
    for (const WindowInfo& w : VirtualDisplay().windows) {
        if (w.grabbed) {
            return w.id;
        }
    }
    return 0;
}

}  // namespace

DriverWindow WindowAt(int x, int y) {
    const auto& ws = VirtualDisplay().windows;
    for (auto it = ws.rbegin(); it != ws.rend(); ++it) {
        if (Shows(*it) && x >= it->x && y >= it->y && x < it->x + it->width && y < it->y + it->height) {
            return it->id;
        }
    }
    return 0;
}

namespace {

// The window a pointer event at (x, y) goes to, as the X server picks it: the one that
// holds the grab, wherever the pointer is; else, with `held`, the one the buttons held
// down were pressed in (the press's implicit grab), while it exists; else the topmost
// window there.
DriverWindow PointerTarget(int x, int y, bool held) {
    if (const DriverWindow grab = GrabWindow(); grab != 0) {
        return grab;
    }
    if (held && Find(VirtualDisplay().pressWindow) != nullptr) {
        return VirtualDisplay().pressWindow;
    }
    return WindowAt(x, y);
}

}  // namespace

void PointerMove(int x, int y) {
    const DriverWindow id = PointerTarget(x, y, VirtualDisplay().buttons != 0);
    WindowInfo* w = Find(id);
    if (w == nullptr) {
        return;
    }
    Push({id, 0, MotionEvent{DriverPointer{{x - w->x, y - w->y}, {x, y}, VirtualDisplay().buttons}}});
}

void PointerButton(int x, int y, int button, bool down) {
    const DriverWindow id = PointerTarget(x, y, !down);
    if (down) {
        PointerMove(x, y);
    }
    WindowInfo* w = Find(id);
    if (w == nullptr) {
        if (!down) {
            VirtualDisplay().buttons &= ~ButtonBit(button);
        }
        return;
    }
    Push({id, 0, ButtonEvent{DriverPointer{{x - w->x, y - w->y}, {x, y}, VirtualDisplay().buttons}, button, down}});
    if (down) {
        VirtualDisplay().buttons |= ButtonBit(button);
        VirtualDisplay().pressWindow = id;
    } else {
        VirtualDisplay().buttons &= ~ButtonBit(button);
        if (VirtualDisplay().buttons == 0) {
            VirtualDisplay().pressWindow = 0;
        }
    }
}

void Key(UINT vk, bool down, unsigned modifiers, std::u16string text) {
    const DriverKey key{vk, 0, modifiers | VirtualDisplay().buttons};
    const DriverWindow grab = GrabWindow();
    const DriverWindow window = grab != 0 ? grab : VirtualDisplay().focus;
    if (down) {
        Push({window, 0, KeyDownEvent{key, false, std::move(text)}});
    } else {
        Push({window, 0, KeyUpEvent{key}});
    }
}

void RequestClose(DriverWindow window) {
    if (Find(window) == nullptr) {
        return;
    }
    Push({window, 0, CloseEvent{}});
}

void WindowManagerMove(DriverWindow window, int x, int y) {
    WindowInfo* w = Find(window);
    if (w == nullptr) {
        return;
    }
    w->x = x;
    w->y = y;
    PushConfigure(*w);
}

void WindowManagerResize(DriverWindow window, int width, int height) {
    WindowInfo* w = Find(window);
    if (w == nullptr) {
        return;
    }
    w->width = std::max(1, width);
    w->height = std::max(1, height);
    PushConfigure(*w);
}

namespace {

// One device's share of a report, as the X server sends it.
void ReportOfDevice(int device, const std::vector<NullContact>& contacts) {
    auto& down = VirtualDisplay().touches;
    TouchReportEvent report;
    for (const NullContact& n : contacts) {
        if (n.device != device) {
            continue;
        }
        auto it = std::find_if(down.begin(), down.end(), [&](const State::TouchContact& c) {
            return c.device == n.device && c.touchId == n.touchId;
        });
        if (it == down.end() && n.phase != DriverTouchPhase::End) {
            // The first touch of a device while none of its own is down emulates the
            // pointer; one that lands on the desktop is down all the same.
            const bool deviceBusy = std::any_of(down.begin(), down.end(),
                                                [&](const State::TouchContact& c) { return c.device == n.device; });
            down.push_back(State::TouchContact{n.device, n.touchId, WindowAt(n.x / 100, n.y / 100), !deviceBusy});
            it = down.end() - 1;
        }
        if (it == down.end()) {
            // The end of a touch that is not down: the server sends it to the window
            // under it, and user drops it.
            const DriverWindow under = WindowAt(n.x / 100, n.y / 100);
            if (under != 0) {
                report.contacts.push_back(DriverContact{n.device, n.touchId, n.phase, n.x, n.y, under, false, false,
                                                        static_cast<DWORD>(VirtualDisplay().now)});
            }
            continue;
        }
        if (it->window != 0) {
            report.contacts.push_back(DriverContact{n.device, n.touchId, n.phase, n.x, n.y, it->window,
                                                    it->emulatesPointer, false,
                                                    static_cast<DWORD>(VirtualDisplay().now)});
        }
        if (n.phase == DriverTouchPhase::End) {
            down.erase(it);
        }
    }
    if (!report.contacts.empty()) {
        const DriverWindow first = report.contacts.front().window;
        Push({first, 0, std::move(report)});
    }
}

}  // namespace

void TouchReport(std::vector<NullContact> contacts) {
    std::vector<int> devices;
    for (const NullContact& n : contacts) {
        if (std::find(devices.begin(), devices.end(), n.device) == devices.end()) {
            devices.push_back(n.device);
        }
    }
    for (const int device : devices) {
        ReportOfDevice(device, contacts);
    }
}

void TouchDeviceGone(int device) {
    std::erase_if(VirtualDisplay().touches, [device](const State::TouchContact& c) { return c.device == device; });
    Push({0, 0, TouchDeviceGoneEvent{device}});
}

void PostEvent(DriverEvent event) { Push(std::move(event)); }

std::vector<WindowInfo> Windows() { return VirtualDisplay().windows; }

std::vector<DriverWindow> WindowIds() {
    std::vector<DriverWindow> ids;
    for (const WindowInfo& w : VirtualDisplay().windows) {
        ids.push_back(w.id);
    }
    return ids;
}

const WindowInfo* FindWindowInfo(DriverWindow window) { return Find(window); }

DriverWindow FocusWindow() { return VirtualDisplay().focus; }

SIZE ScreenSize() { return SIZE{VirtualDisplay().screenWidth, VirtualDisplay().screenHeight}; }

int PresentCount() { return VirtualDisplay().presents; }

std::size_t PendingEventCount() { return VirtualDisplay().ready.size(); }

std::vector<std::uint32_t> Snapshot() {
    const int sw = VirtualDisplay().screenWidth;
    const int sh = VirtualDisplay().screenHeight;
    std::vector<std::uint32_t> screen(static_cast<std::size_t>(sw) * sh, kDesktopPixel);
    for (const WindowInfo& w : VirtualDisplay().windows) {
        if (!Shows(w)) {
            continue;
        }
        for (int y = std::max(0, w.y); y < std::min(sh, w.y + w.height); ++y) {
            for (int x = std::max(0, w.x); x < std::min(sw, w.x + w.width); ++x) {
                // A window that has not presented yet is white, like a fresh X window
                // with a white background.
                std::uint32_t p = 0x00FFFFFF;
                const int px = x - w.x;
                const int py = y - w.y;
                if (px < w.pixelWidth && py < w.pixelHeight) {
                    p = w.pixels[static_cast<std::size_t>(py) * w.pixelWidth + px];
                }
                screen[static_cast<std::size_t>(y) * sw + x] = p & 0x00FFFFFF;
            }
        }
    }
    return screen;
}

}  // namespace winapi::null
