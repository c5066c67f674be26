// Shared helpers of the framework tests: a plain window class and a top-level window
// to bind, and the pumping of posted messages.
#pragma once

#include <afxwin.h>

#include <string>
#include <vector>

namespace afxtest {

// A registered class whose procedure records every message it gets before passing it
// to DefWindowProcW: "the window's own procedure" for subclassing tests.
extern std::vector<UINT> g_classProcMessages;
LPCWSTR PlainClassName();

// A hidden top-level window of the plain class, destroyed with the object.
class PlainWindow {
public:
    explicit PlainWindow(DWORD exStyle = 0, DWORD style = WS_OVERLAPPEDWINDOW);
    ~PlainWindow();
    PlainWindow(const PlainWindow&) = delete;
    PlainWindow& operator=(const PlainWindow&) = delete;
    [[nodiscard]] HWND get() const { return m_hWnd; }

private:
    HWND m_hWnd;
};

// Dispatches what is queued for this thread, without waiting.
void PumpMessages();

}  // namespace afxtest
