// The meeting point of GDI and the window manager (user/) in our Win32 for Linux.
//
// A Surface is a block of 32-bit x8r8g8b8 pixels (0x00RRGGBB in memory order of a
// uint32_t), the same format that pixman calls PIXMAN_x8r8g8b8. Bitmaps own one;
// every top-level window owns one, which the driver presents to the screen.
//
// The window manager never draws itself: it hands GDI a surface, the origin of a
// window's client area on it and the region that drawing may touch, and gets an HDC.
#pragma once

#include <windows.h>

#include <cstddef>
#include <cstdint>
#include <memory>

union pixman_image;
typedef union pixman_image pixman_image_t;
struct pixman_region32;
typedef struct pixman_region32 pixman_region32_t;

namespace winapi {

class Surface {
public:
    // Returns nullptr when the pixels cannot be allocated or the size is not positive.
    // The pixels start black.
    [[nodiscard]] static std::shared_ptr<Surface> Create(int width, int height);
    ~Surface();
    Surface(const Surface&) = delete;
    Surface& operator=(const Surface&) = delete;

    [[nodiscard]] int Width() const noexcept { return m_width; }
    [[nodiscard]] int Height() const noexcept { return m_height; }
    // The pixels, written out first where dots drawn on it still wait (see
    // gdi/dot_batch.h) or the surface is still one colour that was only noted (see
    // FillAll).
    [[nodiscard]] std::uint32_t* Pixels() noexcept {
        if (m_deferred) {
            WriteDeferred();
        }
        if (m_uniform) {
            WriteUniform();
        }
        return m_pixels;
    }
    [[nodiscard]] const std::uint32_t* Pixels() const noexcept {
        if (m_deferred) {
            WriteDeferred();
        }
        if (m_uniform) {
            WriteUniform();
        }
        return m_pixels;
    }
    // Row y (0 <= y < Height()), written out first if need be: only the rows drawn on
    // are, so a cleared frame with a few lines of text costs those lines.
    [[nodiscard]] std::uint32_t* RowPixels(int y) noexcept {
        if (m_deferred) {
            WriteDeferred();
        }
        if (m_uniform && (y < m_bandTop || y >= m_bandBottom)) {
            WriteRows(y);
        }
        return m_pixels + static_cast<std::size_t>(y) * static_cast<std::size_t>(m_width);
    }
    [[nodiscard]] int StrideBytes() const noexcept { return m_width * 4; }
    [[nodiscard]] pixman_image_t* Image() const noexcept {
        if (m_deferred) {
            WriteDeferred();
        }
        if (m_uniform) {
            WriteUniform();
        }
        return m_image;
    }

    // Makes every pixel `pixel`. Until the pixels are next asked for, this is only
    // noted, so that a picture cleared to one colour and then copied or cleared again
    // costs no pass over its memory; a surface whose pixels were handed out for good
    // (MarkShared) is written at once.
    void FillAll(std::uint32_t pixel) noexcept;
    // The colour of every pixel, when the surface is known to be one colour.
    [[nodiscard]] bool UniformPixel(std::uint32_t* pixel) const noexcept {
        if (m_deferred) {
            WriteDeferred();
        }
        if (m_uniform && m_bandTop >= m_bandBottom) {
            *pixel = m_uniformPixel;
        }
        return m_uniform && m_bandTop >= m_bandBottom;
    }
    // The colour of every row outside [*top, *bottom), when the surface is known to be
    // one colour there (the rows inside have been drawn on, or the band is empty).
    [[nodiscard]] bool UniformOutside(int* top, int* bottom, std::uint32_t* pixel) const noexcept {
        if (m_deferred) {
            WriteDeferred();
        }
        if (!m_uniform) {
            return false;
        }
        *top = m_bandTop;
        *bottom = m_bandBottom;
        *pixel = m_uniformPixel;
        return true;
    }
    // The pixels' address is kept by someone who reads and writes them directly (a DIB
    // section's bits): from now on they are always written out.
    void MarkShared() noexcept {
        (void)Pixels();
        m_shared = true;
    }

    // Whether dots drawn on it may wait to be written (gdi/dot_batch.h): not when its
    // pixels are read directly by others, nor beyond the reach of the notes' 16-bit
    // positions.
    [[nodiscard]] bool CanDefer() const noexcept {
        return !m_shared && m_width <= kMaxDeferredExtent && m_height <= kMaxDeferredExtent;
    }
    // Dots wait for this surface from now on, until they are written or dropped.
    void SetDeferred(bool deferred) noexcept { m_deferred = deferred; }
    // The pixels as they are, waiting dots not written: for the code that writes them.
    [[nodiscard]] std::uint32_t* PixelsBeneathDeferred() noexcept {
        if (m_uniform) {
            WriteUniform();
        }
        return m_pixels;
    }
    static constexpr int kMaxDeferredExtent = 16384;

    // Changes the size, keeping the pixels of the common top-left part; new pixels
    // are filled with `fill` (0x00RRGGBB). Returns false and changes nothing on failure.
    // A surface that gets smaller, or grows within the memory it already has, keeps
    // its memory.
    [[nodiscard]] bool Resize(int width, int height, std::uint32_t fill);

    // A surface's memory: what the allocator gave, where the pixels start in it, and
    // how many pixels it holds.
    struct Block {
        void* base = nullptr;
        std::uint32_t* pixels = nullptr;
        std::size_t capacity = 0;
    };

private:
    Surface() = default;
    void WriteUniform() const noexcept;
    void WriteDeferred() const noexcept;
    // Writes the noted colour into the rows between the band of written rows and y, so
    // that the band takes in row y.
    void WriteRows(int y) noexcept;

    Block m_block;
    // Mutable: writing out a noted colour changes no pixel's value.
    mutable std::uint32_t* m_pixels = nullptr;
    int m_width = 0;
    int m_height = 0;
    // When m_uniform, the rows outside [m_bandTop, m_bandBottom) are m_uniformPixel in
    // all but memory; the rows inside hold what was drawn.
    mutable bool m_uniform = false;
    // Dots drawn on it wait in the dot batch.
    mutable bool m_deferred = false;
    std::uint32_t m_uniformPixel = 0;
    int m_bandTop = 0;
    int m_bandBottom = 0;
    bool m_shared = false;
    pixman_image_t* m_image = nullptr;
};

// Sets `count` pixels from `from` on to `pixel`.
void FillPixels(std::uint32_t* from, std::size_t count, std::uint32_t pixel) noexcept;

// A DC that draws on `surface` with its logical (0,0) at `origin` (surface pixels),
// never touching pixels outside `visible` (surface coordinates; null means the whole
// surface). The region is copied. Used for GetDC/BeginPaint on windows.
[[nodiscard]] HDC CreateSurfaceDC(std::shared_ptr<Surface> surface, POINT origin, const pixman_region32_t* visible);
// Releases a DC made by CreateSurfaceDC, restoring nothing into the surface.
BOOL DestroySurfaceDC(HDC dc);

}  // namespace winapi
