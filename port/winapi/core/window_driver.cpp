// The installed display driver.
#include "core/driver.h"

namespace winapi {
namespace {
const Driver* g_driver = nullptr;
}

void SetDriver(const Driver* driver) { g_driver = driver; }

const Driver* CurrentDriver() noexcept { return g_driver; }

}  // namespace winapi
