// Icon and cursor groups (RT_GROUP_ICON, RT_GROUP_CURSOR): a GRPICONDIR header
// (reserved 0, type 1 for icons or 2 for cursors, count) and one 14-byte
// GRPICONDIRENTRY per image, each naming the RT_ICON/RT_CURSOR resource that holds it.
#pragma once

#include <windows.h>

#include <cstddef>
#include <optional>
#include <vector>

#include "res/parse.h"

namespace winapi::res {

// A directory is a 6-byte header and one 14-byte entry per image.
inline constexpr std::size_t kIconDirHeader = 6;
inline constexpr std::size_t kIconDirEntry = 14;

struct IconGroupEntry {
    int width = 0;   // pixels; a stored 0 means 256
    int height = 0;  // pixels (for cursors the stored value counts the mask too)
    int colourCount = 0;
    WORD planes = 0;
    WORD bitCount = 0;
    DWORD bytesInRes = 0;
    WORD id = 0;  // name of the image resource

    // Bits per pixel, from the bit count or, if that is 0, the colour count.
    int Depth() const;
};

Parsed<std::vector<IconGroupEntry>> ParseIconGroup(Bytes group, bool icon);

// The image the system would pick for a size and a colour depth: the closest in size
// (a larger image wins a tie, as scaling down looks better than scaling up), then the
// depth wanted, else the deepest below it, else the shallowest above it.
std::optional<std::size_t> ChooseIconImage(const std::vector<IconGroupEntry>& entries, int cx, int cy, int depth);

// Resource type 240 is not a Windows constant; MFC names it RT_DLGINIT.
inline constexpr WORD kTypeDlgInit = 240;

}  // namespace winapi::res
