#include "cbrush.h"

#include "afx_gditemp.h"
#include "cexception.h"

CBrush::CBrush(COLORREF crColor) {
    if (!CreateSolidBrush(crColor)) {
        AfxThrowResourceException();
    }
}

CBrush* CBrush::FromHandle(HBRUSH hBrush) {
    thread_local AfxTempRing<CBrush, HGDIOBJ> ring;
    return ring.Get(hBrush);
}

BOOL CBrush::CreateSysColorBrush(int nIndex) noexcept { return Attach(::GetSysColorBrush(nIndex)); }
