// CBitmap: a GDI bitmap.
#pragma once

#include "cgdiobject.h"

class CDC;

class CBitmap : public CGdiObject {
public:
    CBitmap() noexcept = default;

    operator HBITMAP() const noexcept { return static_cast<HBITMAP>(m_hObject); }  // NOLINT: implicit, as in MFC
    static CBitmap* FromHandle(HBITMAP hBitmap);

    // A bitmap in the format of the DC's current bitmap (of the screen for a window DC).
    BOOL CreateCompatibleBitmap(CDC* pDC, int nWidth, int nHeight) noexcept;
    BOOL CreateBitmap(int nWidth, int nHeight, UINT nPlanes, UINT nBitcount, const void* lpBits) noexcept;
    int GetBitmap(BITMAP* pBitMap) const noexcept;
};
