// The rectangle helpers of user32 (SetRect, IntersectRect, PtInRect, ...).
#include <windows.h>

#include "user/int_math.h"

#include <algorithm>

using winapi::AddClamped;

// The coordinates are stored as given, without ordering them, so {10,0,0,10} is kept inverted and
// counts as empty.
BOOL WINAPI SetRect(LPRECT lprc, int xLeft, int yTop, int xRight, int yBottom) {
    if (lprc == nullptr) {
        return FALSE;
    }
    *lprc = RECT{xLeft, yTop, xRight, yBottom};
    return TRUE;
}

BOOL WINAPI SetRectEmpty(LPRECT lprc) { return SetRect(lprc, 0, 0, 0, 0); }

BOOL WINAPI CopyRect(LPRECT lprcDst, CONST RECT* lprcSrc) {
    if (lprcDst == nullptr || lprcSrc == nullptr) {
        return FALSE;
    }
    *lprcDst = *lprcSrc;
    return TRUE;
}

// Left and top move out by dx and dy, and right and bottom move out by the same amounts. Negative
// values shrink the rectangle.
BOOL WINAPI InflateRect(LPRECT lprc, int dx, int dy) {
    if (lprc == nullptr) {
        return FALSE;
    }
    // Clamped rather than wrapped: a rectangle moved past the int range stays at its edge.
    lprc->left = winapi::ClampToInt(static_cast<std::int64_t>(lprc->left) - dx);
    lprc->top = winapi::ClampToInt(static_cast<std::int64_t>(lprc->top) - dy);
    lprc->right = AddClamped(lprc->right, dx);
    lprc->bottom = AddClamped(lprc->bottom, dy);
    return TRUE;
}

BOOL WINAPI OffsetRect(LPRECT lprc, int dx, int dy) {
    if (lprc == nullptr) {
        return FALSE;
    }
    lprc->left = AddClamped(lprc->left, dx);
    lprc->right = AddClamped(lprc->right, dx);
    lprc->top = AddClamped(lprc->top, dy);
    lprc->bottom = AddClamped(lprc->bottom, dy);
    return TRUE;
}

// Null counts as empty, and so does any zero or negative width or height, such as {0,0,0,5}.
BOOL WINAPI IsRectEmpty(CONST RECT* lprc) {
    return lprc == nullptr || lprc->right <= lprc->left || lprc->bottom <= lprc->top;
}

BOOL WINAPI EqualRect(CONST RECT* a, CONST RECT* b) {
    if (a == nullptr || b == nullptr) {
        return FALSE;
    }
    return a->left == b->left && a->top == b->top && a->right == b->right && a->bottom == b->bottom;
}

// The left and top edges are inside and the right and bottom edges outside. {0,0,10,10} holds
// (0,0) but not (10,5).
BOOL WINAPI PtInRect(CONST RECT* lprc, POINT pt) {
    if (lprc == nullptr) {
        return FALSE;
    }
    return pt.x >= lprc->left && pt.x < lprc->right && pt.y >= lprc->top && pt.y < lprc->bottom;
}

// The overlap takes the larger left and top and the smaller right and bottom, so {0,0,10,10} and
// {5,5,20,20} give {5,5,10,10}. An empty input or no overlap zeroes dst and returns FALSE.
BOOL WINAPI IntersectRect(LPRECT dst, CONST RECT* a, CONST RECT* b) {
    if (dst == nullptr || a == nullptr || b == nullptr) {
        return FALSE;
    }
    RECT r{std::max(a->left, b->left), std::max(a->top, b->top), std::min(a->right, b->right),
           std::min(a->bottom, b->bottom)};
    if (IsRectEmpty(a) || IsRectEmpty(b) || r.left >= r.right || r.top >= r.bottom) {
        *dst = RECT{0, 0, 0, 0};
        return FALSE;
    }
    *dst = r;
    return TRUE;
}

// An empty input is ignored rather than stretched over: {0,0,0,0} with {5,5,8,8} gives {5,5,8,8},
// not {0,0,8,8}.
BOOL WINAPI UnionRect(LPRECT dst, CONST RECT* a, CONST RECT* b) {
    if (dst == nullptr || a == nullptr || b == nullptr) {
        return FALSE;
    }
    const bool ea = IsRectEmpty(a), eb = IsRectEmpty(b);
    if (ea && eb) {
        *dst = RECT{0, 0, 0, 0};
        return FALSE;
    }
    if (ea) {
        *dst = *b;
    } else if (eb) {
        *dst = *a;
    } else {
        *dst = RECT{std::min(a->left, b->left), std::min(a->top, b->top), std::max(a->right, b->right),
                    std::max(a->bottom, b->bottom)};
    }
    return TRUE;
}

// a={0,0,10,10} minus b={0,0,10,4} overlaps across the full width at the top, so top becomes 4,
// giving {0,4,10,10}. A b that cuts a hole in the middle leaves a unchanged. A b covering all of a
// moves top to bottom, and the empty result returns FALSE.
BOOL WINAPI SubtractRect(LPRECT dst, CONST RECT* a, CONST RECT* b) {
    if (dst == nullptr || a == nullptr || b == nullptr) {
        return FALSE;
    }
    RECT r = *a;
    RECT i{};
    if (IntersectRect(&i, a, b)) {
        // Only a full-width or full-height overlap at one edge shrinks the rectangle.
        if (i.left == r.left && i.right == r.right) {
            if (i.top == r.top) {
                r.top = i.bottom;
            } else if (i.bottom == r.bottom) {
                r.bottom = i.top;
            }
        } else if (i.top == r.top && i.bottom == r.bottom) {
            if (i.left == r.left) {
                r.left = i.right;
            } else if (i.right == r.right) {
                r.right = i.left;
            }
        }
    }
    *dst = r;
    if (IsRectEmpty(&r)) {
        *dst = RECT{0, 0, 0, 0};
        return FALSE;
    }
    return TRUE;
}
