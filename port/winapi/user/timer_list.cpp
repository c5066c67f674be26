// SetTimer and KillTimer. Timers are not messages in the queue: a due timer produces
// WM_TIMER only when nothing else (posted messages, input, paints) is pending, and at
// most one at a time per timer; after it is taken the next period starts from now,
// so a slow program gets fewer ticks rather than a burst.
//
// Time is the driver's clock, so the null driver's virtual time drives them.
#include "user/internal.h"

#include <algorithm>
#include <limits>

namespace winapi {
namespace {

struct Timer {
    HWND hwnd = nullptr;
    UINT_PTR id = 0;
    UINT period = USER_TIMER_MINIMUM;
    std::uint64_t due = 0;
    TIMERPROC proc = nullptr;
};

std::vector<Timer>& Timers() {
    static std::vector<Timer> timers;
    return timers;
}

UINT_PTR g_nextThreadTimer = 0x7F01;

bool MatchesFilter(HWND filter, HWND hwnd) {
    if (filter == nullptr) {
        return true;
    }
    if (filter == reinterpret_cast<HWND>(static_cast<LONG_PTR>(-1))) {
        return hwnd == nullptr;
    }
    return hwnd == filter || (hwnd != nullptr && IsChild(filter, hwnd));
}

UINT ClampPeriod(UINT elapse) {
    if (elapse < USER_TIMER_MINIMUM) {
        return USER_TIMER_MINIMUM;
    }
    if (elapse > USER_TIMER_MAXIMUM) {
        return USER_TIMER_MAXIMUM;
    }
    return elapse;
}

}  // namespace

void KillWindowTimers(HWND hwnd) {
    auto& t = Timers();
    t.erase(std::remove_if(t.begin(), t.end(), [hwnd](const Timer& x) { return x.hwnd == hwnd; }), t.end());
}

DWORD NextTimerDelay() {
    const auto& t = Timers();
    if (t.empty()) {
        return INFINITE;
    }
    std::uint64_t due = std::numeric_limits<std::uint64_t>::max();
    for (const Timer& x : t) {
        due = std::min(due, x.due);
    }
    const std::uint64_t now = NowMs();
    if (due <= now) {
        return 0;
    }
    return static_cast<DWORD>(std::min<std::uint64_t>(due - now, 0x7FFFFFFF));
}

bool TakeDueTimer(HWND filter, bool remove, MSG& msg) {
    const std::uint64_t now = NowMs();
    Timer* best = nullptr;
    for (Timer& x : Timers()) {
        if (x.due > now || !MatchesFilter(filter, x.hwnd)) {
            continue;
        }
        if (best == nullptr || x.due < best->due) {
            best = &x;
        }
    }
    if (best == nullptr) {
        return false;
    }
    msg = MSG{};
    msg.hwnd = best->hwnd;
    msg.message = WM_TIMER;
    msg.wParam = best->id;
    msg.lParam = reinterpret_cast<LPARAM>(best->proc);
    if (remove) {
        best->due = now + best->period;
    }
    return true;
}

bool IsKnownTimerProc(TIMERPROC proc) {
    if (proc == nullptr) {
        return false;
    }
    return std::any_of(Timers().begin(), Timers().end(), [proc](const Timer& x) { return x.proc == proc; });
}

}  // namespace winapi

using namespace winapi;

UINT_PTR WINAPI SetTimer(HWND hWnd, UINT_PTR nIDEvent, UINT uElapse, TIMERPROC lpTimerFunc) {
    if (hWnd != nullptr && FindWindowObject(hWnd) == nullptr) {
        return 0;
    }
    const UINT period = ClampPeriod(uElapse);
    const std::uint64_t due = NowMs() + period;
    auto& t = Timers();
    if (hWnd != nullptr || nIDEvent != 0) {
        for (Timer& x : t) {
            if (x.hwnd == hWnd && x.id == nIDEvent) {
                // The same timer again: new period and procedure, counted from now.
                x.period = period;
                x.due = due;
                x.proc = lpTimerFunc;
                return hWnd != nullptr ? (nIDEvent != 0 ? nIDEvent : 1) : nIDEvent;
            }
        }
    }
    Timer timer;
    timer.hwnd = hWnd;
    timer.period = period;
    timer.due = due;
    timer.proc = lpTimerFunc;
    if (hWnd != nullptr) {
        timer.id = nIDEvent;
    } else {
        // A thread timer whose ID matches no existing one gets a new ID.
        timer.id = g_nextThreadTimer++;
    }
    t.push_back(timer);
    if (hWnd != nullptr) {
        return nIDEvent != 0 ? nIDEvent : 1;
    }
    return timer.id;
}

BOOL WINAPI KillTimer(HWND hWnd, UINT_PTR uIDEvent) {
    auto& t = Timers();
    auto it = std::find_if(t.begin(), t.end(), [&](const Timer& x) { return x.hwnd == hWnd && x.id == uIDEvent; });
    if (it == t.end()) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    t.erase(it);
    return TRUE;
}
