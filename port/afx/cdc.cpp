#include "cdc.h"

#include "afx_gditemp.h"
#include "cbitmap.h"
#include "cbrush.h"
#include "cexception.h"
#include "cfont.h"
#include "cpen.h"

CDC::~CDC() {
    if (m_hDC) {
        ::DeleteDC(Detach());
    }
}

CDC* CDC::FromHandle(HDC hDC) {
    thread_local AfxTempRing<CDC, HDC> ring;
    return ring.Get(hDC);
}

BOOL CDC::Attach(HDC hDC) noexcept {
    if (!hDC || m_hDC) {
        return FALSE;
    }
    m_hDC = hDC;
    return TRUE;
}

HDC CDC::Detach() noexcept {
    HDC h = m_hDC;
    m_hDC = nullptr;
    return h;
}

BOOL CDC::DeleteDC() noexcept {
    if (!m_hDC) {
        return FALSE;
    }
    return ::DeleteDC(Detach());
}

BOOL CDC::CreateCompatibleDC(CDC* pDC) noexcept { return Attach(::CreateCompatibleDC(pDC ? pDC->m_hDC : nullptr)); }

// The previous object comes back as a temporary wrapper of the caller's kind.
CPen* CDC::SelectObject(CPen* pPen) {
    HGDIOBJ previous = ::SelectObject(m_hDC, pPen ? pPen->m_hObject : nullptr);
    return CPen::FromHandle(static_cast<HPEN>(previous));
}

CBrush* CDC::SelectObject(CBrush* pBrush) {
    HGDIOBJ previous = ::SelectObject(m_hDC, pBrush ? pBrush->m_hObject : nullptr);
    return CBrush::FromHandle(static_cast<HBRUSH>(previous));
}

CFont* CDC::SelectObject(CFont* pFont) {
    HGDIOBJ previous = ::SelectObject(m_hDC, pFont ? pFont->m_hObject : nullptr);
    return CFont::FromHandle(static_cast<HFONT>(previous));
}

CBitmap* CDC::SelectObject(CBitmap* pBitmap) {
    HGDIOBJ previous = ::SelectObject(m_hDC, pBitmap ? pBitmap->m_hObject : nullptr);
    return CBitmap::FromHandle(static_cast<HBITMAP>(previous));
}

CGdiObject* CDC::SelectObject(CGdiObject* pObject) {
    HGDIOBJ previous = ::SelectObject(m_hDC, pObject ? pObject->m_hObject : nullptr);
    return CGdiObject::FromHandle(previous);
}

CGdiObject* CDC::SelectStockObject(int nIndex) {
    return CGdiObject::FromHandle(::SelectObject(m_hDC, ::GetStockObject(nIndex)));
}

int CDC::SaveDC() noexcept { return ::SaveDC(m_hDC); }
BOOL CDC::RestoreDC(int nSavedDC) noexcept { return ::RestoreDC(m_hDC, nSavedDC); }
int CDC::GetDeviceCaps(int nIndex) const noexcept { return ::GetDeviceCaps(m_hDC, nIndex); }

COLORREF CDC::SetBkColor(COLORREF crColor) noexcept { return ::SetBkColor(m_hDC, crColor); }
COLORREF CDC::GetBkColor() const noexcept { return ::GetBkColor(m_hDC); }
int CDC::SetBkMode(int nBkMode) noexcept { return ::SetBkMode(m_hDC, nBkMode); }
int CDC::GetBkMode() const noexcept { return ::GetBkMode(m_hDC); }
COLORREF CDC::SetTextColor(COLORREF crColor) noexcept { return ::SetTextColor(m_hDC, crColor); }
COLORREF CDC::GetTextColor() const noexcept { return ::GetTextColor(m_hDC); }
UINT CDC::SetTextAlign(UINT nFlags) noexcept { return ::SetTextAlign(m_hDC, nFlags); }

CPoint CDC::SetViewportOrg(int x, int y) noexcept {
    POINT old{0, 0};
    ::SetViewportOrgEx(m_hDC, x, y, &old);
    return CPoint(old);
}

CPoint CDC::OffsetViewportOrg(int nWidth, int nHeight) noexcept {
    POINT old{0, 0};
    ::OffsetViewportOrgEx(m_hDC, nWidth, nHeight, &old);
    return CPoint(old);
}

int CDC::ExcludeClipRect(int x1, int y1, int x2, int y2) noexcept { return ::ExcludeClipRect(m_hDC, x1, y1, x2, y2); }
int CDC::ExcludeClipRect(LPCRECT r) noexcept { return ::ExcludeClipRect(m_hDC, r->left, r->top, r->right, r->bottom); }
int CDC::IntersectClipRect(int x1, int y1, int x2, int y2) noexcept {
    return ::IntersectClipRect(m_hDC, x1, y1, x2, y2);
}
int CDC::IntersectClipRect(LPCRECT r) noexcept {
    return ::IntersectClipRect(m_hDC, r->left, r->top, r->right, r->bottom);
}
int CDC::GetClipBox(LPRECT lpRect) const noexcept { return ::GetClipBox(m_hDC, lpRect); }

