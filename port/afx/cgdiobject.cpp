#include "cgdiobject.h"

#include "afx_gditemp.h"

CGdiObject::~CGdiObject() { DeleteObject(); }

CGdiObject* CGdiObject::FromHandle(HGDIOBJ hObject) {
    thread_local AfxTempRing<CGdiObject, HGDIOBJ> ring;
    return ring.Get(hObject);
}

int CGdiObject::GetObject(int nCount, LPVOID lpObject) const noexcept {
    return ::GetObject(m_hObject, nCount, lpObject);
}

UINT CGdiObject::GetObjectType() const noexcept { return static_cast<UINT>(::GetObjectType(m_hObject)); }

BOOL CGdiObject::CreateStockObject(int nIndex) noexcept {
    // A stock object is never deleted; deleting it later is harmless.
    return Attach(::GetStockObject(nIndex));
}
