#include "coverage.h"

#include <algorithm>
#include <cmath>

namespace recording {
namespace {

constexpr int kMaxWidth = 960;
constexpr int kCell = 8;
constexpr int kMargin = 16;
constexpr std::uint32_t kGround = 0x202020;
constexpr std::uint32_t kScreen = 0x2C3238;
constexpr std::uint32_t kGrid = 0x48505A;
constexpr std::uint32_t kOutline = 0xE0E0E0;

std::uint32_t Mix(std::uint32_t a, std::uint32_t b, double t) {
    auto channel = [&](int shift) {
        const double ca = (a >> shift) & 0xFF;
        const double cb = (b >> shift) & 0xFF;
        return static_cast<std::uint32_t>(std::lround(ca + (cb - ca) * t)) << shift;
    };
    return channel(16) | channel(8) | channel(0);
}

// 0 < t <= 1: blue, cyan, green, yellow, red.
std::uint32_t Heat(double t) {
    static const std::uint32_t stops[] = {0x2040FF, 0x00C8FF, 0x20D040, 0xFFE000, 0xFF2010};
    const double at = std::clamp(t, 0.0, 1.0) * 4.0;
    const int i = std::min(3, static_cast<int>(at));
    return Mix(stops[i], stops[i + 1], at - i);
}

}  // namespace

CoveragePicture MakeCoverage(const Decoded& d) {
    const int sw = std::max(1, d.screenWidth);
    const int sh = std::max(1, d.screenHeight);
    const double scale = std::min(1.0, static_cast<double>(kMaxWidth) / sw);
    const int w = std::max(1, static_cast<int>(std::lround(sw * scale)));
    const int h = std::max(1, static_cast<int>(std::lround(sh * scale)));
    const int cols = (w + kCell - 1) / kCell;
    const int rows = (h + kCell - 1) / kCell;
    std::vector<std::uint32_t> counts(static_cast<std::size_t>(cols) * rows, 0);

    // Every cell a contact's path crosses, once per step of the path, so that a quick
    // stroke leaves a line rather than a few dots.
    auto cellOf = [&](double px, double py) {
        const int cx = std::clamp(static_cast<int>(px * scale) / kCell, 0, cols - 1);
        const int cy = std::clamp(static_cast<int>(py * scale) / kCell, 0, rows - 1);
        return static_cast<std::size_t>(cy) * cols + cx;
    };
    std::vector<double> lastX(d.contacts, 0), lastY(d.contacts, 0);
    for (const Report& r : d.reports) {
        for (const Sample& s : r.samples) {
            if (s.phase == Phase::End || s.contact >= d.contacts) {
                continue;
            }
            const double x = std::clamp(s.x / 100.0, 0.0, sw - 1.0);
            const double y = std::clamp(s.y / 100.0, 0.0, sh - 1.0);
            if (s.phase == Phase::Begin) {
                ++counts[cellOf(x, y)];
            } else {
                const double x0 = lastX[s.contact];
                const double y0 = lastY[s.contact];
                const double cells = std::hypot(x - x0, y - y0) * scale / kCell;
                const int steps = std::max(1, static_cast<int>(std::ceil(cells * 2)));
                // Each cell the step enters counts once; a step that stays in its cell
                // (a finger resting) counts that cell again.
                const std::size_t start = cellOf(x0, y0);
                std::size_t previous = start;
                for (int k = 1; k <= steps; ++k) {
                    const double t = static_cast<double>(k) / steps;
                    const std::size_t cell = cellOf(x0 + (x - x0) * t, y0 + (y - y0) * t);
                    if (cell != previous) {
                        ++counts[cell];
                    }
                    previous = cell;
                }
                if (previous == start) {
                    ++counts[start];
                }
            }
            lastX[s.contact] = x;
            lastY[s.contact] = y;
        }
    }
    const std::uint32_t most = counts.empty() ? 0 : *std::max_element(counts.begin(), counts.end());

    CoveragePicture pic;
    pic.width = w + 2 * kMargin;
    pic.height = h + 2 * kMargin;
    pic.pixels.assign(static_cast<std::size_t>(pic.width) * pic.height, kGround);
    auto put = [&](int x, int y, std::uint32_t c) {
        pic.pixels[static_cast<std::size_t>(y + kMargin) * pic.width + (x + kMargin)] = c;
    };
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const bool grid = (x * 10 / w) != ((x + 1) * 10 / w) || (y * 10 / h) != ((y + 1) * 10 / h);
            std::uint32_t c = grid ? kGrid : kScreen;
            const std::uint32_t n = counts[static_cast<std::size_t>(y / kCell) * cols + x / kCell];
            if (n > 0) {
                const double t = most > 1 ? std::log1p(n) / std::log1p(most) : 1.0;
                c = Heat(0.15 + 0.85 * t);
            }
            put(x, y, c);
        }
    }
    for (int x = -2; x < w + 2; ++x) {
        for (int k = 1; k <= 2; ++k) {
            put(x, -k, kOutline);
            put(x, h - 1 + k, kOutline);
        }
    }
    for (int y = -2; y < h + 2; ++y) {
        for (int k = 1; k <= 2; ++k) {
            put(-k, y, kOutline);
            put(w - 1 + k, y, kOutline);
        }
    }
    return pic;
}

}  // namespace recording
