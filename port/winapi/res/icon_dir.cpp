// Icon groups and the choice of an image for a size.
#include <windows.h>

#include <cstdlib>

#include "res/icon_dir.h"

namespace winapi::res {

// A bit count of 0 falls back on the colour count: 2 colours give 1 bit and 16 give 4. Any other
// count, 0 included, is taken as 8 bits.
int IconGroupEntry::Depth() const {
    if (bitCount != 0) {
        return bitCount;
    }
    if (colourCount == 2) {
        return 1;
    }
    if (colourCount == 16) {
        return 4;
    }
    return 8;
}

Parsed<std::vector<IconGroupEntry>> ParseIconGroup(Bytes group, bool icon) {
    ByteReader in(group);
    auto reserved = in.u16();
    auto type = in.u16();
    auto count = in.u16();
    // Only the last of the three reads is checked, because it succeeds only when all 6 header
    // bytes are there. The failure offsets 2 and 4 point at the type and count fields.
    if (!count) {
        return Fail(0, "truncated icon group header");
    }
    if (*reserved != 0) {
        return Fail(0, "icon group header: reserved field not 0");
    }
    if (*type != (icon ? 1 : 2)) {
        return Fail(2, icon ? "not an icon group (type is not 1)" : "not a cursor group (type is not 2)");
    }
    if (*count == 0) {
        return Fail(4, "icon group has no images");
    }
    // Icon and cursor entries below each read exactly 14 bytes, so this one test covers every read
    // in the loop, whose results are used unchecked. Example: a 34-byte group has 28 bytes after
    // the header, room for 2 images.
    if (in.remaining() / kIconDirEntry < *count) {
        return Fail(4, "icon group claims " + std::to_string(*count) + " images but holds " +
                           std::to_string(in.remaining() / kIconDirEntry));
    }
    std::vector<IconGroupEntry> out;
    out.reserve(*count);
    for (unsigned i = 0; i < *count; ++i) {
        IconGroupEntry e;
        if (icon) {
            auto w = in.u8();
            auto h = in.u8();
            auto colours = in.u8();
            (void)in.u8();
            // A stored byte of 0 stands for 256 pixels.
            e.width = *w == 0 ? 256 : *w;
            e.height = *h == 0 ? 256 : *h;
            e.colourCount = *colours;
        } else {
            // Cursor entries hold a 16-bit width and height where icon entries have four single
            // bytes. Example: a stored height of 64 gives 32.
            auto w = in.u16();
            auto h = in.u16();
            e.width = *w;
            e.height = *h / 2;  // the stored height covers the AND mask as well
        }
        e.planes = *in.u16();
        e.bitCount = *in.u16();
        e.bytesInRes = *in.u32();
        e.id = *in.u16();
        out.push_back(e);
    }
    return out;
}

// Returns nullopt only for an empty list. Each entry is compared with the best so far by size
// distance, then by width, then by depth rank; a full tie keeps the earlier entry.
std::optional<std::size_t> ChooseIconImage(const std::vector<IconGroupEntry>& entries, int cx, int cy, int depth) {
    std::optional<std::size_t> best;
    long bestDistance = 0;
    int bestWidth = 0;
    auto depthRank = [depth](int d) {
        // Lower is better: the exact depth, then deeper ones below it (deepest
        // first), then those above it (shallowest first).
        if (d == depth) {
            return 0;
        }
        if (d < depth) {
            return 1 + (depth - d);
        }
        // Example with depth 8: depth 8 ranks 0, 4 ranks 5, 1 ranks 8, 24 ranks 1024 and 32 ranks
        // 1032. So 4 beats 1, 24 beats 32, and any depth at or below 8 beats any depth above it.
        return 1000 + d;
    };
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const auto& e = entries[i];
        // Example for cx = cy = 32: a 48x48 image and a 16x16 image both have distance 32. The tie
        // then goes to the wider 48x48.
        long distance = std::labs(static_cast<long>(e.width) - cx) + std::labs(static_cast<long>(e.height) - cy);
        bool better = false;
        if (!best) {
            better = true;
        } else if (distance != bestDistance) {
            better = distance < bestDistance;
        } else if (e.width != bestWidth) {
            better = e.width > bestWidth;
        } else {
            better = depthRank(e.Depth()) < depthRank(entries[*best].Depth());
        }
        if (better) {
            best = i;
            bestDistance = distance;
            bestWidth = e.width;
        }
    }
    return best;
}

}  // namespace winapi::res
