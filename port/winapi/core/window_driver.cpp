// The installed display driver.
#include "core/driver.h"
#include "core/gdi_dpi.h"

namespace winapi {
namespace {
const Driver* g_driver = nullptr;
}

void SetDriver(const Driver* driver) {
    g_driver = driver;
    // Fonts and metrics follow the screen's DPI from now on.
    if (driver != nullptr && driver->dpi != nullptr) SetSystemDpi(driver->dpi());
}

const Driver* CurrentDriver() noexcept { return g_driver; }

}  // namespace winapi
