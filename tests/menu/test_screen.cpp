/*
 * An in-memory screen driver for menu tests: a table of plain callbacks over a list of windows,
 * each with a position, size, visibility, grab flag and pixel buffer. Constructing a TestScreen
 * makes it the global screen and installs the table, and destroying it uninstalls the table. Input
 * methods queue driver events stamped with the screen's clock, and the user library drains them
 * through WaitEvents and NextEvent. WaitEvents runs one scripted step whenever the queue is empty.
 * Present copies painted pixels into a window's buffer, which PixelAt, Popups and WritePpm read
 * back.
 */
#include "test_screen.h"

#include "gdi/surface.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace menutest {
namespace {

// The driver callbacks take no context argument, so they reach the screen through this pointer;
// the constructor sets it and the destructor clears it to null.
TestScreen* g_screen = nullptr;

// Linear search by id; it returns null for an unknown or destroyed id, and every caller treats
// that as a no-op. The pointer stays valid only until the windows vector next grows or shrinks.
ScreenWindow* Find(winapi::DriverWindow id) {
    for (ScreenWindow& w : g_screen->windows) {
        if (w.id == id) {
            return &w;
        }
    }
    return nullptr;
}

SIZE ScreenSize() { return SIZE{1024, 768}; }
int Dpi() { return 96; }
std::uint64_t Now() { return g_screen->clock; }

// Ids come from a counter that rises on each call. The buffer starts as width times height zero
// pixels, which is black; the size is computed in size_t so the product cannot overflow int.
winapi::DriverWindow Create(const winapi::DriverWindowParams& p) {
    ScreenWindow w;
    w.id = g_screen->nextId++;
    w.params = p;
    w.width = p.width;
    w.height = p.height;
    w.pixels.assign(static_cast<std::size_t>(p.width) * static_cast<std::size_t>(p.height), 0);
    g_screen->windows.push_back(std::move(w));
    return g_screen->windows.back().id;
}

// Erasing shifts the vector, so pointers returned earlier by Find, WindowAt or Popups must not be
// kept across this call.
void Destroy(winapi::DriverWindow id) {
    auto& ws = g_screen->windows;
    ws.erase(std::remove_if(ws.begin(), ws.end(), [id](const ScreenWindow& w) { return w.id == id; }), ws.end());
}

void SetTitle(winapi::DriverWindow, const char*) {}
void SetIcon(winapi::DriverWindow, const winapi::DriverIconImage*, std::size_t) {}
void Show(winapi::DriverWindow id, bool visible) {
    if (ScreenWindow* w = Find(id)) {
        w->visible = visible;
    }
}
void Nothing(winapi::DriverWindow) {}
// The position is always updated. The buffer is reallocated and cleared to black only when the
// size changes, so a pure move keeps what was painted.
void MoveResize(winapi::DriverWindow id, int x, int y, int width, int height) {
    ScreenWindow* w = Find(id);
    if (!w) {
        return;
    }
    w->params.x = x;
    w->params.y = y;
    if (width != w->width || height != w->height) {
        w->width = width;
        w->height = height;
        w->pixels.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), 0);
    }
}
void BeginMoveResize(winapi::DriverWindow, winapi::DriverMoveResize, POINT, int) {}
void SetCursor(winapi::DriverWindow, winapi::DriverCursor) {}
void SetGrab(winapi::DriverWindow id, bool grab) {
    if (ScreenWindow* w = Find(id)) {
        w->grabbed = grab;
    }
}
// Only the given rectangles are copied. Each is clipped to zero and to the smaller of the window
// and surface sizes: with a 200-wide window, a 220-wide surface and a rect from -5 to 300, x runs
// from 0 to 199. Rows are found through StrideBytes because they may be padded. The top byte is
// cleared, so the buffer holds 0x00RRGGBB.
void Present(winapi::DriverWindow id, const winapi::Surface& surface, const RECT* rects, std::size_t count) {
    ScreenWindow* w = Find(id);
    if (!w) {
        return;
    }
    const int width = std::min(w->width, surface.Width());
    const int height = std::min(w->height, surface.Height());
    const auto* base = reinterpret_cast<const std::uint8_t*>(surface.Pixels());
    for (std::size_t i = 0; i < count; ++i) {
        const RECT& r = rects[i];
        for (int y = std::max<int>(0, r.top); y < std::min<int>(height, r.bottom); ++y) {
            const auto* row =
                reinterpret_cast<const std::uint32_t*>(base + static_cast<std::size_t>(y) * surface.StrideBytes());
            for (int x = std::max<int>(0, r.left); x < std::min<int>(width, r.right); ++x) {
                w->pixels[static_cast<std::size_t>(y) * w->width + x] = row[x] & 0x00FFFFFF;
            }
        }
    }
}

