// CDialog: a dialog from a DIALOGEX template in the resources, run modally by DoModal.
//
// DoModal creates the dialog modeless from its template (so that the framework's own loop
// runs it), disables the owner, runs GetMessage/IsDialogMessage until EndDialog, enables
// the owner again, destroys the window and returns the EndDialog result (-1 when the
// dialog could not be created).
#pragma once

#include "cdataexchange.h"
#include "cwnd.h"

class CDialog : public CWnd {
public:
    explicit CDialog(UINT nIDTemplate, CWnd* pParentWnd = nullptr);
    ~CDialog() override;

    virtual INT_PTR DoModal();
    void EndDialog(int nResult);

    virtual BOOL OnInitDialog();
    BOOL UpdateData(BOOL bSaveAndValidate = TRUE);

    [[nodiscard]] UINT GetTemplateId() const noexcept { return m_nIDHelp; }

protected:
    virtual void DoDataExchange(CDataExchange* pDX);
    virtual void OnOK();
    virtual void OnCancel();

    // Sends the template's dialog-init data (resource type 240, same ID) to the controls.
    // FALSE when the data is malformed.
    BOOL ExecuteDlgInit(UINT nIDTemplate);

    BOOL OnCmdMsg(UINT nID, int nCode) override;

    afx_msg LRESULT HandleInitDialog(WPARAM wParam, LPARAM lParam);

    UINT m_nIDHelp;
    CWnd* m_pParentWnd;

private:
    friend INT_PTR CALLBACK AfxDlgProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam);

    [[nodiscard]] HWND FindOwner() const;
    void CenterIfModalAndUnplaced(const RECT& before);
    void RunModalLoop();

    INT_PTR m_nModalResult = -1;
    bool m_bEndRequested = false;
    bool m_bInitDone = false;

    DECLARE_MESSAGE_MAP()
};

INT_PTR CALLBACK AfxDlgProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam);
