#include "cdialog.h"

#include "afx_state.h"
#include "cwinapp.h"
#include "mfclink.h"

BEGIN_MESSAGE_MAP(CDialog, CWnd)
ON_MESSAGE(WM_INITDIALOG, &CDialog::HandleInitDialog)
ON_COMMAND(IDOK, &CDialog::OnOK)
ON_COMMAND(IDCANCEL, &CDialog::OnCancel)
END_MESSAGE_MAP()

CDialog::CDialog(UINT nIDTemplate, CWnd* pParentWnd) : m_nIDHelp(nIDTemplate), m_pParentWnd(pParentWnd) {}

CDialog::~CDialog() {
    if (m_hWnd != nullptr) {
        DestroyWindow();
    }
}

// The dialog's window is bound to its object by the first message the dialog procedure
// sees (WM_SETFONT or WM_INITDIALOG); from then on AfxWndProc runs the message map and
// passes the rest to the system's dialog procedure, which calls this one again: those
// messages have been handled already.
INT_PTR CALLBACK AfxDlgProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (CWnd* pBound = CWnd::FromHandlePermanent(hWnd)) {
        // Only a system that hands WM_INITDIALOG to the dialog procedure directly, rather
        // than sending it to the window, gets here with it.
        auto* pDialog = static_cast<CDialog*>(pBound);
        if (message == WM_INITDIALOG && !pDialog->m_bInitDone) {
            return static_cast<INT_PTR>(AfxCallWndProc(pBound, hWnd, message, wParam, lParam));
        }
        return FALSE;
    }
    CWnd*& pending = afx_detail::PendingDialog();
    CWnd* pWnd = pending;
    if (pWnd == nullptr || !pWnd->SubclassWindow(hWnd)) {
        return FALSE;
    }
    pending = nullptr;
    if (message == WM_INITDIALOG) {
        // It reached us through the system's procedure, not through AfxWndProc.
        return static_cast<INT_PTR>(AfxCallWndProc(pWnd, hWnd, message, wParam, lParam));
    }
    return FALSE;
}

HWND CDialog::FindOwner() const {
    HWND hWndOwner = m_pParentWnd != nullptr ? m_pParentWnd->GetSafeHwnd() : nullptr;
    if (hWndOwner == nullptr) {
        const CWnd* pMainWnd = AfxGetMainWnd();
        if (pMainWnd != this && pMainWnd != nullptr) {
            hWndOwner = pMainWnd->GetSafeHwnd();
        }
    }
    // A dialog is owned by a top-level window, never by a control.
    while (hWndOwner != nullptr && (::GetWindowLongW(hWndOwner, GWL_STYLE) & WS_CHILD) != 0) {
        hWndOwner = ::GetParent(hWndOwner);
    }
    return hWndOwner;
}

namespace {

// The dialog template of resource `id`, or null when the module has none.
LPCDLGTEMPLATEW LoadDialogTemplate(HINSTANCE hInstance, UINT id) {
    const HRSRC hResource = ::FindResourceW(hInstance, MAKEINTRESOURCEW(id), RT_DIALOG);
    const HGLOBAL hTemplate = hResource != nullptr ? ::LoadResource(hInstance, hResource) : nullptr;
    return hTemplate != nullptr ? static_cast<LPCDLGTEMPLATEW>(::LockResource(hTemplate)) : nullptr;
}

// Whichever way DoModal is left, an exception from a window procedure that does not
// catch its own included, the owner is enabled again and the dialog's window goes:
// a disabled owner would leave the program without a window that takes input.
class ModalExit {
public:
    ModalExit(CDialog& dialog, HWND owner, bool reenable) : m_dialog(dialog), m_owner(owner), m_reenable(reenable) {}
    ModalExit(const ModalExit&) = delete;
    ModalExit& operator=(const ModalExit&) = delete;
    ~ModalExit() {
        const HWND hWnd = m_dialog.m_hWnd;
        if (hWnd != nullptr) {
            // The owner comes back before the dialog goes, so that activation returns to it.
            ::ShowWindow(hWnd, SW_HIDE);
        }
        if (m_reenable) {
            ::EnableWindow(m_owner, TRUE);
            if (hWnd != nullptr && ::GetActiveWindow() == hWnd) {
                ::SetActiveWindow(m_owner);
            }
        }
        if (m_dialog.m_hWnd != nullptr) {
            m_dialog.DestroyWindow();
        }
    }

private:
    CDialog& m_dialog;
    HWND m_owner;
    bool m_reenable;
};

// Creates the dialog's window from its template with the dialog as the pending window,
// which AfxDlgProc binds to the first message; the pending window of an outer dialog
// still being created is restored after.
HWND CreatePending(CDialog& dialog, HINSTANCE hInstance, LPCDLGTEMPLATEW pTemplate, HWND hWndOwner) {
    CWnd*& pending = afx_detail::PendingDialog();
    struct RestorePending {
        CWnd*& slot;
        CWnd* outer;
        ~RestorePending() { slot = outer; }
    } const restore{pending, pending};
    pending = &dialog;
    return ::CreateDialogIndirectParamW(hInstance, pTemplate, hWndOwner, &AfxDlgProc,
                                        reinterpret_cast<LPARAM>(&dialog));
}

}  // namespace

