#include "cbitmap.h"

#include "afx_gditemp.h"
#include "cdc.h"

CBitmap* CBitmap::FromHandle(HBITMAP hBitmap) {
    thread_local AfxTempRing<CBitmap, HGDIOBJ> ring;
    return ring.Get(hBitmap);
}

BOOL CBitmap::CreateCompatibleBitmap(CDC* pDC, int nWidth, int nHeight) noexcept {
    return Attach(::CreateCompatibleBitmap(pDC ? pDC->GetSafeHdc() : nullptr, nWidth, nHeight));
}

BOOL CBitmap::CreateBitmap(int nWidth, int nHeight, UINT nPlanes, UINT nBitcount, const void* lpBits) noexcept {
    return Attach(::CreateBitmap(nWidth, nHeight, nPlanes, nBitcount, lpBits));
}

int CBitmap::GetBitmap(BITMAP* pBitMap) const noexcept { return ::GetObject(m_hObject, sizeof(BITMAP), pBitMap); }
