#include "x11/x11_image.h"

#include <sys/ipc.h>
#include <sys/shm.h>

#include <algorithm>
#include <bit>
#include <cstring>

namespace winapi::x11 {
namespace {

int ShiftOf(unsigned long mask) noexcept { return mask == 0 ? 0 : std::countr_zero(mask); }

// The memory made for an image: a quarter more than it needs, so that a window dragged
// larger a step at a time does not need new memory at every step.
std::size_t WithRoom(std::size_t bytes) noexcept { return bytes + bytes / 4; }

}  // namespace

void X11Image::Release() {
    if (m_image == nullptr) {
        return;
    }
    if (m_shmAttached) {
        XShmDetach(m_conn.Dpy(), &m_shm);
        XSync(m_conn.Dpy(), False);
        shmdt(m_shm.shmaddr);
        m_shmAttached = false;
    }
    // The pixels belong to us (shared segment or vector), not to Xlib.
    m_image->data = nullptr;
    XDestroyImage(m_image);
    m_image = nullptr;
    m_plainData.clear();
    m_capacity = 0;
    m_width = m_height = 0;
}

X11Image::ShmResult X11Image::CreateShm(int width, int height) {
    Display* dpy = m_conn.Dpy();
    m_image = XShmCreateImage(dpy, m_conn.TheVisual(), static_cast<unsigned>(m_conn.Depth()), ZPixmap, nullptr, &m_shm,
                              static_cast<unsigned>(width), static_cast<unsigned>(height));
    if (m_image == nullptr) {
        return ShmResult::Local;
    }
    const std::size_t bytes =
        WithRoom(static_cast<std::size_t>(m_image->bytes_per_line) * static_cast<std::size_t>(height));
    m_shm.shmid = shmget(IPC_PRIVATE, bytes, IPC_CREAT | 0600);
    if (m_shm.shmid < 0) {
        XDestroyImage(m_image);
        m_image = nullptr;
        return ShmResult::Local;
    }
    void* addr = shmat(m_shm.shmid, nullptr, 0);
    // Marked for removal as soon as we hold it: the segment then goes with its last
    // detach, whatever happens next, even a display that dies while the server attaches
    // it (Xlib ends the program from inside that wait). Linux still lets the server
    // attach a segment so marked while we have it attached.
    shmctl(m_shm.shmid, IPC_RMID, nullptr);
    if (addr == reinterpret_cast<void*>(-1)) {
        XDestroyImage(m_image);
        m_image = nullptr;
        return ShmResult::Local;
    }
    m_shm.shmaddr = static_cast<char*>(addr);
    m_image->data = m_shm.shmaddr;
    m_shm.readOnly = False;
    // Attaching fails on a display that cannot see our memory (another machine, or a
    // server in another IPC namespace); that is only known once the server answered.
    bool ok = false;
    const int error = m_conn.Trap([&] { ok = XShmAttach(dpy, &m_shm) == True; });
    if (!ok || error != 0) {
        shmdt(m_shm.shmaddr);
        m_image->data = nullptr;
        XDestroyImage(m_image);
        m_image = nullptr;
        return ShmResult::Refused;
    }
    m_shmAttached = true;
    m_capacity = bytes;
    return ShmResult::Attached;
}

bool X11Image::CreatePlain(int width, int height) {
    Display* dpy = m_conn.Dpy();
    m_image = XCreateImage(dpy, m_conn.TheVisual(), static_cast<unsigned>(m_conn.Depth()), ZPixmap, 0, nullptr,
                           static_cast<unsigned>(width), static_cast<unsigned>(height), 32, 0);
    if (m_image == nullptr) {
        return false;
    }
    m_plainData.assign(WithRoom(static_cast<std::size_t>(m_image->bytes_per_line) * static_cast<std::size_t>(height)),
                       0);
    m_capacity = m_plainData.size();
    m_image->data = m_plainData.data();
    return true;
}

bool X11Image::Reshape(int width, int height) {
    // Only the image's header changes: the pixels stay where they are, attached.
    XImage* image = nullptr;
    if (m_shmAttached) {
        image = XShmCreateImage(m_conn.Dpy(), m_conn.TheVisual(), static_cast<unsigned>(m_conn.Depth()), ZPixmap,
                                nullptr, &m_shm, static_cast<unsigned>(width), static_cast<unsigned>(height));
    } else {
        image = XCreateImage(m_conn.Dpy(), m_conn.TheVisual(), static_cast<unsigned>(m_conn.Depth()), ZPixmap, 0,
                             nullptr, static_cast<unsigned>(width), static_cast<unsigned>(height), 32, 0);
    }
    if (image == nullptr) {
        return false;
    }
    if (static_cast<std::size_t>(image->bytes_per_line) * static_cast<std::size_t>(height) > m_capacity) {
        XDestroyImage(image);
        return false;
    }
    image->data = m_shmAttached ? m_shm.shmaddr : m_plainData.data();
    m_image->data = nullptr;
    XDestroyImage(m_image);
    m_image = image;
    m_width = width;
    m_height = height;
    return true;
}

bool X11Image::Ensure(int width, int height) {
    if (m_image != nullptr && m_width == width && m_height == height) {
        return true;
    }
    // A window being resized asks for a new size at every step: memory that holds the
    // new size is kept, so that a step makes no new segment, no round trip to attach
    // it, and no fresh pages to fault in. A larger size gets a segment with room to grow.
    if (m_image != nullptr && Reshape(width, height)) {
        return true;
    }
    Release();
    bool made = false;
    if (m_conn.HasShm()) {
        const ShmResult shm = CreateShm(width, height);
        made = shm == ShmResult::Attached;
        if (shm == ShmResult::Refused) {
            // Said once; from now on every window goes the plain way. A segment that
            // could not be made here (too large for the system's limits, say) only
            // sends this one image the plain way.
            std::fputs("mirel: MIT-SHM is not usable on this display, drawing without it\n", stderr);
            m_conn.DisableShm();
        }
    }
    if (!made) {
        made = CreatePlain(width, height);
    }
    if (!made) {
        return false;
    }
    m_width = width;
    m_height = height;
    m_redShift = ShiftOf(m_image->red_mask);
    m_greenShift = ShiftOf(m_image->green_mask);
    m_blueShift = ShiftOf(m_image->blue_mask);
    m_sameLayout = m_image->bits_per_pixel == 32 && m_image->red_mask == 0xFF0000 && m_image->green_mask == 0xFF00 &&
                   m_image->blue_mask == 0xFF &&
                   m_image->byte_order == (std::endian::native == std::endian::little ? LSBFirst : MSBFirst);
    return true;
}

void X11Image::CopyRect(const std::uint32_t* pixels, int strideBytes, const RECT& r) {
    const auto* src = reinterpret_cast<const unsigned char*>(pixels);
    const int w = r.right - r.left;
    for (int y = r.top; y < r.bottom; ++y) {
        const auto* row =
            reinterpret_cast<const std::uint32_t*>(src + static_cast<std::ptrdiff_t>(y) * strideBytes) + r.left;
        if (m_sameLayout) {
            char* dst = m_image->data + static_cast<std::ptrdiff_t>(y) * m_image->bytes_per_line + r.left * 4;
            std::memcpy(dst, row, static_cast<std::size_t>(w) * 4);
            continue;
        }
        for (int x = 0; x < w; ++x) {
            const std::uint32_t p = row[x];
            const unsigned long value =
                ((static_cast<unsigned long>((p >> 16) & 0xFF) << m_redShift) & m_image->red_mask) |
                ((static_cast<unsigned long>((p >> 8) & 0xFF) << m_greenShift) & m_image->green_mask) |
                ((static_cast<unsigned long>(p & 0xFF) << m_blueShift) & m_image->blue_mask);
            XPutPixel(m_image, r.left + x, y, value);
        }
    }
}

void X11Image::Present(Drawable target, GC gc, const std::uint32_t* pixels, int strideBytes, int width, int height,
                       const RECT* rects, std::size_t count) {
    if (pixels == nullptr || width <= 0 || height <= 0 || count == 0 || !Ensure(width, height)) {
        return;
    }
    Display* dpy = m_conn.Dpy();
    bool sent = false;
    for (std::size_t i = 0; i < count; ++i) {
        RECT r = rects[i];
        r.left = std::max<LONG>(r.left, 0);
        r.top = std::max<LONG>(r.top, 0);
        r.right = std::min<LONG>(r.right, width);
        r.bottom = std::min<LONG>(r.bottom, height);
        if (r.left >= r.right || r.top >= r.bottom) {
            continue;
        }
        CopyRect(pixels, strideBytes, r);
        const auto w = static_cast<unsigned>(r.right - r.left);
        const auto h = static_cast<unsigned>(r.bottom - r.top);
        if (m_shmAttached) {
            XShmPutImage(dpy, target, gc, m_image, r.left, r.top, r.left, r.top, w, h, False);
        } else {
            XPutImage(dpy, target, gc, m_image, r.left, r.top, r.left, r.top, w, h);
        }
        sent = true;
    }
    // The server reads shared pixels when it gets to the request; waiting for it here
    // keeps the next present from changing them under its feet.
    if (sent && m_shmAttached) {
        XSync(dpy, False);
    } else if (sent) {
        XFlush(dpy);
    }
}

}  // namespace winapi::x11
