// Dots drawn now and written later.
//
// A frame of a long trail draws a million small filled ellipses of one size, each with a
// brush of its own that is created, selected and deleted around it. Painted one by one,
// each dot's stores are still on their way to a 4 MB picture when the calls for the next
// dot run, and every load those calls make of a GDI object waits behind them. So the dots
// that a DC draws one after another, of one size, with one pen and one clip box, onto a
// surface that nobody else reads meanwhile, are noted (8 bytes each) instead of painted,
// and painted together, in their order, when anything else is about to read or change the
// surface's pixels (every way to them goes through Surface, which asks for this first) or
// when the batch is full. Painting them in order keeps every pixel exactly as painting
// each dot at its call would.
#pragma once

#include "gdi/object.h"

#include <cstdint>

namespace winapi::gdi {

// One row of an ellipse: the figure covers [x0, x1); its inside, where the brush goes,
// is [in0, in1) (empty where the pen covers the whole row).
struct EllipseRow {
    int x0 = 0, x1 = 0, in0 = 0, in1 = 0;
};

// A dot in waiting: its box's top-left corner on the surface, and its brush's pixel.
struct DeferredDot {
    std::int16_t x = 0, y = 0;
    std::uint32_t brush = 0;
};

// The figures no larger than this on a side are noted (a trail's dots are 10 pixels).
inline constexpr int kMaxDeferredSide = 56;
// How many dots a batch holds before it is written out: 256 KiB of notes, which stay in
// the processor's cache until they are read back.
inline constexpr std::uint32_t kDotsPerBatch = 32768;

// The one batch there is (GDI runs on one thread): whose it is and what all its dots
// share, then the dots.
struct DotBatch {
    Surface* surface = nullptr;  // whose dots wait here, or none
    int w = 0, h = 0;
    RECT box{0, 0, 0, 0};  // the clip box, surface coordinates
    std::uint32_t pen = 0;
    bool hasPen = false;
    std::uint32_t count = 0;
    DeferredDot* dots = nullptr;  // room for kDotsPerBatch
    // For g_dotOwner: its logical coordinates' offset on the surface, and where a dot's
    // box must start for the dot to reach into the clip box.
    long long dx = 0, dy = 0;
    long long xFrom = 0, xTo = 0, yFrom = 0, yTo = 0;  // inclusive
};
extern DotBatch g_dots;

// Makes `dc` (handle `hdc`) the batch's owner, whose dots Ellipse notes at once: the batch has just
// taken a dot of `dc` (so its key is dc's), and dc draws in colour.
MIREL_GDI_INLINE void ClaimDots(const DcData& dc, HDC hdc) noexcept {
    DotBatch& b = g_dots;
    if (dc.monochrome || b.surface != dc.surface.get()) {
        return;
    }
    g_dotOwner = &dc;
    g_dotOwnerHandle = hdc;
    b.dx = static_cast<long long>(dc.state.viewportOrg.x) + dc.origin.x;
    b.dy = static_cast<long long>(dc.state.viewportOrg.y) + dc.origin.y;
    b.xFrom = static_cast<long long>(b.box.left) - b.w + 1;
    b.xTo = b.box.right - 1;
    b.yFrom = static_cast<long long>(b.box.top) - b.h + 1;
    b.yTo = b.box.bottom - 1;
}

// The slow side of DeferDot: starts a batch for this dot's surface, size, pen and clip
// (writing out the batch that was there), or writes a full batch out and goes on with an
// empty one. False when the dot cannot wait (the caller paints it at once).
[[nodiscard]] bool DeferDotSlowly(Surface& surface, const RECT& box, int w, int h, const EllipseRow* rows, bool hasPen,
                                  std::uint32_t pen, int left, int top, std::uint32_t brush) noexcept;

// Notes a filled figure of `rows` (a w x h box whose top-left corner is at (left, top)
// on `surface`, clipped to `box`), painted with `pen` (when hasPen) around its inside of
// `brush`. The dot must reach into the box. False when it cannot wait.
[[nodiscard]] MIREL_GDI_INLINE bool DeferDot(Surface& surface, const RECT& box, int w, int h, const EllipseRow* rows,
                                             bool hasPen, std::uint32_t pen, int left, int top,
                                             std::uint32_t brush) noexcept {
    DotBatch& b = g_dots;
    if (b.surface == &surface && b.count < kDotsPerBatch && b.w == w && b.h == h && b.pen == pen &&
        b.hasPen == hasPen && b.box.left == box.left && b.box.top == box.top && b.box.right == box.right &&
        b.box.bottom == box.bottom) {
        b.dots[b.count++] = DeferredDot{static_cast<std::int16_t>(left), static_cast<std::int16_t>(top), brush};
        return true;
    }
    return DeferDotSlowly(surface, box, w, h, rows, hasPen, pen, left, top, brush);
}

}  // namespace winapi::gdi

namespace winapi {

// For Surface: writes out the dots waiting for `surface`, or forgets them (its pixels are
// all being replaced, or it is going away).
void WriteDeferredDots(Surface& surface) noexcept;
void DropDeferredDots(Surface& surface) noexcept;

}  // namespace winapi
