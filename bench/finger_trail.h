// The trail of the frame benchmarks: ten fingers wandering over a 1280 x 800 window, a
// few pixels per report, and a last dot of its own colour at (kLastX, kLastY). The Linux
// benchmarks and the Windows build's frame cost under Wine draw the same one.
#pragma once

#include "touch_batch.h"

#include <cstddef>
#include <random>

namespace bench {

constexpr int kWidth = 1280;
constexpr int kHeight = 800;
// The last dot of every trail, away from the button and the list: drawn over all the
// others, so its centre must show its colour once a frame is complete.
constexpr LONG kLastX = 1200;
constexpr LONG kLastY = 700;
constexpr COLORREF kLastColour = RGB(0x12, 0x34, 0x56);

inline Trail FingerTrail(std::size_t count) {
    static const COLORREF colours[10] = {0x00000000, 0x000000FF, 0x00007C7C, 0x00867C00, 0x0000FF00,
                                         0x00FF0000, 0x00FFFF00, 0x0000DEDE, 0x00DE00DE, 0x002D16DC};
    std::mt19937 random(12345);
    std::uniform_int_distribution<int> step(-3, 3);
    std::uniform_int_distribution<int> startX(0, kWidth - 1), startY(40, kHeight - 1);
    Trail trail;
    if (count == 0) {
        return trail;
    }
    LONG x[10], y[10];
    for (int f = 0; f < 10; ++f) {
        x[f] = startX(random);
        y[f] = startY(random);
    }
    // Each touch report moves every finger a few pixels; a finger that leaves the
    // window starts again elsewhere, as a new stroke.
    while (trail.size() + 1 < count) {
        for (int f = 0; f < 10 && trail.size() + 1 < count; ++f) {
            x[f] += step(random);
            y[f] += step(random);
            if (x[f] < 0 || x[f] >= kWidth || y[f] < 0 || y[f] >= kHeight) {
                x[f] = startX(random);
                y[f] = startY(random);
            }
            trail.push_back({x[f], y[f], colours[f]});
        }
    }
    trail.push_back({kLastX, kLastY, kLastColour});
    return trail;
}

}  // namespace bench
