// The driver's clock.
#pragma once

#include <time.h>

#include <cstdint>

namespace winapi::x11 {

// CLOCK_MONOTONIC in milliseconds. The X server's own clock is the same, so the event
// times of a local server and this clock agree. Every time the driver reports (the
// driver table's now, event times, report deadlines) is on it.
[[nodiscard]] inline std::uint64_t MonotonicMs() noexcept {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<std::uint64_t>(ts.tv_sec) * 1000u + static_cast<std::uint64_t>(ts.tv_nsec) / 1000000u;
}

}  // namespace winapi::x11
