// CMirelDlg: the main window. It takes the touch batches, keeps the touch state, redraws
// on its refresh timer when the text has changed, draws its whole client area in the
// background erase, and offers the clear button and the About item of the system menu.
#pragma once

#include <afxwin.h>

#include "touch/touch_batch.h"

class CMirelDlg : public CDialog {
public:
    CMirelDlg();
    ~CMirelDlg() override;

    // Stops touch input before the window goes away.
    BOOL DestroyWindow() override;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;

    afx_msg void OnSysCommand(UINT nID, LPARAM lParam);
    afx_msg void OnPaint();
    afx_msg HCURSOR OnQueryDragIcon();
    afx_msg LRESULT OnTouchMessage(WPARAM wParam, LPARAM lParam);
    afx_msg BOOL OnEraseBkgnd(CDC* pDC);
    afx_msg void OnClearClicked();
    afx_msg void OnTimer(UINT_PTR nIDEvent);

    HICON m_appIcon;
    // m_touch.m_redrawPending, .m_contactColours, .m_trail, .m_infoText.
    TouchState m_touch;
    CButton m_btnClear;

    DECLARE_MESSAGE_MAP()
};
