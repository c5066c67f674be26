// CBrush: a GDI brush. The colour constructor raises CResourceException when the brush
// cannot be made, so drawing code never runs with a null brush.
#pragma once

#include "cgdiobject.h"

class CBrush : public CGdiObject {
public:
    CBrush() noexcept = default;
    explicit CBrush(COLORREF crColor);

    operator HBRUSH() const noexcept { return static_cast<HBRUSH>(m_hObject); }  // NOLINT: implicit, as in MFC
    static CBrush* FromHandle(HBRUSH hBrush);

    // In the header, as MFC has it: a frame makes a brush per dot.
    BOOL CreateSolidBrush(COLORREF crColor) noexcept { return Attach(::CreateSolidBrush(crColor)); }
    BOOL CreateSysColorBrush(int nIndex) noexcept;
};
