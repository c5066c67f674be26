// CFont: a GDI font.
#pragma once

#include "cgdiobject.h"

class CFont : public CGdiObject {
public:
    CFont() noexcept = default;

    operator HFONT() const noexcept { return static_cast<HFONT>(m_hObject); }  // NOLINT: implicit, as in MFC
    static CFont* FromHandle(HFONT hFont);

    BOOL CreateFontIndirect(const LOGFONT* lpLogFont) noexcept;
    int GetLogFont(LOGFONT* pLogFont) const noexcept;
};
