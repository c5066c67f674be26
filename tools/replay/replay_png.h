// Writes 0x00RRGGBB pixels as an 8-bit RGB PNG.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace replay {

// Returns false (and `error` says why) if the file cannot be written.
[[nodiscard]] bool WriteRgbPng(const std::string& path, int width, int height, const std::vector<std::uint32_t>& pixels,
                               std::string& error);

}  // namespace replay
