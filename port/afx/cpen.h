// CPen: a GDI pen. The constructor with a style raises CResourceException when the pen
// cannot be made.
#pragma once

#include "cgdiobject.h"

class CPen : public CGdiObject {
public:
    CPen() noexcept = default;
    CPen(int nPenStyle, int nWidth, COLORREF crColor);

    operator HPEN() const noexcept { return static_cast<HPEN>(m_hObject); }  // NOLINT: implicit, as in MFC
    static CPen* FromHandle(HPEN hPen);

    BOOL CreatePen(int nPenStyle, int nWidth, COLORREF crColor) noexcept;
};
