#include "cfont.h"

#include "afx_gditemp.h"

CFont* CFont::FromHandle(HFONT hFont) {
    thread_local AfxTempRing<CFont, HGDIOBJ> ring;
    return ring.Get(hFont);
}

BOOL CFont::CreateFontIndirect(const LOGFONT* lpLogFont) noexcept {
    if (!lpLogFont) {
        return FALSE;
    }
    return Attach(::CreateFontIndirect(lpLogFont));
}

int CFont::GetLogFont(LOGFONT* pLogFont) const noexcept { return ::GetObject(m_hObject, sizeof(LOGFONT), pLogFont); }