void CDC::FillSolidRect(LPCRECT lpRect, COLORREF clr) {
    if (!m_hDC || !lpRect) {
        AfxThrowInvalidArgException();
    }
    ::SetBkColor(m_hDC, clr);
    ::ExtTextOut(m_hDC, 0, 0, ETO_OPAQUE, lpRect, nullptr, 0, nullptr);
}

void CDC::FillSolidRect(int x, int y, int cx, int cy, COLORREF clr) {
    const RECT rc{x, y, x + cx, y + cy};
    FillSolidRect(&rc, clr);
}

void CDC::FillRect(LPCRECT lpRect, CBrush* pBrush) noexcept {
    ::FillRect(m_hDC, lpRect, pBrush ? static_cast<HBRUSH>(pBrush->m_hObject) : nullptr);
}

void CDC::FrameRect(LPCRECT lpRect, CBrush* pBrush) noexcept {
    ::FrameRect(m_hDC, lpRect, pBrush ? static_cast<HBRUSH>(pBrush->m_hObject) : nullptr);
}

void CDC::DrawFocusRect(LPCRECT lpRect) noexcept { ::DrawFocusRect(m_hDC, lpRect); }
BOOL CDC::DrawEdge(LPRECT lpRect, UINT nEdge, UINT nFlags) noexcept { return ::DrawEdge(m_hDC, lpRect, nEdge, nFlags); }
BOOL CDC::Rectangle(int x1, int y1, int x2, int y2) noexcept { return ::Rectangle(m_hDC, x1, y1, x2, y2); }
BOOL CDC::Rectangle(LPCRECT r) noexcept { return ::Rectangle(m_hDC, r->left, r->top, r->right, r->bottom); }
BOOL CDC::Ellipse(LPCRECT r) noexcept { return ::Ellipse(m_hDC, r->left, r->top, r->right, r->bottom); }

CPoint CDC::MoveTo(int x, int y) noexcept {
    POINT old{0, 0};
    ::MoveToEx(m_hDC, x, y, &old);
    return CPoint(old);
}

BOOL CDC::LineTo(int x, int y) noexcept { return ::LineTo(m_hDC, x, y); }
COLORREF CDC::SetPixel(int x, int y, COLORREF crColor) noexcept { return ::SetPixel(m_hDC, x, y, crColor); }
COLORREF CDC::GetPixel(int x, int y) const noexcept { return ::GetPixel(m_hDC, x, y); }
BOOL CDC::PatBlt(int x, int y, int nWidth, int nHeight, DWORD dwRop) noexcept {
    return ::PatBlt(m_hDC, x, y, nWidth, nHeight, dwRop);
}

BOOL CDC::BitBlt(int x, int y, int nWidth, int nHeight, CDC* pSrcDC, int xSrc, int ySrc, DWORD dwRop) noexcept {
    return ::BitBlt(m_hDC, x, y, nWidth, nHeight, pSrcDC ? pSrcDC->m_hDC : nullptr, xSrc, ySrc, dwRop);
}

BOOL CDC::DrawIcon(int x, int y, HICON hIcon) noexcept { return ::DrawIcon(m_hDC, x, y, hIcon); }
BOOL CDC::DrawIcon(POINT point, HICON hIcon) noexcept { return ::DrawIcon(m_hDC, point.x, point.y, hIcon); }

int CDC::DrawText(LPCTSTR lpszString, int nCount, LPRECT lpRect, UINT nFormat) noexcept {
    return ::DrawText(m_hDC, lpszString, nCount, lpRect, nFormat);
}

int CDC::DrawText(const CString& str, LPRECT lpRect, UINT nFormat) noexcept {
    return ::DrawText(m_hDC, str.GetString(), str.GetLength(), lpRect, nFormat);
}

BOOL CDC::TextOut(int x, int y, LPCTSTR lpszString, int nCount) noexcept {
    return ::TextOut(m_hDC, x, y, lpszString, nCount);
}

BOOL CDC::TextOut(int x, int y, const CString& str) noexcept {
    return ::TextOut(m_hDC, x, y, str.GetString(), str.GetLength());
}

BOOL CDC::ExtTextOut(int x, int y, UINT nOptions, LPCRECT lpRect, LPCTSTR lpszString, UINT nCount,
                     LPINT lpDxWidths) noexcept {
    return ::ExtTextOut(m_hDC, x, y, nOptions, lpRect, lpszString, nCount, lpDxWidths);
}

CSize CDC::GetTextExtent(LPCTSTR lpszString, int nCount) const noexcept {
    SIZE size{0, 0};
    ::GetTextExtentPoint32(m_hDC, lpszString, nCount, &size);
    return CSize(size);
}

CSize CDC::GetTextExtent(const CString& str) const noexcept { return GetTextExtent(str.GetString(), str.GetLength()); }

BOOL CDC::GetTextMetrics(LPTEXTMETRIC lpMetrics) const noexcept { return ::GetTextMetrics(m_hDC, lpMetrics); }
