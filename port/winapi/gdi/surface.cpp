// Surface: a pixman image over a block of pixels we own, so that the pixels outlive any
// resize failure and can be handed to the driver as plain memory.
#include "gdi/surface.h"

#include <pixman.h>

#include <algorithm>
#include <cstring>
#include <limits>
#include <new>

namespace winapi {

struct Surface::Impl {
    int width = 0;
    int height = 0;
    std::unique_ptr<std::uint32_t[]> pixels;
    pixman_image_t* image = nullptr;

    ~Impl() {
        if (image) pixman_image_unref(image);
    }
};

namespace {

// The pixel count of a surface is kept below 2^28 (a 16384 x 16384 picture), so that
// byte counts and strides never overflow an int.
constexpr long long kMaxPixels = 1LL << 28;

bool SizeIsValid(int width, int height) {
    return width > 0 && height > 0 && static_cast<long long>(width) * height <= kMaxPixels;
}

std::unique_ptr<std::uint32_t[]> AllocatePixels(int width, int height) {
    auto count = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
    return std::unique_ptr<std::uint32_t[]>(new (std::nothrow) std::uint32_t[count]);
}

pixman_image_t* WrapPixels(std::uint32_t* pixels, int width, int height) {
    return pixman_image_create_bits(PIXMAN_x8r8g8b8, width, height, pixels, width * 4);
}

}  // namespace

std::shared_ptr<Surface> Surface::Create(int width, int height) {
    if (!SizeIsValid(width, height)) return nullptr;
    auto pixels = AllocatePixels(width, height);
    if (!pixels) return nullptr;
    std::memset(pixels.get(), 0, static_cast<std::size_t>(width) * height * 4);
    pixman_image_t* image = WrapPixels(pixels.get(), width, height);
    if (!image) return nullptr;
    std::shared_ptr<Surface> surface(new (std::nothrow) Surface());
    if (!surface) {
        pixman_image_unref(image);
        return nullptr;
    }
    surface->m_impl.reset(new (std::nothrow) Impl());
    if (!surface->m_impl) {
        pixman_image_unref(image);
        return nullptr;
    }
    surface->m_impl->width = width;
    surface->m_impl->height = height;
    surface->m_impl->pixels = std::move(pixels);
    surface->m_impl->image = image;
    return surface;
}

Surface::~Surface() = default;

int Surface::Width() const noexcept { return m_impl->width; }
int Surface::Height() const noexcept { return m_impl->height; }
std::uint32_t* Surface::Pixels() noexcept { return m_impl->pixels.get(); }
const std::uint32_t* Surface::Pixels() const noexcept { return m_impl->pixels.get(); }
int Surface::StrideBytes() const noexcept { return m_impl->width * 4; }
pixman_image_t* Surface::Image() const noexcept { return m_impl->image; }

bool Surface::Resize(int width, int height, std::uint32_t fill) {
    if (!SizeIsValid(width, height)) return false;
    if (width == m_impl->width && height == m_impl->height) return true;
    auto pixels = AllocatePixels(width, height);
    if (!pixels) return false;
    pixman_image_t* image = WrapPixels(pixels.get(), width, height);
    if (!image) return false;
    const int keepW = std::min(width, m_impl->width);
    const int keepH = std::min(height, m_impl->height);
    for (int y = 0; y < height; ++y) {
        std::uint32_t* row = pixels.get() + static_cast<std::size_t>(y) * width;
        int from = 0;
        if (y < keepH) {
            std::memcpy(row, m_impl->pixels.get() + static_cast<std::size_t>(y) * m_impl->width,
                        static_cast<std::size_t>(keepW) * 4);
            from = keepW;
        }
        std::fill(row + from, row + width, fill);
    }
    pixman_image_unref(m_impl->image);
    m_impl->image = image;
    m_impl->pixels = std::move(pixels);
    m_impl->width = width;
    m_impl->height = height;
    return true;
}

}  // namespace winapi
