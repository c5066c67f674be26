// The system DPI, and the icon size that follows it.
#include "gdi/dpi.h"

#include <atomic>

namespace winapi {
namespace {
std::atomic<int> g_dpi{96};
}

void SetSystemDpi(int dpi) noexcept {
    if (dpi >= 24 && dpi <= 1200) {
        g_dpi.store(dpi, std::memory_order_relaxed);
    }
}

int SystemDpi() noexcept { return g_dpi.load(std::memory_order_relaxed); }

int DefaultIconSize() noexcept { return (32 * SystemDpi() + 48) / 96; }

}  // namespace winapi
