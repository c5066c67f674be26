// Surface: a pixman image over a block of pixels we own, so that the pixels outlive any
// resize failure and can be handed to the driver as plain memory.
//
// A frame is drawn into a bitmap made for it and dropped after it, and a window's
// surface changes size at every step of a resize. Fresh blocks of several megabytes
// cost a page fault per 4 KiB page the first time they are written, more than drawing
// the frame itself, so the blocks of large surfaces that go away are kept for the next
// surface of about their size, and a resize works in the block it has when that is
// large enough.
#include "gdi/surface.h"

#include "gdi/dot_batch.h"

#include <pixman.h>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>
#include <new>

namespace winapi {

namespace {

// The pixel count of a surface is kept below 2^28 (a 16384 x 16384 picture), so that
// byte counts and strides never overflow an int.
constexpr long long kMaxPixels = 1LL << 28;

bool SizeIsValid(int width, int height) {
    return width > 0 && height > 0 && static_cast<long long>(width) * height <= kMaxPixels;
}

// Blocks below this size are cheap to make afresh and are not kept.
constexpr std::size_t kMinKeptPixels = 64 * 1024;
// A kept block serves a surface that needs at least this fraction of it, so that a
// small surface does not hold on to a large block.
constexpr std::size_t kMaxWasteFactor = 2;

using Block = Surface::Block;

// Two blocks: the frame's bitmap and a window's surface at its previous size, or two
// frames' bitmaps alive at once.
std::array<Block, 2> g_kept{};

// Large blocks come from the system page-aligned, so two of them would have their
// pixels at the same offsets within pages. A copy from one to the other then has each
// load at the address of a store just made, but for the page: the processor takes the
// load as waiting for that store (4 KiB aliasing), and a full-screen copy runs at a
// fraction of its speed, or not, depending on where the blocks landed in that process.
// Each new block starts its pixels at another cache line of the page instead.
constexpr std::size_t kLine = 64;
constexpr std::size_t kPage = 4096;
constexpr std::size_t kStagger = 17 * kLine;  // coprime with the page's 64 lines
std::size_t g_nextOffset = 0;

Block NewBlock(std::size_t count) noexcept {
    Block b;
    // Room for rounding up to a page and then the offset within one.
    b.base = std::malloc(count * sizeof(std::uint32_t) + 2 * kPage);
    if (!b.base) {
        return Block{};
    }
    const auto address = reinterpret_cast<std::uintptr_t>(b.base);
    const std::uintptr_t page = (address + kPage - 1) & ~static_cast<std::uintptr_t>(kPage - 1);
    b.pixels = reinterpret_cast<std::uint32_t*>(page + g_nextOffset);
    g_nextOffset = (g_nextOffset + kStagger) % kPage;
    b.capacity = count;
    return b;
}

// A block for `count` pixels, kept or new.
Block TakeBlock(std::size_t count) noexcept {
    if (count >= kMinKeptPixels) {
        Block* best = nullptr;
        for (Block& b : g_kept) {
            if (b.base && b.capacity >= count && b.capacity <= count * kMaxWasteFactor &&
                (!best || b.capacity < best->capacity)) {
                best = &b;
            }
        }
        if (best) {
            const Block taken = *best;
            *best = Block{};
            return taken;
        }
    }
    return NewBlock(count);
}

// Keeps a large block for the next surface, giving back the smallest kept one if need be.
void GiveBlock(const Block& block) noexcept {
    if (!block.base) {
        return;
    }
    if (block.capacity < kMinKeptPixels) {
        std::free(block.base);
        return;
    }
    Block* slot = &g_kept[0];
    for (Block& b : g_kept) {
        if (!b.base) {
            slot = &b;
            break;
        }
        if (b.capacity < slot->capacity) {
            slot = &b;
        }
    }
    std::free(slot->base);
    *slot = block;
}

pixman_image_t* WrapPixels(std::uint32_t* pixels, int width, int height) {
    return pixman_image_create_bits(PIXMAN_x8r8g8b8, width, height, pixels, width * 4);
}

}  // namespace

std::shared_ptr<Surface> Surface::Create(int width, int height) {
    if (!SizeIsValid(width, height)) {
        return nullptr;
    }
    std::shared_ptr<Surface> surface(new (std::nothrow) Surface());
    if (!surface) {
        return nullptr;
    }
    const std::size_t count = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
    surface->m_block = TakeBlock(count);
    if (!surface->m_block.base) {
        return nullptr;
    }
    surface->m_pixels = surface->m_block.pixels;
    surface->m_image = WrapPixels(surface->m_pixels, width, height);
    if (!surface->m_image) {
        return nullptr;
    }
    surface->m_width = width;
    surface->m_height = height;
    // Black, as noted: most bitmaps are cleared to another colour before anything is
    // drawn, and then this costs nothing.
    surface->m_uniform = true;
    surface->m_uniformPixel = 0;
    return surface;
}

Surface::~Surface() {
    if (m_deferred) {
        DropDeferredDots(*this);
    }
    if (m_image) {
        pixman_image_unref(m_image);
    }
    GiveBlock(m_block);
}

void FillPixels(std::uint32_t* from, std::size_t count, std::uint32_t pixel) noexcept {
    if (pixel == 0) {
        std::memset(from, 0, count * sizeof(std::uint32_t));
        return;
    }
#if defined(__SSE2__)
    // Four 16-byte stores a step: the compiler's own loop stores a pixel at a time.
    const __m128i v = _mm_set1_epi32(static_cast<int>(pixel));
    std::size_t i = 0;
    for (; i + 16 <= count; i += 16) {
        _mm_storeu_si128(reinterpret_cast<__m128i*>(from + i), v);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(from + i + 4), v);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(from + i + 8), v);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(from + i + 12), v);
    }
    for (; i + 4 <= count; i += 4) {
        _mm_storeu_si128(reinterpret_cast<__m128i*>(from + i), v);
    }
    for (; i < count; ++i) {
        from[i] = pixel;
    }