// An empty queue with steps waiting runs exactly one step, which usually queues input, and resets
// the idle count. If the queue is still empty, the 20th idle call in a row reports a failure once
// and queues Escape to cancel any open menu. Calls 21 to 40 do nothing, and every call after 40
// posts quit. Each idle call advances the clock by the timeout, or by 10 for INFINITE, so timers
// can come due.
bool WaitEvents(DWORD timeout) {
    TestScreen& s = *g_screen;
    if (s.events.empty() && !s.m_steps.empty()) {
        auto step = std::move(s.m_steps.front());
        s.m_steps.pop_front();
        step();
        s.idleWithoutWork = 0;
    }
    if (s.events.empty()) {
        // Nothing left to do: a loop that is still waiting would wait for ever, so
        // cancel whatever is open and, failing that, end the message loop.
        if (++s.idleWithoutWork == 20 && !s.ranOut) {
            s.ranOut = true;
            ADD_FAILURE() << "the script ran out while the user library was still waiting";
            s.Key(VK_ESCAPE);
        } else if (s.idleWithoutWork > 40) {
            PostQuitMessage(1);
        }
        if (timeout != INFINITE) {
            s.clock += timeout;
        } else {
            s.clock += 10;
        }
        return !s.events.empty();
    }
    return true;
}

// Events are removed oldest first; the call returns false when none are queued.
bool NextEvent(winapi::DriverEvent& ev) {
    if (g_screen->events.empty()) {
        return false;
    }
    ev = std::move(g_screen->events.front());
    g_screen->events.pop_front();
    return true;
}

// The test screen draws no frames.
RECT FrameExtents(winapi::DriverWindow) { return RECT{}; }

// Filled by field name, as the real drivers are: entries of one signature cannot swap.
const winapi::Driver kDriver = {
    .name = "menu-test",
    .screenSize = ScreenSize,
    .dpi = Dpi,
    .now = Now,
    .createWindow = Create,
    .destroyWindow = Destroy,
    .setTitle = SetTitle,
    .setIcon = SetIcon,
    .show = Show,
    .iconify = Nothing,
    .maximize = Nothing,
    .restore = Nothing,
    .activate = Nothing,
    .moveResize = MoveResize,
    .beginMoveResize = BeginMoveResize,
    .setCursor = SetCursor,
    .setGrab = SetGrab,
    .present = Present,
    .waitEvents = WaitEvents,
    .nextEvent = NextEvent,
    .frameExtents = FrameExtents,
};

}  // namespace

// Any earlier screen is replaced as the target of the callbacks.
TestScreen::TestScreen() {
    g_screen = this;
    winapi::SetDriver(&kDriver);
}

TestScreen::~TestScreen() {
    winapi::SetDriver(nullptr);
    g_screen = nullptr;
}

TestScreen* TestScreen::Current() { return g_screen; }

void TestScreen::Then(std::function<void()> step) { m_steps.push_back(std::move(step)); }
void TestScreen::Next(std::function<void()> step) { m_steps.push_front(std::move(step)); }

// Pass 0 looks only at popups and pass 1 at every other window, so a popup wins even over a newer
// non-popup. Within a pass the scan runs from the back of the vector, so the most recently created
// window wins. The bounds are half-open, using params.x and params.y with the stored width and
// height.
const ScreenWindow* TestScreen::WindowAt(POINT root) const {
    const ScreenWindow* found = nullptr;
    // Popups are above everything; among equals the newest is on top.
    for (int pass = 0; pass < 2 && !found; ++pass) {
        for (auto it = windows.rbegin(); it != windows.rend(); ++it) {
            if (!it->visible || it->params.popup != (pass == 0)) {
                continue;
            }
            if (root.x >= it->params.x && root.y >= it->params.y && root.x < it->params.x + it->width &&
                root.y < it->params.y + it->height) {
                found = &*it;
                break;
            }
        }
    }
    return found;
}

