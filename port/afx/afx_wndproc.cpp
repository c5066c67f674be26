// The framework's window procedure: message dispatch, default handling and what happens
// when a handler throws.
#include "afx_state.h"
#include "afxexcept_bridge.h"

#include "neutral/utf.h"

#include <cstdio>
#include <new>
#include <stdexcept>
#include <string>
#include <string_view>

namespace afx_detail {

WindowHandleMap& WindowMap() {
    thread_local WindowHandleMap map;
    return map;
}

CurrentMessage& ThreadCurrentMessage() {
    thread_local CurrentMessage current;
    return current;
}

CWnd*& PendingDialog() {
    thread_local CWnd* pending = nullptr;
    return pending;
}

void AfxReport(const char* what, LPCWSTR detail) {
    std::string line = "Mirel: ";
    line += what;
    if (detail != nullptr && *detail != 0) {
        line += ": ";
        line += neutral::ToUtf8(std::basic_string_view<WCHAR>(detail));
    }
    line += '\n';
    ::OutputDebugStringA(line.c_str());
    std::fputs(line.c_str(), stderr);
    std::fflush(stderr);
}

void AfxReportException(UINT message, CException* e) {
    WCHAR text[512] = {};
    if (e == nullptr || !e->GetErrorMessage(text, 512, nullptr)) {
        text[0] = 0;
    }
    char what[96];
    std::snprintf(what, sizeof what, "exception in the handler of message 0x%04X", message);
    AfxReport(what, text[0] != 0 ? text : nullptr);
    if (e != nullptr) {
        e->Delete();
    }
}

}  // namespace afx_detail

namespace {

// What a message's sender gets when its handler failed: creation is refused, and a paint
// is validated so that the same failing paint is not asked for again at once.
LRESULT ResultAfterException(HWND hWnd, UINT message) {
    if (message == WM_CREATE || message == WM_NCCREATE) {
        return message == WM_CREATE ? -1 : FALSE;
    }
    if (message == WM_PAINT) {
        ::ValidateRect(hWnd, nullptr);
    }
    return 0;
}

void ReportException(UINT message, const char* kind, const char* detail) {
    char what[256];
    std::snprintf(what, sizeof what, "%s in the handler of message 0x%04X%s%s", kind, message,
                  detail != nullptr ? ": " : "", detail != nullptr ? detail : "");
    afx_detail::AfxReport(what);
}

}  // namespace

void AfxHandleNcDestroy(CWnd* pWnd) {
    afx_detail::AfxClearMainWnd(pWnd);
    pWnd->UnsubclassWindow();
    pWnd->Detach();
    pWnd->PostNcDestroy();
}

LRESULT AfxCallWndProc(CWnd* pWnd, HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam) {
    afx_detail::CurrentMessage& current = afx_detail::ThreadCurrentMessage();
    const afx_detail::CurrentMessage saved = current;
    current = {hWnd, message, wParam, lParam};

    LRESULT result = 0;
    try {
        result = pWnd->WindowProc(message, wParam, lParam);
    } catch (CException* e) {  // NOLINT: caught as a pointer, as in MFC
        afx_detail::AfxReportException(message, e);
        result = ResultAfterException(hWnd, message);
    } catch (const std::bad_alloc&) {
        ReportException(message, "out of memory", nullptr);
        result = ResultAfterException(hWnd, message);
    } catch (const std::exception& e) {
        ReportException(message, "exception", e.what());
        result = ResultAfterException(hWnd, message);
    } catch (...) {
        // Nothing may leave a window procedure: the system's code in between cannot
        // unwind a C++ exception.
        ReportException(message, "unknown exception", nullptr);
        result = ResultAfterException(hWnd, message);
    }

    if (message == WM_NCDESTROY && afx_detail::WindowMap().FindPermanent(hWnd) == pWnd) {
        AfxHandleNcDestroy(pWnd);
    }
    current = saved;
    return result;
}

LRESULT CALLBACK AfxWndProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam) {
    CWnd* pWnd = CWnd::FromHandlePermanent(hWnd);
    if (pWnd == nullptr) {
        return ::DefWindowProcW(hWnd, message, wParam, lParam);
    }
    return AfxCallWndProc(pWnd, hWnd, message, wParam, lParam);
}

LRESULT CWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    LRESULT result = 0;
    if (!OnWndMsg(message, wParam, lParam, &result)) {
        result = DefWindowProc(message, wParam, lParam);
    }
    return result;
}

BOOL CWnd::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
    if (message == WM_COMMAND) {
        if (!OnCommand(wParam, lParam)) {
            return FALSE;
        }
        *pResult = 0;
        return TRUE;
    }
    return DispatchToMap(message, wParam, lParam, pResult);
}

BOOL CWnd::OnCommand(WPARAM wParam, LPARAM) { return OnCmdMsg(LOWORD(wParam), HIWORD(wParam)); }

LRESULT CWnd::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    if (m_pfnSuper != nullptr) {
        return ::CallWindowProcW(m_pfnSuper, m_hWnd, message, wParam, lParam);
    }
    return ::DefWindowProcW(m_hWnd, message, wParam, lParam);
}

LRESULT CWnd::Default() {
    const afx_detail::CurrentMessage& current = afx_detail::ThreadCurrentMessage();
    return DefWindowProc(current.message, current.wParam, current.lParam);
}

void AfxDeleteTempMaps() {
    afx_detail::WindowMap().DeleteTemporaries();
    afx_detail::DeleteTempMenus();
}
