// A region of pixels (update regions, visible regions, dirty areas), owning its
// pixman_region32.
#pragma once

#include <windows.h>

#include <pixman.h>

#include <vector>

namespace winapi {

// Each constructor initialises the pixman region and the destructor finalises it, so every Region
// owns its own boxes and a copy duplicates them. With a user-declared copy constructor and no move
// members, moving a Region falls back to copying it.
class Region {
public:
    Region() { pixman_region32_init(&m_region); }
    // A rectangle with right <= left or bottom <= top gives an empty region, since the unsigned
    // casts would turn a negative width into a huge one; {10, 10, 5, 20} yields an empty region.
    explicit Region(const RECT& rc) {
        if (rc.right > rc.left && rc.bottom > rc.top) {
            pixman_region32_init_rect(&m_region, rc.left, rc.top, static_cast<unsigned>(rc.right - rc.left),
                                      static_cast<unsigned>(rc.bottom - rc.top));
        } else {
            pixman_region32_init(&m_region);
        }
    }
    Region(const Region& other) {
        pixman_region32_init(&m_region);
        pixman_region32_copy(&m_region, &other.m_region);
    }
    Region& operator=(const Region& other) {
        if (this != &other) pixman_region32_copy(&m_region, &other.m_region);
        return *this;
    }
    ~Region() { pixman_region32_fini(&m_region); }

    [[nodiscard]] bool Empty() const { return !pixman_region32_not_empty(&m_region); }
    [[nodiscard]] RECT Bounds() const {
        const pixman_box32_t* b = pixman_region32_extents(&m_region);
        // An empty region reports {0, 0, 0, 0}, whatever extents pixman keeps; the extents pointer
        // is only read after this check.
        if (Empty()) return RECT{0, 0, 0, 0};
        return RECT{b->x1, b->y1, b->x2, b->y2};
    }
    [[nodiscard]] bool Contains(int x, int y) const {
        return pixman_region32_contains_point(&m_region, x, y, nullptr) != 0;
    }
    [[nodiscard]] std::vector<RECT> Rects() const {
        // The boxes are copied out in pixman's order; an empty region gives n = 0 and an empty
        // vector.
        int n = 0;
        const pixman_box32_t* boxes = pixman_region32_rectangles(&m_region, &n);
        std::vector<RECT> out;
        out.reserve(static_cast<std::size_t>(n));
        for (int i = 0; i < n; ++i) out.push_back(RECT{boxes[i].x1, boxes[i].y1, boxes[i].x2, boxes[i].y2});
        return out;
    }

    void Clear() {
        pixman_region32_fini(&m_region);
        pixman_region32_init(&m_region);
    }
    void Union(const Region& other) { pixman_region32_union(&m_region, &m_region, &other.m_region); }
    // The RECT overloads go through a temporary Region, so an inverted rectangle adds nothing,
    // subtracts nothing and intersects to empty.
    void Union(const RECT& rc) { Union(Region(rc)); }
    void Intersect(const Region& other) { pixman_region32_intersect(&m_region, &m_region, &other.m_region); }
    void Intersect(const RECT& rc) { Intersect(Region(rc)); }
    void Subtract(const Region& other) { pixman_region32_subtract(&m_region, &m_region, &other.m_region); }
    void Subtract(const RECT& rc) { Subtract(Region(rc)); }
    void Offset(int dx, int dy) { pixman_region32_translate(&m_region, dx, dy); }

    // The pointer is owned by this Region and valid only while it lives; callers must not finalise
    // it.
    [[nodiscard]] pixman_region32_t* Raw() { return &m_region; }
    [[nodiscard]] const pixman_region32_t* Raw() const { return &m_region; }

private:
    pixman_region32_t m_region;
};

}  // namespace winapi
