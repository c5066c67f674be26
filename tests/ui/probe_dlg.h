// The main dialog with a window of the tests into it: a script that runs inside its
// modal loop once it is shown, a log of its redraws, what leaves its window procedure,
// and its touch state. Win32 and the framework only.
#pragma once

#include <afxwin.h>

#include "cexception.h"
#include "mirel_dlg.h"
#include "resource.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

namespace uitest {

constexpr UINT kRunScript = WM_APP + 50;

class CProbeDlg : public CMirelDlg {
public:
    std::function<void(CProbeDlg&)> m_script;  // runs once the dialog is shown
    std::vector<UINT> m_redrawLog;             // WM_ERASEBKGND and WM_PAINT, in order
    // Called for every message before the dialog sees it (the message log of a test).
    std::function<void(UINT, WPARAM, LPARAM)> m_onMessage;
    BOOL m_touchAtInit = FALSE;
    BOOL m_touchAtDestroy = TRUE;
    // What left the dialog's own window procedure as an exception, if anything: the
    // framework's window procedure above it handles it.
    std::string m_exceptionSeen;

    TouchState& Touch() { return m_touch; }
    HICON AppIcon() const { return m_appIcon; }
    CButton& ClearButton() { return m_btnClear; }

    // Settles the first painting and forgets it.
    void Settle() {
        ::UpdateWindow(m_hWnd);
        m_redrawLog.clear();
    }
    // The redraws that one sent message causes.
    std::vector<UINT> RedrawsOf(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) {
        m_redrawLog.clear();
        SendMessage(message, wParam, lParam);
        return Redraws();
    }
    // The redraws logged so far, WM_PAINT before WM_ERASEBKGND.
    std::vector<UINT> Redraws() const {
        std::vector<UINT> sorted = m_redrawLog;
        std::sort(sorted.begin(), sorted.end());
        return sorted;
    }
    // The clear button's rectangle in client coordinates.
    RECT ButtonInClient() {
        RECT r{};
        ::GetWindowRect(m_btnClear.m_hWnd, &r);
        ::MapWindowPoints(nullptr, m_hWnd, reinterpret_cast<POINT*>(&r), 2);
        return r;
    }

    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        if (m_onMessage) {
            m_onMessage(message, wParam, lParam);
        }
        if (message == WM_ERASEBKGND || message == WM_PAINT) {
            m_redrawLog.push_back(message);
        }
        if (message == kRunScript) {
            if (m_script) {
                m_script(*this);
            }
            PostMessage(WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED));
            return 0;
        }
        if (message == WM_DESTROY) {
            m_touchAtDestroy = ::IsTouchWindow(m_hWnd, nullptr);
        }
        try {
            return CMirelDlg::WindowProc(message, wParam, lParam);
        } catch (CException* e) {  // NOLINT: caught as a pointer, as in MFC
            m_exceptionSeen = dynamic_cast<CResourceException*>(e) != nullptr ? "CResourceException" : "CException";
            throw;
        }
    }

protected:
    BOOL OnInitDialog() override {
        const BOOL result = CMirelDlg::OnInitDialog();
        m_touchAtInit = ::IsTouchWindow(m_hWnd, nullptr);
        // The dialog is shown after this returns; the script runs from the queue.
        PostMessage(kRunScript);
        return result;
    }
};

inline CString Text(const char16_t* text) {
    CString s;
    for (; *text != 0; ++text) {
        s += static_cast<WCHAR>(*text);
    }
    return s;
}

}  // namespace uitest
