// The process's clock in milliseconds, which GetTickCount, the message times and the
// timers all read. A display driver may bring a clock of its own (the null driver's
// virtual one); the window manager installs it here when it installs the driver.
#pragma once

#include <cstdint>

namespace winapi {

using ClockFn = std::uint64_t (*)();

// Milliseconds on the installed clock, or on a steady clock that started at the first
// call when none is installed.
[[nodiscard]] std::uint64_t NowMs();

// Installs the clock NowMs reads; null goes back to the steady clock.
void SetClock(ClockFn clock) noexcept;

}  // namespace winapi
