// CWnd: a C++ object bound to a window handle, whose messages run through its message map.
//
// A window is bound ("permanent") when the framework created it or subclassed it: its
// window procedure is then AfxWndProc, which finds the CWnd in the thread's handle map and
// dispatches through WindowProc → OnWndMsg → message map; what the map does not handle
// goes to DefWindowProc, i.e. to the window procedure the window had before.
// FromHandle on an unbound handle returns a temporary wrapper owned by the thread's map,
// one per handle; do not keep it beyond the current operation.
#pragma once

#include "ccmdtarget.h"

class CDC;
class CFont;
class CMenu;

LRESULT CALLBACK AfxWndProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam);

class CWnd : public CCmdTarget {
public:
    CWnd() = default;
    ~CWnd() override;

    HWND m_hWnd = nullptr;

    [[nodiscard]] HWND GetSafeHwnd() const noexcept { return m_hWnd; }
    operator HWND() const noexcept { return m_hWnd; }  // NOLINT: implicit, as in MFC

    // The bound object for hWnd, or a temporary wrapper; nullptr for a null handle.
    static CWnd* FromHandle(HWND hWnd);
    // The bound object for hWnd only; nullptr if none.
    static CWnd* FromHandlePermanent(HWND hWnd);

    // Binds the object to hWnd without changing the window procedure.
    BOOL Attach(HWND hWndNew);
    HWND Detach();
    // Binds the object to hWnd and routes the window's messages through the message map.
    BOOL SubclassWindow(HWND hWnd);
    BOOL SubclassDlgItem(UINT nID, CWnd* pParent);
    HWND UnsubclassWindow();

    virtual BOOL DestroyWindow();

    LRESULT SendMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) const;
    BOOL PostMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) const;

    void GetClientRect(LPRECT lpRect) const;
    void GetWindowRect(LPRECT lpRect) const;
    void ScreenToClient(LPPOINT lpPoint) const;
    void ScreenToClient(LPRECT lpRect) const;
    void ClientToScreen(LPPOINT lpPoint) const;
    void ClientToScreen(LPRECT lpRect) const;

    BOOL RedrawWindow(LPCRECT lpRectUpdate = nullptr, HRGN hrgnUpdate = nullptr,
                      UINT flags = RDW_INVALIDATE | RDW_UPDATENOW | RDW_ERASE);
    void Invalidate(BOOL bErase = TRUE);
    void UpdateWindow();

    CMenu* GetSystemMenu(BOOL bRevert) const;
    HICON SetIcon(HICON hIcon, BOOL bBigIcon);
    // The font the window draws its text with (WM_GETFONT), as a temporary wrapper;
    // nullptr when it uses the system font.
    [[nodiscard]] CFont* GetFont() const;
    [[nodiscard]] HFONT GetFontHandle() const;

    UINT_PTR SetTimer(UINT_PTR nIDEvent, UINT nElapse, TIMERPROC lpfnTimer);
    BOOL KillTimer(UINT_PTR nIDEvent);

    [[nodiscard]] BOOL IsIconic() const;
    [[nodiscard]] BOOL IsWindowVisible() const;
    [[nodiscard]] BOOL IsWindowEnabled() const;
    BOOL ShowWindow(int nCmdShow);
    BOOL EnableWindow(BOOL bEnable = TRUE);
    [[nodiscard]] CWnd* GetDlgItem(int nID) const;
    [[nodiscard]] int GetDlgCtrlID() const;
    [[nodiscard]] CWnd* GetParent() const;
    [[nodiscard]] DWORD GetStyle() const;
    [[nodiscard]] DWORD GetExStyle() const;
    void SetWindowText(LPCWSTR lpszString);
    void MoveWindow(int x, int y, int nWidth, int nHeight, BOOL bRepaint = TRUE);
    // Centres a child window in its parent's client area, a pop-up window over
    // pAlternateOwner or else its owner (over the screen when it has none, or the owner
    // is hidden or minimised), kept on the screen.
    void CenterWindow(CWnd* pAlternateOwner = nullptr);

    // The message procedure of a bound window: the message map, else DefWindowProc.
    virtual LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam);

protected:
    // Passes the message now being handled on to DefWindowProc.
    LRESULT Default();
    // The window procedure the window had before it was bound, or ::DefWindowProcW.
    virtual LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam);
    virtual BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult);
    // WM_COMMAND: TRUE when a handler ran.
    virtual BOOL OnCommand(WPARAM wParam, LPARAM lParam);
    virtual void PreSubclassWindow() {}
    // Called after the window is gone and the object unbound (WM_NCDESTROY).
    virtual void PostNcDestroy() {}

    afx_msg void OnPaint();
    afx_msg void OnSysCommand(UINT nID, LPARAM lParam);
    afx_msg void OnTimer(UINT_PTR nIDEvent);
    afx_msg BOOL OnEraseBkgnd(CDC* pDC);
    afx_msg HCURSOR OnQueryDragIcon();

    WNDPROC m_pfnSuper = nullptr;

    friend LRESULT AfxCallWndProc(CWnd* pWnd, HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam);
    friend void AfxHandleNcDestroy(CWnd* pWnd);

    DECLARE_MESSAGE_MAP()
};

// Runs one message through pWnd: the framework's dispatch, with exceptions from the
// handlers caught and reported, and the unbinding after WM_NCDESTROY.
LRESULT AfxCallWndProc(CWnd* pWnd, HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam);

// Frees the temporary wrappers of this thread (FromHandle of unbound handles).
void AfxDeleteTempMaps();
