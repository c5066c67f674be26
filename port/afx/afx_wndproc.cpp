// The framework's window procedure: message dispatch, default handling and what happens
// when a handler throws.
#include "afx_state.h"
#include "afxexcept_bridge.h"

#include <cstdio>
#include <new>
#include <stdexcept>
#include <string>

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

namespace {

void AppendUtf8(std::string& out, LPCWSTR text) {
    for (; text != nullptr && *text != 0; ++text) {
        char32_t c = static_cast<char16_t>(*text);
        if (c >= 0xD800 && c < 0xDC00 && text[1] >= 0xDC00 && text[1] < 0xE000) {
            c = 0x10000 + ((c - 0xD800) << 10) + (static_cast<char16_t>(text[1]) - 0xDC00);
            ++text;
        }
        if (c < 0x80) {
            out += static_cast<char>(c);
        } else if (c < 0x800) {
            out += static_cast<char>(0xC0 | (c >> 6));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            out += static_cast<char>(0xE0 | (c >> 12));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else {
            out += static_cast<char>(0xF0 | (c >> 18));
            out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
}

}  // namespace

void AfxReport(const char* what, LPCWSTR detail) {
    std::string line = "Mirel: ";
    line += what;
    if (detail != nullptr && *detail != 0) {
        line += ": ";
        AppendUtf8(line, detail);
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

BOOL CWnd::OnCommand(WPARAM wParam, LPARAM) {
    return OnCmdMsg(LOWORD(wParam), HIWORD(wParam));
}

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
