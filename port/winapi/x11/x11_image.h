// The client-side image a window's surface is copied through to the screen.
//
// With MIT-SHM the pixels go through a shared memory segment (no copy over the
// socket); when the extension is missing or attaching fails (a remote display), a
// plain XPutImage sends them over the connection instead.
#pragma once

#include "x11/x11_connection.h"

#include <windows.h>

#include <cstddef>
#include <cstdint>
#include <vector>

namespace winapi::x11 {

class X11Image {
public:
    explicit X11Image(X11Connection& connection) : m_conn(connection) {}
    ~X11Image() { Release(); }
    X11Image(const X11Image&) = delete;
    X11Image& operator=(const X11Image&) = delete;

    // Copies the rectangles (clipped to both the surface and `width` × `height`) of
    // 0x00RRGGBB pixels to the drawable.
    void Present(Drawable target, GC gc, const std::uint32_t* pixels, int strideBytes, int width, int height,
                 const RECT* rects, std::size_t count);

    [[nodiscard]] bool UsesShm() const noexcept { return m_shmAttached; }

private:
    bool Ensure(int width, int height);
    // Makes the image `width` x `height` over the memory it has; false when that is too
    // small (nothing changes then).
    bool Reshape(int width, int height);
    // Attached: the image lives in a shared segment the server has attached. Local: our
    // side could not make one (memory, limits), which says nothing about the display.
    // Refused: the server would not attach it, so MIT-SHM cannot work with this display.
    enum class ShmResult { Attached, Local, Refused };
    ShmResult CreateShm(int width, int height);
    bool CreatePlain(int width, int height);
    void Release();
    void CopyRect(const std::uint32_t* pixels, int strideBytes, const RECT& r);

    X11Connection& m_conn;
    XImage* m_image = nullptr;
    XShmSegmentInfo m_shm{};
    bool m_shmAttached = false;
    std::vector<char> m_plainData;
    std::size_t m_capacity = 0;  // bytes of the segment or of m_plainData
    int m_width = 0;
    int m_height = 0;
    // How a 0x00RRGGBB pixel maps onto the visual: the fast path is a straight copy.
    bool m_sameLayout = false;
    int m_redShift = 16, m_greenShift = 8, m_blueShift = 0;
};

}  // namespace winapi::x11
