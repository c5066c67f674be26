// What the end-to-end benchmarks share: the real main dialog run modally with the
// benchmark's loop inside its message loop, the message pump, and an X server of the
// benchmark's own (an Xvfb large enough for the frames measured).
#pragma once

#include <afxwin.h>

#include "mirel_dlg.h"

#include <functional>
#include <string>

namespace bench {

constexpr UINT kRunBench = WM_APP + 70;

// CMirelDlg as the program runs it, with a way into its touch state and a function that
// runs inside its modal loop once it is shown.
class CBenchDlg : public CMirelDlg {
public:
    std::function<void(CBenchDlg&)> m_run;
    // Background erases so far, each one a frame drawn.
    std::size_t m_erases = 0;

    TouchState& Touch() { return m_touch; }
    // Makes the client area `width` x `height` pixels, at (x, y) on the screen.
    void PlaceClient(int x, int y, int width, int height) {
        RECT window{};
        RECT client{};
        ::GetWindowRect(m_hWnd, &window);
        ::GetClientRect(m_hWnd, &client);
        const int extraW = (window.right - window.left) - client.right;
        const int extraH = (window.bottom - window.top) - client.bottom;
        ::SetWindowPos(m_hWnd, nullptr, x, y, width + extraW, height + extraH, SWP_NOZORDER | SWP_NOACTIVATE);
    }

    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        if (message == WM_ERASEBKGND) {
            ++m_erases;
        }
        if (message == kRunBench) {
            if (m_run) {
                m_run(*this);
            }
            PostMessage(WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED));
            return 0;
        }
        return CMirelDlg::WindowProc(message, wParam, lParam);
    }

protected:
    BOOL OnInitDialog() override {
        const BOOL result = CMirelDlg::OnInitDialog();
        PostMessage(kRunBench);
        return result;
    }
};

// Dispatches everything queued; the last, empty look at the queue also hands the
// windows' changed pixels to the display driver.
inline void Drain() {
    MSG msg;
    while (::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        ::TranslateMessage(&msg);
        ::DispatchMessageW(&msg);
    }
}

// Starts an Xvfb of the benchmark's own with a 1920 x 1080 screen (the number comes back
// through -displayfd) and returns its display name, or "" with `why` filled. It is
// stopped when the program ends; it does not reset when its last client leaves. With
// MIREL_BENCH_DISPLAY set, that display is used instead and nothing is started.
std::string StartXvfb(std::string& why);

}  // namespace bench
