// The meeting point of GDI and the window manager inside the Win32 core.
//
// A Surface is a block of 32-bit x8r8g8b8 pixels (0x00RRGGBB in memory order of a
// uint32_t), the same format that pixman calls PIXMAN_x8r8g8b8. Bitmaps own one;
// every top-level window owns one, which the driver presents to the screen.
//
// The window manager never draws itself: it hands GDI a surface, the origin of a
// window's client area on it and the region that drawing may touch, and gets an HDC.
#pragma once

#include <windows.h>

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
    [[nodiscard]] static std::shared_ptr<Surface> Create(int width, int height);
    ~Surface();
    Surface(const Surface&) = delete;
    Surface& operator=(const Surface&) = delete;

    [[nodiscard]] int Width() const noexcept;
    [[nodiscard]] int Height() const noexcept;
    [[nodiscard]] std::uint32_t* Pixels() noexcept;
    [[nodiscard]] const std::uint32_t* Pixels() const noexcept;
    [[nodiscard]] int StrideBytes() const noexcept;
    [[nodiscard]] pixman_image_t* Image() const noexcept;

    // Changes the size, keeping the pixels of the common top-left part; new pixels
    // are filled with `fill` (0x00RRGGBB). Returns false and changes nothing on failure.
    [[nodiscard]] bool Resize(int width, int height, std::uint32_t fill);

private:
    Surface() = default;
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};

// A DC that draws on `surface` with its logical (0,0) at `origin` (surface pixels),
// never touching pixels outside `visible` (surface coordinates; null means the whole
// surface). The region is copied. Used for GetDC/BeginPaint on windows.
[[nodiscard]] HDC CreateSurfaceDC(std::shared_ptr<Surface> surface, POINT origin,
                                  const pixman_region32_t* visible);
// Releases a DC made by CreateSurfaceDC, restoring nothing into the surface.
BOOL DestroySurfaceDC(HDC dc);

}  // namespace winapi
