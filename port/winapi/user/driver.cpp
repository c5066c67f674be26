// The installed display driver.
#include "user/driver.h"
#include "gdi/dpi.h"
#include "kernel/clock.h"

namespace winapi {
namespace {
const Driver* g_driver = nullptr;

std::uint64_t DriverClock() { return g_driver->now(); }
}  // namespace

void SetDriver(const Driver* driver) {
    // Ticks, message times and timers run on the driver's clock from now on (the clock
    // never runs without its driver).
    if (driver == nullptr) {
        SetClock(nullptr);
    }
    g_driver = driver;
    if (driver != nullptr) {
        SetClock(&DriverClock);
    }
    // Fonts and metrics follow the screen's DPI from now on.
    if (driver != nullptr && driver->dpi != nullptr) {
        SetSystemDpi(driver->dpi());
    }
}

const Driver* CurrentDriver() noexcept { return g_driver; }

}  // namespace winapi