// The index is in range because WindowAt only returns windows that contain the point. COLORREF
// keeps red in its low byte, so the bytes are reordered: stored 0x00112233 becomes RGB(0x11, 0x22,
// 0x33).
COLORREF TestScreen::PixelAt(POINT root) const {
    const ScreenWindow* w = WindowAt(root);
    if (!w) {
        return CLR_INVALID;
    }
    const std::uint32_t p =
        w->pixels[static_cast<std::size_t>(root.y - w->params.y) * w->width + (root.x - w->params.x)];
    return RGB((p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF);
}

// The windows are returned in creation order, oldest first.
std::vector<const ScreenWindow*> TestScreen::Popups() const {
    std::vector<const ScreenWindow*> out;
    for (const ScreenWindow& w : windows) {
        if (w.visible && w.params.popup) {
            out.push_back(&w);
        }
    }
    return out;
}

// If several windows are grabbed, the last one in the vector gets the event. The event carries
// m_buttons as it was before this press or release, because the mask is updated only after the
// event is built. Button 1 maps to left, 3 to right and any other number to middle. The window id
// is 0 when no window is under the point.
void TestScreen::Button(POINT root, int button, bool down) {
    // With a grab, the grabbing window gets the event wherever it happens.
    const ScreenWindow* w = nullptr;
    for (const ScreenWindow& c : windows) {
        if (c.grabbed) {
            w = &c;
        }
    }
    if (!w) {
        w = WindowAt(root);
    }
    const winapi::DriverPointer at{w ? POINT{root.x - w->params.x, root.y - w->params.y} : root, root, m_buttons};
    winapi::DriverEvent ev{w ? w->id : 0, static_cast<DWORD>(clock), winapi::ButtonEvent{at, button, down}};
    const unsigned bit = button == 1   ? winapi::kModLeftButton
                         : button == 3 ? winapi::kModRightButton
                                       : winapi::kModMiddleButton;
    m_buttons = down ? (m_buttons | bit) : (m_buttons & ~bit);
    events.push_back(std::move(ev));
}

// Motion is routed the same way as buttons, and it carries the current button mask.
void TestScreen::Move(POINT root) {
    const ScreenWindow* w = nullptr;
    for (const ScreenWindow& c : windows) {
        if (c.grabbed) {
            w = &c;
        }
    }
    if (!w) {
        w = WindowAt(root);
    }
    const winapi::DriverPointer at{w ? POINT{root.x - w->params.x, root.y - w->params.y} : root, root, m_buttons};
    events.push_back({w ? w->id : 0, static_cast<DWORD>(clock), winapi::MotionEvent{at}});
}

// The pointer is moved first so that the target window sees it at the point before the button goes
// down.
void TestScreen::Press(POINT root, int button) {
    Move(root);
    Button(root, button, true);
}
void TestScreen::Release(POINT root, int button) { Button(root, button, false); }
void TestScreen::Click(POINT root, int button) {
    Press(root, button);
    Release(root, button);
}

// Both events go to window id 0 with the same timestamp. Only the key-down carries the text.
void TestScreen::Key(UINT vk, std::u16string text, unsigned modifiers) {
    const winapi::DriverKey key{vk, 0, modifiers};
    events.push_back({0, static_cast<DWORD>(clock), winapi::KeyDownEvent{key, false, std::move(text)}});
    events.push_back({0, static_cast<DWORD>(clock), winapi::KeyUpEvent{key}});
}

}  // namespace menutest

namespace menutest {

// The header holds the width, the height and a maximum of 255, followed by three bytes per pixel,
// row by row. Area {0,0,2,1} writes the header and then 6 bytes. Points on the desktop get a fixed
// colour. If the file cannot be opened, the method returns silently.
void TestScreen::WritePpm(const char* path, RECT area) const {
    std::FILE* f = std::fopen(path, "wb");
    if (!f) {
        return;
    }
    std::fprintf(f, "P6\n%ld %ld\n255\n", static_cast<long>(area.right - area.left),
                 static_cast<long>(area.bottom - area.top));
    for (LONG y = area.top; y < area.bottom; ++y) {
        for (LONG x = area.left; x < area.right; ++x) {
            COLORREF c = PixelAt(POINT{x, y});
            if (c == CLR_INVALID) {
                c = RGB(58, 110, 165);  // the classic desktop blue
            }
            const unsigned char rgb[3] = {GetRValue(c), GetGValue(c), GetBValue(c)};
            std::fwrite(rgb, 1, 3, f);
        }
    }
    std::fclose(f);
}

}  // namespace menutest
