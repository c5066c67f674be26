// CDC: a device context. A CDC made with CreateCompatibleDC (or given a DC with
// Attach) deletes it when destroyed; FromHandle gives a temporary wrapper that never
// deletes the DC it wraps.
//
// SelectObject returns the previously selected object as a temporary wrapper (see
// afx_gditemp.h for how long it lives).
#pragma once

#include <windows.h>

#include "cgdiobject.h"
#include "cobject.h"
#include "crect.h"
#include "cstring.h"

// SelectObject takes and returns them by pointer only; whoever makes one includes its header.
class CBitmap;
class CBrush;
class CFont;
class CPen;

class CDC : public CObject {
public:
    CDC() noexcept = default;
    ~CDC() override;

    HDC m_hDC = nullptr;

    operator HDC() const noexcept { return m_hDC; }  // NOLINT: implicit, as in MFC
    [[nodiscard]] HDC GetSafeHdc() const noexcept { return m_hDC; }

    static CDC* FromHandle(HDC hDC);
    BOOL Attach(HDC hDC) noexcept;
    HDC Detach() noexcept;
    BOOL DeleteDC() noexcept;
    BOOL CreateCompatibleDC(CDC* pDC) noexcept;

    CPen* SelectObject(CPen* pPen);
    CBrush* SelectObject(CBrush* pBrush);
    CFont* SelectObject(CFont* pFont);
    CBitmap* SelectObject(CBitmap* pBitmap);
    CGdiObject* SelectObject(CGdiObject* pObject);
    CGdiObject* SelectStockObject(int nIndex);

    int SaveDC() noexcept;
    BOOL RestoreDC(int nSavedDC) noexcept;
    int GetDeviceCaps(int nIndex) const noexcept;

    COLORREF SetBkColor(COLORREF crColor) noexcept;
    [[nodiscard]] COLORREF GetBkColor() const noexcept;
    int SetBkMode(int nBkMode) noexcept;
    [[nodiscard]] int GetBkMode() const noexcept;
    COLORREF SetTextColor(COLORREF crColor) noexcept;
    [[nodiscard]] COLORREF GetTextColor() const noexcept;
    UINT SetTextAlign(UINT nFlags) noexcept;
    CPoint SetViewportOrg(int x, int y) noexcept;
    CPoint OffsetViewportOrg(int nWidth, int nHeight) noexcept;

    int ExcludeClipRect(int x1, int y1, int x2, int y2) noexcept;
    int ExcludeClipRect(LPCRECT lpRect) noexcept;
    int IntersectClipRect(int x1, int y1, int x2, int y2) noexcept;
    int IntersectClipRect(LPCRECT lpRect) noexcept;
    int GetClipBox(LPRECT lpRect) const noexcept;

    // Fills with a colour through an opaque ExtTextOut of no text; the DC's background
    // colour is left set to it. A CDC without a DC raises CInvalidArgException.
    void FillSolidRect(LPCRECT lpRect, COLORREF clr);
    void FillSolidRect(int x, int y, int cx, int cy, COLORREF clr);
    void FillRect(LPCRECT lpRect, CBrush* pBrush) noexcept;
    void FrameRect(LPCRECT lpRect, CBrush* pBrush) noexcept;
    void DrawFocusRect(LPCRECT lpRect) noexcept;
    BOOL DrawEdge(LPRECT lpRect, UINT nEdge, UINT nFlags) noexcept;
    BOOL Rectangle(int x1, int y1, int x2, int y2) noexcept;
    BOOL Rectangle(LPCRECT lpRect) noexcept;
    // In the header, as MFC has it: a frame draws a dot per point of its trail.
    BOOL Ellipse(int x1, int y1, int x2, int y2) noexcept { return ::Ellipse(m_hDC, x1, y1, x2, y2); }
    BOOL Ellipse(LPCRECT lpRect) noexcept;
    CPoint MoveTo(int x, int y) noexcept;
    BOOL LineTo(int x, int y) noexcept;
    COLORREF SetPixel(int x, int y, COLORREF crColor) noexcept;
    [[nodiscard]] COLORREF GetPixel(int x, int y) const noexcept;
    BOOL PatBlt(int x, int y, int nWidth, int nHeight, DWORD dwRop) noexcept;
    BOOL BitBlt(int x, int y, int nWidth, int nHeight, CDC* pSrcDC, int xSrc, int ySrc, DWORD dwRop) noexcept;
    BOOL DrawIcon(int x, int y, HICON hIcon) noexcept;
    BOOL DrawIcon(POINT point, HICON hIcon) noexcept;

    int DrawText(LPCTSTR lpszString, int nCount, LPRECT lpRect, UINT nFormat) noexcept;
    int DrawText(const CString& str, LPRECT lpRect, UINT nFormat) noexcept;
    BOOL TextOut(int x, int y, LPCTSTR lpszString, int nCount) noexcept;
    BOOL TextOut(int x, int y, const CString& str) noexcept;
    BOOL ExtTextOut(int x, int y, UINT nOptions, LPCRECT lpRect, LPCTSTR lpszString, UINT nCount,
                    LPINT lpDxWidths) noexcept;
    [[nodiscard]] CSize GetTextExtent(LPCTSTR lpszString, int nCount) const noexcept;
    [[nodiscard]] CSize GetTextExtent(const CString& str) const noexcept;
    BOOL GetTextMetrics(LPTEXTMETRIC lpMetrics) const noexcept;

    // Used by the temporary ring only.
    void AttachTemporary(HDC hDC) noexcept { m_hDC = hDC; }
    void DetachTemporary() noexcept { m_hDC = nullptr; }
};
