// The framework's per-thread state, shared by its own source files only.
#pragma once

#include "afx_handlemap.h"
#include "cwnd.h"

class CMenu;

namespace afx_detail {

using WindowHandleMap = HandleMap<HWND, CWnd, &CWnd::m_hWnd>;

// This thread's map of windows to their CWnd objects.
[[nodiscard]] WindowHandleMap& WindowMap();

// The message being handled now on this thread, for CWnd::Default.
struct CurrentMessage {
    HWND hWnd = nullptr;
    UINT message = 0;
    WPARAM wParam = 0;
    LPARAM lParam = 0;
};
[[nodiscard]] CurrentMessage& ThreadCurrentMessage();

// A dialog being created on this thread: its window is bound to it by the first message
// that the dialog procedure receives.
[[nodiscard]] CWnd*& PendingDialog();

// Forgets pWnd as the application's main window (it is going away).
void AfxClearMainWnd(const CWnd* pWnd);

// Writes a diagnostic line of the framework to the debugger output and to stderr.
void AfxReport(const char* what, LPCWSTR detail = nullptr);

void DeleteTempMenus();

}  // namespace afx_detail
