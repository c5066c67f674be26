// Rgn: a value type around pixman's 32-bit region, used for HRGN objects, clip regions,
// and the window manager's update, visible and dirty regions.
#pragma once

#include <windows.h>

#include <pixman.h>

#include <vector>

namespace winapi {

// Owns one pixman_region32_t. Copying makes a deep copy and the destructor releases it. There is
// no move constructor, so a move copies.
class Rgn {
public:
    Rgn() noexcept { pixman_region32_init(&m_r); }
    explicit Rgn(const RECT& rc) noexcept { InitRect(rc); }
    Rgn(int left, int top, int right, int bottom) noexcept { InitRect(RECT{left, top, right, bottom}); }
    // A null pointer yields an empty region.
    explicit Rgn(const pixman_region32_t* other) noexcept {
        pixman_region32_init(&m_r);
        if (other) {
            pixman_region32_copy(&m_r, const_cast<pixman_region32_t*>(other));
        }
    }
    Rgn(const Rgn& other) noexcept {
        pixman_region32_init(&m_r);
        pixman_region32_copy(&m_r, const_cast<pixman_region32_t*>(&other.m_r));
    }
    Rgn& operator=(const Rgn& other) noexcept {
        if (this != &other) {
            // pixman_region32_copy replaces the contents of the already initialised m_r.
            pixman_region32_copy(&m_r, const_cast<pixman_region32_t*>(&other.m_r));
        }
        return *this;
    }
    ~Rgn() { pixman_region32_fini(&m_r); }

    void SetRect(const RECT& rc) noexcept {
        // Releases the old box storage before initialising again; InitRect alone would overwrite
        // it.
        pixman_region32_fini(&m_r);
        InitRect(rc);
    }
    void Clear() noexcept { pixman_region32_clear(&m_r); }
    void Translate(int dx, int dy) noexcept { pixman_region32_translate(&m_r, dx, dy); }
    void Intersect(const Rgn& other) noexcept { pixman_region32_intersect(&m_r, &m_r, other.Raw()); }
    void IntersectRect(const RECT& rc) noexcept { Intersect(Rgn(rc)); }
    void Union(const Rgn& other) noexcept { pixman_region32_union(&m_r, &m_r, other.Raw()); }
    void Subtract(const Rgn& other) noexcept { pixman_region32_subtract(&m_r, &m_r, other.Raw()); }
    void SubtractRect(const RECT& rc) noexcept { Subtract(Rgn(rc)); }
    void Xor(const Rgn& other) noexcept {
        // The intersection is taken before Union changes *this, which gives (A ∪ B) − (A ∩ B). For
        // A=[0,10) and B=[5,15) the result is [0,5) ∪ [10,15).
        Rgn both(*this);
        both.Intersect(other);
        Union(other);
        Subtract(both);
    }

    [[nodiscard]] bool Empty() const noexcept { return !pixman_region32_not_empty(Raw()); }
    [[nodiscard]] int BoxCount() const noexcept { return pixman_region32_n_rects(Raw()); }
    [[nodiscard]] const pixman_box32_t* Boxes(int* count) const noexcept {
        return pixman_region32_rectangles(Raw(), count);
    }
    [[nodiscard]] std::vector<RECT> Rects() const {
        int n = 0;
        const pixman_box32_t* boxes = Boxes(&n);
        std::vector<RECT> out;
        out.reserve(static_cast<std::size_t>(n));
        for (int i = 0; i < n; ++i) {
            out.push_back(RECT{boxes[i].x1, boxes[i].y1, boxes[i].x2, boxes[i].y2});
        }
        return out;
    }
    [[nodiscard]] RECT Extents() const noexcept {
        const pixman_box32_t* e = pixman_region32_extents(Raw());
        // Gives an empty region a zero rectangle instead of whatever pixman holds as its extents.
        if (Empty()) {
            return RECT{0, 0, 0, 0};
        }
        return RECT{e->x1, e->y1, e->x2, e->y2};
    }
    [[nodiscard]] bool Contains(int x, int y) const noexcept {
        return pixman_region32_contains_point(Raw(), x, y, nullptr) != 0;
    }
    [[nodiscard]] bool Overlaps(const RECT& rc) const noexcept {
        // An empty rectangle never overlaps. Both fully inside and partly inside count as
        // overlapping.
        if (rc.right <= rc.left || rc.bottom <= rc.top) {
            return false;
        }
        pixman_box32_t box{rc.left, rc.top, rc.right, rc.bottom};
        return pixman_region32_contains_rectangle(Raw(), &box) != PIXMAN_REGION_OUT;
    }
    [[nodiscard]] bool Equals(const Rgn& other) const noexcept {
        return pixman_region32_equal(Raw(), other.Raw()) != 0;
    }
    // NULLREGION, SIMPLEREGION or COMPLEXREGION, as GDI reports a region's shape.
    [[nodiscard]] int Complexity() const noexcept {
        // Counts pixman's banded boxes; an L shape takes two boxes and is COMPLEXREGION.
        const int n = BoxCount();
        return n == 0 ? NULLREGION : n == 1 ? SIMPLEREGION : COMPLEXREGION;
    }

    // Pixman's functions take non-const pointers, so this hands one out even for a const Rgn.
    [[nodiscard]] pixman_region32_t* Raw() const noexcept { return const_cast<pixman_region32_t*>(&m_r); }

private:
    // GDI coordinates are 27-bit quantities; clamping keeps widths from overflowing.
    static LONG Clamp(LONG v) noexcept {
        // Clamping to ±2^27 keeps right − left at most 2^28, which fits both LONG and the unsigned
        // width passed to pixman.
        constexpr LONG kLimit = 1L << 27;
        return v < -kLimit ? -kLimit : v > kLimit ? kLimit : v;
    }
    void InitRect(const RECT& in) noexcept {
        const RECT rc{Clamp(in.left), Clamp(in.top), Clamp(in.right), Clamp(in.bottom)};
        // A zero-width or inverted rectangle such as (5,5,5,10) becomes an empty region.
        if (rc.right > rc.left && rc.bottom > rc.top) {
            pixman_region32_init_rect(&m_r, rc.left, rc.top, static_cast<unsigned>(rc.right - rc.left),
                                      static_cast<unsigned>(rc.bottom - rc.top));
        } else {
            pixman_region32_init(&m_r);
        }
    }
    pixman_region32_t m_r;
};

}  // namespace winapi
