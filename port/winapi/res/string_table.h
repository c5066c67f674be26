// String tables: each RT_STRING resource is a block of 16 strings, block n holding
// the IDs 16(n-1) to 16(n-1)+15, each a UTF-16 length followed by that many code
// units and no terminator.
#pragma once

#include <array>
#include <cstddef>

#include "res/parse.h"

namespace winapi::res {

constexpr unsigned kStringsPerBlock = 16;

struct StringSlot {
    std::size_t offset = 0;  // of the first code unit, in bytes from the block's start
    std::size_t length = 0;  // in UTF-16 code units
};

using StringBlock = std::array<StringSlot, kStringsPerBlock>;

Parsed<StringBlock> ParseStringBlock(Bytes block);

// The resource name of the block that holds string `id`, and the string's place in it.
constexpr unsigned StringBlockName(unsigned id) { return (id >> 4) + 1; }
constexpr unsigned StringIndex(unsigned id) { return id & 15; }

}  // namespace winapi::res