INT_PTR CDialog::DoModal() {
    if (m_hWnd != nullptr) {
        return -1;
    }
    AfxRegisterMfcLinkClass();

    const HINSTANCE hInstance = AfxGetResourceHandle();
    const LPCDLGTEMPLATEW pTemplate = LoadDialogTemplate(hInstance, m_nIDHelp);
    if (pTemplate == nullptr) {
        afx_detail::AfxReport("DoModal: the dialog template is missing");
        return -1;
    }

    const HWND hWndOwner = FindOwner();
    const bool reenableOwner = hWndOwner != nullptr && ::IsWindowEnabled(hWndOwner);
    if (reenableOwner) {
        ::EnableWindow(hWndOwner, FALSE);
    }

    m_nModalResult = -1;
    m_bEndRequested = false;
    m_bInitDone = false;

    const ModalExit exit(*this, hWndOwner, reenableOwner);

    const HWND hWnd = CreatePending(*this, hInstance, pTemplate, hWndOwner);

    if (hWnd != nullptr && m_hWnd == hWnd) {
        if (!m_bEndRequested) {
            if (!::IsWindowVisible(hWnd)) {
                ::ShowWindow(hWnd, SW_SHOWNORMAL);
            }
            RunModalLoop();
        }
    } else if (hWnd != nullptr) {
        afx_detail::AfxReport("DoModal: the dialog window could not be bound");
        ::DestroyWindow(hWnd);
    } else {
        afx_detail::AfxReport("DoModal: the dialog could not be created");
    }
    return m_nModalResult;
}

void CDialog::RunModalLoop() {
    MSG msg = {};
    while (!m_bEndRequested && m_hWnd != nullptr) {
        const BOOL got = ::GetMessageW(&msg, nullptr, 0, 0);
        if (got == 0) {
            // WM_QUIT ends the dialog and is posted again for the loop outside it.
            ::PostQuitMessage(static_cast<int>(msg.wParam));
            break;
        }
        if (got == -1) {
            break;
        }
        if (m_hWnd == nullptr || !::IsDialogMessageW(m_hWnd, &msg)) {
            ::TranslateMessage(&msg);
            ::DispatchMessageW(&msg);
        }
    }
}

void CDialog::EndDialog(int nResult) {
    m_nModalResult = nResult;
    m_bEndRequested = true;
    if (m_hWnd != nullptr) {
        ::EndDialog(m_hWnd, nResult);
    }
}

LRESULT CDialog::HandleInitDialog(WPARAM, LPARAM) {
    m_bInitDone = true;
    RECT before = {};
    ::GetWindowRect(m_hWnd, &before);
    const BOOL result = OnInitDialog();
    CenterIfModalAndUnplaced(before);
    return result;
}

// The framework's own step after WM_INITDIALOG: a dialog that is still hidden, that its
// initialisation did not move, and whose owner is disabled (a modal one, whose loop
// shows it next) is centred over its owner, rather than left at the owner's client
// origin where its template puts it. The dialog manager shows a dialog whose template
// asks for WS_VISIBLE only after this message, so a program's main dialog is hidden
// here too: it keeps its template's position because nothing owns it.
void CDialog::CenterIfModalAndUnplaced(const RECT& before) {
    if (m_hWnd == nullptr || !::IsWindow(m_hWnd) || (GetStyle() & (WS_VISIBLE | WS_CHILD)) != 0) {
        return;
    }
    RECT after = {};
    ::GetWindowRect(m_hWnd, &after);
    const HWND hOwner = ::GetWindow(m_hWnd, GW_OWNER);
    if (!::EqualRect(&before, &after) || hOwner == nullptr || ::IsWindowEnabled(hOwner)) {
        return;
    }
    CenterWindow();
}

BOOL CDialog::OnInitDialog() {
    if (!ExecuteDlgInit(m_nIDHelp)) {
        EndDialog(-1);
        return FALSE;
    }
    UpdateData(FALSE);
    return TRUE;
}

BOOL CDialog::UpdateData(BOOL bSaveAndValidate) {
    CDataExchange dx(this, bSaveAndValidate);
    DoDataExchange(&dx);
    return TRUE;
}

void CDialog::DoDataExchange(CDataExchange*) {}

void CDialog::OnOK() {
    if (!UpdateData(TRUE)) {
        return;
    }
    EndDialog(IDOK);
}

void CDialog::OnCancel() { EndDialog(IDCANCEL); }

// Commands that the dialog does not handle itself (menu and accelerator commands, such as
// ID_HELP) go on to the application object.
BOOL CDialog::OnCmdMsg(UINT nID, int nCode) {
    if (CWnd::OnCmdMsg(nID, nCode)) {
        return TRUE;
    }
    if (nCode != 0 || nID >= 0xF000) {
        return FALSE;
    }
    CWinApp* pApp = AfxGetApp();
    return pApp != nullptr ? pApp->OnCmdMsg(nID, nCode) : FALSE;
}
