// The dot batch: see dot_batch.h.
#include "gdi/dot_batch.h"

#include "gdi/raster.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <vector>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace winapi::gdi {

constinit DotBatch g_dots;
constinit const DcData* g_dotOwner = nullptr;
constinit HDC g_dotOwnerHandle = nullptr;

namespace {

// The rows of the batch's figure, and for figures up to 16 pixels wide each row as a
// mask of 16 lanes (bit c for column c): the figure's and its inside's.
std::array<EllipseRow, kMaxDeferredSide> g_rows;
std::array<std::uint16_t, kMaxDeferredSide> g_figureLanes, g_insideLanes;

std::uint16_t Lanes(int from, int to) noexcept {
    std::uint32_t bits = 0;
    for (int c = std::max(from, 0); c < std::min(to, 16); ++c) {
        bits |= 1u << c;
    }
    return static_cast<std::uint16_t>(bits);
}

// The rows of the figure at (left, top), clipped to the batch's box: each row its
// figure in the pen's colour with the inside written over it.
MIREL_GDI_INLINE void PaintDot(std::uint32_t* pixels, std::size_t width, const DotBatch& b, int left, int top,
                               std::uint32_t brush) noexcept {
    const RECT& box = b.box;
    const int j0 = std::max(0, box.top - top), j1 = std::min(b.h, box.bottom - top);
    const int clipLeft = box.left - left, clipRight = box.right - left;
    // Each row from its first pixel on: a dot cut by the left edge starts before it.
    std::uint32_t* row = pixels + static_cast<std::size_t>(top + j0) * width;
    if (clipLeft <= 0 && clipRight >= b.w) {
        for (int j = j0; j < j1; ++j, row += width) {
            const EllipseRow& r = g_rows[static_cast<std::size_t>(j)];
            FillRun(row + (left + r.x0), r.x1 - r.x0, b.pen);
            FillRun(row + (left + r.in0), r.in1 - r.in0, brush);
        }
        return;
    }
    for (int j = j0; j < j1; ++j, row += width) {
        const EllipseRow& r = g_rows[static_cast<std::size_t>(j)];
        const int a = std::max(r.x0, clipLeft), e = std::min(r.x1, clipRight);
        if (a >= e) {
            continue;
        }
        const int in0 = std::clamp(r.in0, a, e), in1 = std::clamp(r.in1, in0, e);
        FillRun(row + (left + a), in0 - a, b.pen);
        FillRun(row + (left + in0), in1 - in0, brush);
        FillRun(row + (left + in1), e - in1, b.pen);
    }
}

void PaintBatch(std::uint32_t* pixels, std::size_t width, const DotBatch& b) noexcept {
    for (std::uint32_t i = 0; i < b.count; ++i) {
        PaintDot(pixels, width, b, b.dots[i].x, b.dots[i].y, b.dots[i].brush);
    }
}

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#define MIREL_GDI_MASKED_ROWS 1
// Processors with AVX-512 write a row of up to 16 pixels in one store, each lane the
// pen's or the brush's as the row's masks say and the lanes outside the figure left
// alone (a masked store touches no memory for those lanes, not even past the end of the
// picture): a dot of ten rows is ten stores, where two or three overlapping stores per
// row are needed otherwise.
//
// MIREL_GDI_DOT_ROWS=plain in the environment keeps to the stores that processors
// without AVX-512 take, so that the tests can compare both ways pixel for pixel on a
// processor that has it.
const bool g_maskedRows = [] {
    __builtin_cpu_init();
    const char* rows = std::getenv("MIREL_GDI_DOT_ROWS");
    return __builtin_cpu_supports("avx512f") != 0 && (rows == nullptr || std::strcmp(rows, "plain") != 0);
}();

[[gnu::target("avx512f")]] void PaintBatchMasked(std::uint32_t* pixels, std::size_t width, const DotBatch& b) noexcept {
    const __m512i pen = _mm512_set1_epi32(static_cast<int>(b.pen));
    const RECT& box = b.box;
    // The dots whose box lies inside the clip box, as nearly all do, on rows [0, h).
    const int left0 = box.left, left1 = box.right - b.w, top0 = box.top, top1 = box.bottom - b.h;
    const int h = b.h;
    for (std::uint32_t i = 0; i < b.count; ++i) {
        const DeferredDot d = b.dots[i];
        if (d.x < left0 || d.x > left1 || d.y < top0 || d.y > top1) {
            PaintDot(pixels, width, b, d.x, d.y, d.brush);
            continue;
        }
        const __m512i brush = _mm512_set1_epi32(static_cast<int>(d.brush));
        std::uint32_t* row = pixels + static_cast<std::size_t>(d.y) * width + static_cast<std::size_t>(d.x);
        for (int j = 0; j < h; ++j, row += width) {
            const auto k = static_cast<std::size_t>(j);
            _mm512_mask_storeu_epi32(row, g_figureLanes[k], _mm512_mask_blend_epi32(g_insideLanes[k], pen, brush));
        }
    }
}
#endif

// Paints the batch's dots in their order, and empties it; the surface stays the batch's.
void WriteBatch(DotBatch& b) noexcept {
    if (b.count != 0 && b.surface) {
        std::uint32_t* const pixels = b.surface->PixelsBeneathDeferred();
        const auto width = static_cast<std::size_t>(b.surface->Width());
#if defined(MIREL_GDI_MASKED_ROWS)
        if (g_maskedRows && b.w <= 16) {
            PaintBatchMasked(pixels, width, b);
            b.count = 0;
            return;
        }
#endif
        PaintBatch(pixels, width, b);
    }
    b.count = 0;
}

}  // namespace

