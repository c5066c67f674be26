// Where contacts went over the screen, as a heat map a person reads at a glance: the
// screen's outline on a dark ground with a grid of tenths, and every cell the contacts'
// paths crossed coloured by how often (blue for once, through green and yellow, to red
// for the most visited cell), on a logarithmic scale so that one pass still shows.
#pragma once

#include "evdev_decoder.h"

#include <cstdint>
#include <vector>

namespace recording {

struct CoveragePicture {
    int width = 0, height = 0;
    std::vector<std::uint32_t> pixels;  // 0x00RRGGBB, rows top-down
};

// The picture is at most 960 pixels wide (the screen scaled down, aspect kept), in cells
// of 8 × 8 pixels.
[[nodiscard]] CoveragePicture MakeCoverage(const Decoded& decoded);

}  // namespace recording
