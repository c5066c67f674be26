// The largest surface a top-level window gets. A window is drawn into a surface of its
// own size, and the program composes its frames in bitmaps of the same size, so a size
// that a client or a forged event makes up (16384 x 16384 is a gigabyte per buffer) must
// not turn into memory. A few times the screen leaves room for windows that span
// several monitors or hang over the edges.
#pragma once

#include <windows.h>

#include <algorithm>

namespace winapi {

inline constexpr int kSurfaceScreenFactor = 2;
inline constexpr int kSurfaceMinimumLimit = 4096;

[[nodiscard]] inline SIZE MaxTopLevelSize() {
    const int cx = std::max(GetSystemMetrics(SM_CXSCREEN), 1);
    const int cy = std::max(GetSystemMetrics(SM_CYSCREEN), 1);
    return SIZE{std::max(kSurfaceScreenFactor * cx, kSurfaceMinimumLimit),
                std::max(kSurfaceScreenFactor * cy, kSurfaceMinimumLimit)};
}

}  // namespace winapi
