#include "replay_dlg.h"

#include <vector>

namespace replay {
namespace {

constexpr UINT kStartReplay = WM_APP + 61;

}  // namespace

BOOL CReplayDlg::OnInitDialog() {
    const BOOL result = CMirelDlg::OnInitDialog();
    PostMessage(kStartReplay);
    return result;
}

LRESULT CReplayDlg::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == kStartReplay) {
        ShowWindow(SW_MAXIMIZE);
        if (m_onShown) {
            m_onShown();
        }
        return 0;
    }
    if (message == WM_TOUCH && m_onRecord) {
        std::vector<TOUCHINPUT> records(LOWORD(wParam));
        if (!records.empty() && ::GetTouchInputInfo(reinterpret_cast<HTOUCHINPUT>(lParam), LOWORD(wParam),
                                                    records.data(), sizeof(TOUCHINPUT))) {
            for (const TOUCHINPUT& r : records) {
                m_onRecord(r);
            }
        }
    }
    const LRESULT result = CMirelDlg::WindowProc(message, wParam, lParam);
    if (message == WM_ERASEBKGND) {
        const CString& text = m_touch.m_infoText;
        m_listShownAtEnd = !text.IsEmpty();
        if (m_listShownAtEnd) {
            m_lastList.assign(reinterpret_cast<const char16_t*>(text.GetString()),
                              static_cast<std::size_t>(text.GetLength()));
        }
    }
    return result;
}

}  // namespace replay
