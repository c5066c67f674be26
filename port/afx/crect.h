// CRect: a RECT with the framework's helpers. Right and bottom are exclusive, as in
// GDI; PtInRect includes the left and top edges and excludes the right and bottom.
#pragma once

#include <windows.h>

#include "cpoint.h"
#include "csize.h"

#include <utility>

class CRect : public tagRECT {
public:
    CRect() noexcept : tagRECT{0, 0, 0, 0} {}
    CRect(int l, int t, int r, int b) noexcept : tagRECT{l, t, r, b} {}
    CRect(const RECT& srcRect) noexcept : tagRECT(srcRect) {}   // NOLINT: implicit, as in MFC
    CRect(LPCRECT lpSrcRect) noexcept : tagRECT(*lpSrcRect) {}  // NOLINT: implicit, as in MFC
    CRect(POINT point, SIZE size) noexcept : tagRECT{point.x, point.y, point.x + size.cx, point.y + size.cy} {}
    CRect(POINT topLeft, POINT bottomRight) noexcept : tagRECT{topLeft.x, topLeft.y, bottomRight.x, bottomRight.y} {}

    [[nodiscard]] int Width() const noexcept { return right - left; }
    [[nodiscard]] int Height() const noexcept { return bottom - top; }
    [[nodiscard]] CSize Size() const noexcept { return CSize(Width(), Height()); }
    [[nodiscard]] CPoint TopLeft() const noexcept { return CPoint(left, top); }
    [[nodiscard]] CPoint BottomRight() const noexcept { return CPoint(right, bottom); }
    [[nodiscard]] CPoint CenterPoint() const noexcept { return CPoint((left + right) / 2, (top + bottom) / 2); }
    [[nodiscard]] BOOL IsRectEmpty() const noexcept { return right <= left || bottom <= top; }
    [[nodiscard]] BOOL IsRectNull() const noexcept { return left == 0 && top == 0 && right == 0 && bottom == 0; }
    [[nodiscard]] BOOL PtInRect(POINT point) const noexcept {
        return point.x >= left && point.x < right && point.y >= top && point.y < bottom;
    }

    operator LPRECT() noexcept { return this; }         // NOLINT: implicit, as in MFC
    operator LPCRECT() const noexcept { return this; }  // NOLINT: implicit, as in MFC

    void SetRect(int x1, int y1, int x2, int y2) noexcept {
        left = x1;
        top = y1;
        right = x2;
        bottom = y2;
    }
    void SetRectEmpty() noexcept { SetRect(0, 0, 0, 0); }
    void CopyRect(LPCRECT lpSrcRect) noexcept { *static_cast<RECT*>(this) = *lpSrcRect; }
    [[nodiscard]] BOOL EqualRect(LPCRECT lpRect) const noexcept {
        return left == lpRect->left && top == lpRect->top && right == lpRect->right && bottom == lpRect->bottom;
    }
    void OffsetRect(int x, int y) noexcept {
        left += x;
        right += x;
        top += y;
        bottom += y;
    }
    void OffsetRect(POINT point) noexcept { OffsetRect(point.x, point.y); }
    void OffsetRect(SIZE size) noexcept { OffsetRect(size.cx, size.cy); }
    void MoveToXY(int x, int y) noexcept { OffsetRect(x - left, y - top); }
    void InflateRect(int x, int y) noexcept {
        left -= x;
        top -= y;
        right += x;
        bottom += y;
    }
    void InflateRect(SIZE size) noexcept { InflateRect(size.cx, size.cy); }
    void InflateRect(int l, int t, int r, int b) noexcept {
        left -= l;
        top -= t;
        right += r;
        bottom += b;
    }
    void DeflateRect(int x, int y) noexcept { InflateRect(-x, -y); }
    void DeflateRect(SIZE size) noexcept { InflateRect(-size.cx, -size.cy); }
    void DeflateRect(int l, int t, int r, int b) noexcept { InflateRect(-l, -t, -r, -b); }
    void NormalizeRect() noexcept {
        if (left > right) {
            std::swap(left, right);
        }
        if (top > bottom) {
            std::swap(top, bottom);
        }
    }
    // The overlap of two rectangles; empty (all zero) when they do not overlap.
    BOOL IntersectRect(LPCRECT a, LPCRECT b) noexcept {
        const RECT r{a->left > b->left ? a->left : b->left, a->top > b->top ? a->top : b->top,
                     a->right < b->right ? a->right : b->right, a->bottom < b->bottom ? a->bottom : b->bottom};
        if (r.left >= r.right || r.top >= r.bottom) {
            SetRectEmpty();
            return FALSE;
        }
        *static_cast<RECT*>(this) = r;
        return TRUE;
    }
    // The smallest rectangle holding both; empty rectangles are ignored.
    BOOL UnionRect(LPCRECT a, LPCRECT b) noexcept {
        const bool emptyA = a->right <= a->left || a->bottom <= a->top;
        const bool emptyB = b->right <= b->left || b->bottom <= b->top;
        if (emptyA && emptyB) {
            SetRectEmpty();
            return FALSE;
        }
        if (emptyA) {
            *static_cast<RECT*>(this) = *b;
        } else if (emptyB) {
            *static_cast<RECT*>(this) = *a;
        } else {
            *static_cast<RECT*>(this) =
                RECT{a->left < b->left ? a->left : b->left, a->top < b->top ? a->top : b->top,
                     a->right > b->right ? a->right : b->right, a->bottom > b->bottom ? a->bottom : b->bottom};
        }
        return TRUE;
    }

    bool operator==(const RECT& rect) const noexcept { return EqualRect(&rect) != FALSE; }
    bool operator!=(const RECT& rect) const noexcept { return !(*this == rect); }
    void operator+=(POINT point) noexcept { OffsetRect(point); }
    void operator+=(SIZE size) noexcept { OffsetRect(size); }
    void operator-=(POINT point) noexcept { OffsetRect(-point.x, -point.y); }
    void operator-=(SIZE size) noexcept { OffsetRect(-size.cx, -size.cy); }
    void operator&=(const RECT& rect) noexcept {
        const RECT self = *this;
        IntersectRect(&self, &rect);
    }
    void operator|=(const RECT& rect) noexcept {
        const RECT self = *this;
        UnionRect(&self, &rect);
    }
    [[nodiscard]] CRect operator+(POINT point) const noexcept {
        CRect r(*this);
        r.OffsetRect(point);
        return r;
    }
    [[nodiscard]] CRect operator-(POINT point) const noexcept {
        CRect r(*this);
        r.OffsetRect(-point.x, -point.y);
        return r;
    }
    [[nodiscard]] CRect operator&(const RECT& rect) const noexcept {
        CRect r;
        r.IntersectRect(this, &rect);
        return r;
    }
    [[nodiscard]] CRect operator|(const RECT& rect) const noexcept {
        CRect r;
        r.UnionRect(this, &rect);
        return r;
    }
};
