#include "scripted_screen.h"

#include "user/driver.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <utility>

namespace menutest {

namespace nd = winapi::null;

ScriptedScreen::ScriptedScreen() {
    nd::Reset(1024, 768, 96);
    winapi::SetDriver(nd::NullDriver());
    // Nothing is scheduled and the user library waits for ever: the script ran out while
    // a loop was still waiting. Cancel whatever is open and, failing that, end the
    // message loop.
    nd::SetStarvedHandler([this] {
        if (++m_starved == 1) {
            ADD_FAILURE() << "the script ran out while the user library was still waiting";
            Key(VK_ESCAPE);
        } else {
            PostQuitMessage(1);
        }
    });
}

ScriptedScreen::~ScriptedScreen() {
    winapi::SetDriver(nullptr);
    // Steps that never ran hold this screen; they go with the null driver's state.
    nd::Reset();
}

void ScriptedScreen::Then(std::function<void()> step) {
    m_steps.push_back(std::move(step));
    ScheduleStep();
}

void ScriptedScreen::Next(std::function<void()> step) {
    m_steps.push_front(std::move(step));
    ScheduleStep();
}

// One step is scheduled at a time, so that one added by Next goes before those waiting.
void ScriptedScreen::ScheduleStep() {
    if (m_stepScheduled || m_steps.empty()) {
        return;
    }
    m_stepScheduled = true;
    nd::ScheduleWhenIdle(nd::Now(), [this] {
        m_stepScheduled = false;
        std::function<void()> step = std::move(m_steps.front());
        m_steps.pop_front();
        step();
        ScheduleStep();
    });
}

void ScriptedScreen::Move(POINT root) { nd::PointerMove(root.x, root.y); }

void ScriptedScreen::Click(POINT root, int button) {
    nd::PointerButton(root.x, root.y, button, true);
    nd::PointerButton(root.x, root.y, button, false);
}

void ScriptedScreen::Key(UINT vk, std::u16string text, unsigned modifiers) {
    nd::Key(vk, true, modifiers, std::move(text));
    nd::Key(vk, false, modifiers);
}

COLORREF ScriptedScreen::PixelAt(POINT root) const {
    const WindowInfo* w = nd::FindWindowInfo(nd::WindowAt(root.x, root.y));
    if (w == nullptr) {
        return CLR_INVALID;
    }
    const int x = root.x - w->x;
    const int y = root.y - w->y;
    if (x >= w->pixelWidth || y >= w->pixelHeight) {
        return CLR_INVALID;
    }
    const std::uint32_t p = w->pixels[static_cast<std::size_t>(y) * w->pixelWidth + x];
    return RGB((p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF);
}

std::vector<const WindowInfo*> ScriptedScreen::Popups() const {
    std::vector<const WindowInfo*> out;
    for (const winapi::DriverWindow id : nd::WindowIds()) {
        const WindowInfo* w = nd::FindWindowInfo(id);
        if (w->visible && w->params.popup) {
            out.push_back(w);
        }
    }
    return out;
}

void ScriptedScreen::WritePpm(const char* path, RECT area) const {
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
