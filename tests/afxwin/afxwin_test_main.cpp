#include "afxwin_test_support.h"

#include <gtest/gtest.h>

namespace afxtest {

std::vector<UINT> g_classProcMessages;

namespace {

LRESULT CALLBACK PlainProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam) {
    g_classProcMessages.push_back(message);
    return ::DefWindowProcW(hWnd, message, wParam, lParam);
}

}  // namespace

LPCWSTR PlainClassName() {
    static const WCHAR name[] = {'A', 'f', 'x', 'T', 'e', 's', 't', 'P', 'l', 'a', 'i', 'n', 0};
    static const bool registered = [] {
        WNDCLASSW wc = {};
        wc.lpfnWndProc = &PlainProc;
        wc.hInstance = ::GetModuleHandleW(nullptr);
        wc.lpszClassName = name;
        wc.hbrBackground = static_cast<HBRUSH>(::GetStockObject(WHITE_BRUSH));
        return ::RegisterClassW(&wc) != 0;
    }();
    (void)registered;
    return name;
}

PlainWindow::PlainWindow(DWORD exStyle, DWORD style)
    : m_hWnd(::CreateWindowExW(exStyle, PlainClassName(), _T("plain"), style, 40, 50, 300, 200, nullptr, nullptr,
                               ::GetModuleHandleW(nullptr), nullptr)) {}

PlainWindow::~PlainWindow() {
    if (::IsWindow(m_hWnd)) {
        ::DestroyWindow(m_hWnd);
    }
}

void PumpMessages() {
    MSG msg;
    while (::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        if (msg.message == WM_QUIT) {
            ::PostQuitMessage(static_cast<int>(msg.wParam));
            return;
        }
        ::TranslateMessage(&msg);
        ::DispatchMessageW(&msg);
    }
}

}  // namespace afxtest
