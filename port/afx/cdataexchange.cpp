#include "cdataexchange.h"

#include "afx_state.h"

#include <cstdio>

void DDX_Control(CDataExchange* pDX, int nIDC, CWnd& rControl) {
    if (pDX == nullptr || pDX->m_pDlgWnd == nullptr || rControl.m_hWnd != nullptr) {
        return;
    }
    const HWND hWndControl = ::GetDlgItem(pDX->m_pDlgWnd->m_hWnd, nIDC);
    if (hWndControl == nullptr || !rControl.SubclassWindow(hWndControl)) {
        char what[80];
        std::snprintf(what, sizeof what, "DDX_Control: cannot bind control %d of the dialog", nIDC);
        afx_detail::AfxReport(what);
    }
}
