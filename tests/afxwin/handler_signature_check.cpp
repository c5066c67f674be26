// Compiled by the build tests, not run: with AFXTEST_VARIANT 0 every handler has the
// signature its entry needs and this must compile; each other variant gives one entry a
// handler of the wrong signature, which must not compile.
#include <afxwin.h>

#ifndef AFXTEST_VARIANT
#define AFXTEST_VARIANT 0
#endif

class CSignatureWnd : public CWnd {
protected:
#if AFXTEST_VARIANT == 1
    afx_msg void OnTimer(int nIDEvent);  // takes UINT_PTR
#else
    afx_msg void OnTimer(UINT_PTR nIDEvent);
#endif
#if AFXTEST_VARIANT == 2
    afx_msg void OnApp(WPARAM wParam, LPARAM lParam);  // returns LRESULT
#else
    afx_msg LRESULT OnApp(WPARAM wParam, LPARAM lParam);
#endif
#if AFXTEST_VARIANT == 3
    afx_msg void OnClicked(UINT nID);  // takes nothing
#else
    afx_msg void OnClicked();
#endif
#if AFXTEST_VARIANT == 4
    afx_msg void OnSysCommand(UINT nID, WPARAM wParam);  // the second is an LPARAM
#else
    afx_msg void OnSysCommand(UINT nID, LPARAM lParam);
#endif
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CSignatureWnd, CWnd)
ON_WM_TIMER()
ON_MESSAGE(WM_APP, &CSignatureWnd::OnApp)
ON_BN_CLICKED(100, &CSignatureWnd::OnClicked)
ON_WM_SYSCOMMAND()
END_MESSAGE_MAP()
