// CDataExchange and DDX_Control: binding a dialog's controls to member objects.
#pragma once

#include <windows.h>

class CWnd;

class CDataExchange {
public:
    CDataExchange(CWnd* pDlgWnd, BOOL bSaveAndValidate) noexcept
        : m_bSaveAndValidate(bSaveAndValidate), m_pDlgWnd(pDlgWnd) {}

    BOOL m_bSaveAndValidate;  // TRUE: controls → members; FALSE: members → controls
    CWnd* m_pDlgWnd;
};

// Subclasses control nIDC of the dialog into rControl, once: a control that is already
// bound stays as it is. A missing control is reported and left unbound.
void DDX_Control(CDataExchange* pDX, int nIDC, CWnd& rControl);
