// Coordinate arithmetic that cannot overflow: sums and differences of int coordinates
// are worked out in 64 bits and clamped to the int range. Window positions and sizes
// come from callers and from the display server, so a sum such as x + cx may lie past
// INT_MAX; wrapping there would be undefined and would turn a far-right edge into a
// far-left one.
#pragma once

#include <climits>
#include <cstdint>

namespace winapi {

[[nodiscard]] constexpr int ClampToInt(std::int64_t v) noexcept {
    return v < INT_MIN ? INT_MIN : v > INT_MAX ? INT_MAX : static_cast<int>(v);
}

// a + b, clamped.
[[nodiscard]] constexpr int AddClamped(int a, int b) noexcept { return ClampToInt(static_cast<std::int64_t>(a) + b); }

// to - from (a width from its edges), clamped.
[[nodiscard]] constexpr int SpanClamped(int from, int to) noexcept {
    return ClampToInt(static_cast<std::int64_t>(to) - from);
}

}  // namespace winapi