bool DeferDotSlowly(Surface& surface, const RECT& box, int w, int h, const EllipseRow* rows, bool hasPen,
                    std::uint32_t pen, int left, int top, std::uint32_t brush) noexcept {
    DotBatch& b = g_dots;
    if (b.surface == &surface && b.count == kDotsPerBatch) {
        WriteBatch(b);
        return DeferDot(surface, box, w, h, rows, hasPen, pen, left, top, brush);
    }
    if (w > kMaxDeferredSide || h > kMaxDeferredSide || w < 1 || h < 1 || !surface.CanDefer() ||
        box.right <= box.left || box.bottom <= box.top) {
        return false;
    }
    if (!b.dots) {
        static std::unique_ptr<DeferredDot[]> storage(new (std::nothrow) DeferredDot[kDotsPerBatch]);
        b.dots = storage.get();
        if (!b.dots) {
            return false;
        }
    }
    // Another surface's dots, or this one's with another key, go out first.
    if (b.surface) {
        WriteDeferredDots(*b.surface);
    }
    ClearDotOwner();
    b.surface = &surface;
    b.w = w;
    b.h = h;
    b.box = box;
    b.hasPen = hasPen;
    b.pen = pen;
    // Without a pen the brush paints the whole figure: all of it is inside.
    for (int j = 0; j < h; ++j) {
        EllipseRow r = rows[j];
        if (!hasPen) {
            r.in0 = r.x0;
            r.in1 = r.x1;
        }
        g_rows[static_cast<std::size_t>(j)] = r;
        g_figureLanes[static_cast<std::size_t>(j)] = Lanes(r.x0, r.x1);
        g_insideLanes[static_cast<std::size_t>(j)] = Lanes(r.in0, r.in1);
    }
    b.count = 0;
    surface.SetDeferred(true);
    return DeferDot(surface, box, w, h, rows, hasPen, pen, left, top, brush);
}

}  // namespace winapi::gdi

namespace winapi {

void WriteDeferredDots(Surface& surface) noexcept {
    gdi::DotBatch& b = gdi::g_dots;
    surface.SetDeferred(false);
    if (b.surface != &surface) {
        return;
    }
    gdi::WriteBatch(b);
    b.surface = nullptr;
    gdi::ClearDotOwner();
}

void DropDeferredDots(Surface& surface) noexcept {
    gdi::DotBatch& b = gdi::g_dots;
    surface.SetDeferred(false);
    if (b.surface == &surface) {
        b.count = 0;
        b.surface = nullptr;
        gdi::ClearDotOwner();
    }
}

}  // namespace winapi
