#include "cpen.h"

#include "afx_gditemp.h"
#include "cexception.h"

CPen::CPen(int nPenStyle, int nWidth, COLORREF crColor) {
    if (!CreatePen(nPenStyle, nWidth, crColor)) {
        AfxThrowResourceException();
    }
}

CPen* CPen::FromHandle(HPEN hPen) {
    thread_local AfxTempRing<CPen, HGDIOBJ> ring;
    return ring.Get(hPen);
}

BOOL CPen::CreatePen(int nPenStyle, int nWidth, COLORREF crColor) noexcept {
    return Attach(::CreatePen(nPenStyle, nWidth, crColor));
}
