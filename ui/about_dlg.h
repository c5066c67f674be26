// CAboutDlg: the About box, opened from the main window's system menu.
#pragma once

#include <afxwin.h>

class CAboutDlg : public CDialog {
public:
    CAboutDlg();
    ~CAboutDlg() override;

protected:
    afx_msg void OnLinkClicked();

    DECLARE_MESSAGE_MAP()
};