#else
    std::fill(from, from + count, pixel);
#endif
}

void Surface::WriteUniform() const noexcept {
    m_uniform = false;
    const auto width = static_cast<std::size_t>(m_width);
    const int top = std::min(m_bandTop, m_bandBottom);
    FillPixels(m_pixels, static_cast<std::size_t>(top) * width, m_uniformPixel);
    const int bottom = std::max(m_bandTop, m_bandBottom);
    FillPixels(m_pixels + static_cast<std::size_t>(bottom) * width, static_cast<std::size_t>(m_height - bottom) * width,
               m_uniformPixel);
}

void Surface::WriteRows(int y) noexcept {
    const auto width = static_cast<std::size_t>(m_width);
    if (m_bandTop >= m_bandBottom) {
        m_bandTop = y;
        m_bandBottom = y;
    }
    if (y < m_bandTop) {
        FillPixels(m_pixels + static_cast<std::size_t>(y) * width, static_cast<std::size_t>(m_bandTop - y) * width,
                   m_uniformPixel);
        m_bandTop = y;
    } else if (y >= m_bandBottom) {
        FillPixels(m_pixels + static_cast<std::size_t>(m_bandBottom) * width,
                   static_cast<std::size_t>(y + 1 - m_bandBottom) * width, m_uniformPixel);
        m_bandBottom = y + 1;
    }
}

void Surface::WriteDeferred() const noexcept {
    // Writing the waiting dots out changes no pixel's value, as writing a noted colour
    // does not.
    WriteDeferredDots(const_cast<Surface&>(*this));
}

void Surface::FillAll(std::uint32_t pixel) noexcept {
    // Dots still waiting would be painted over at once.
    if (m_deferred) {
        DropDeferredDots(*this);
    }
    m_uniformPixel = pixel;
    m_uniform = true;
    m_bandTop = m_bandBottom = 0;
    if (m_shared) {
        WriteUniform();
    }
}

bool Surface::Resize(int width, int height, std::uint32_t fill) {
    if (!SizeIsValid(width, height)) {
        return false;
    }
    if (width == m_width && height == m_height) {
        return true;
    }
    if (m_deferred) {
        WriteDeferred();
    }
    const std::size_t count = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
    // One colour all over stays one colour where it is kept; only the new part differs.
    std::uint32_t uniform = 0;
    const bool wasUniform = UniformPixel(&uniform);
    const int keepW = std::min(width, m_width);
    const int keepH = std::min(height, m_height);
    const bool inPlace = count <= m_block.capacity && !m_shared;
    const Block block = inPlace ? m_block : TakeBlock(count);
    if (!block.base) {
        return false;
    }
    std::uint32_t* const pixels = block.pixels;
    pixman_image_t* image = WrapPixels(pixels, width, height);
    if (!image) {
        if (!inPlace) {
            GiveBlock(block);
        }
        return false;
    }
    if (wasUniform && uniform == fill) {
        m_uniform = true;
        m_uniformPixel = fill;
    } else {
        const std::uint32_t* old = Pixels();
        const auto oldRow = [&](int y) {
            return old + static_cast<std::size_t>(y) * static_cast<std::size_t>(m_width);
        };
        const auto newRow = [&](int y) {
            return pixels + static_cast<std::size_t>(y) * static_cast<std::size_t>(width);
        };
        // In place, rows move down when the surface gets wider and up when it gets
        // narrower, so they are walked in the order that reads each before it is
        // overwritten.
        const auto moveRow = [&](int y) {
            std::memmove(newRow(y), oldRow(y), static_cast<std::size_t>(keepW) * 4);
            FillPixels(newRow(y) + keepW, static_cast<std::size_t>(width - keepW), fill);
        };
        if (width > m_width) {
            for (int y = keepH - 1; y >= 0; --y) {
                moveRow(y);
            }
        } else {
            for (int y = 0; y < keepH; ++y) {
                moveRow(y);
            }
        }
        for (int y = keepH; y < height; ++y) {
            FillPixels(newRow(y), static_cast<std::size_t>(width), fill);
        }
    }
    pixman_image_unref(m_image);
    if (!inPlace) {
        GiveBlock(m_block);
    }
    m_image = image;
    m_block = block;
    m_pixels = pixels;
    m_width = width;
    m_height = height;
    return true;
}

}  // namespace winapi
