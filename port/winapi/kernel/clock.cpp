// kernel32: ticks, Sleep, thread and process IDs, OutputDebugString.
#include "kernel/clock.h"

#include <windows.h>

#include "neutral/utf.h"

#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string_view>
#include <thread>

using namespace winapi;

namespace {
std::atomic<ClockFn> g_clock{nullptr};
}

namespace winapi {

std::uint64_t NowMs() {
    if (const ClockFn clock = g_clock.load(std::memory_order_relaxed)) {
        return clock();
    }
    using namespace std::chrono;
    static const auto start = steady_clock::now();
    return static_cast<std::uint64_t>(duration_cast<milliseconds>(steady_clock::now() - start).count());
}

void SetClock(ClockFn clock) noexcept { g_clock.store(clock, std::memory_order_relaxed); }

}  // namespace winapi

DWORD WINAPI GetTickCount(void) { return static_cast<DWORD>(NowMs()); }

ULONGLONG WINAPI GetTickCount64(void) { return NowMs(); }

void WINAPI Sleep(DWORD milliseconds) {
    // Real time: a Sleep does not advance the null driver's virtual clock, which only
    // the message loop's waiting does.
    if (milliseconds == INFINITE) {
        milliseconds = 0x7FFFFFFF;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

DWORD WINAPI GetCurrentThreadId(void) { return static_cast<DWORD>(syscall(SYS_gettid)); }

DWORD WINAPI GetCurrentProcessId(void) { return static_cast<DWORD>(getpid()); }

void WINAPI OutputDebugStringW(LPCWSTR text) {
    if (text == nullptr || std::getenv("MIREL_DEBUG") == nullptr) {
        return;
    }
    const std::string utf8 = neutral::ToUtf8(std::u16string_view(text));
    std::fputs(utf8.c_str(), stderr);
}

void WINAPI OutputDebugStringA(LPCSTR text) {
    if (text == nullptr || std::getenv("MIREL_DEBUG") == nullptr) {
        return;
    }
    std::fputs(text, stderr);
}
