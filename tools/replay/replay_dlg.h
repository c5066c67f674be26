// The program's main dialog with the replay's eyes on it: it is CMirelDlg itself, and
// this class only watches what reaches it (the records of every WM_TOUCH, read through
// the message's handle before the dialog reads them) and what it shows (the list at
// every frame it draws). Once shown, it maximises itself, as a technician does before a
// test, and starts the replay.
#pragma once

#include <afxwin.h>

#include "mirel_dlg.h"

#include <functional>
#include <string>

namespace replay {

class CReplayDlg : public CMirelDlg {
public:
    std::function<void(const TOUCHINPUT&)> m_onRecord;  // every record of every WM_TOUCH
    std::function<void()> m_onShown;                    // once, maximised
    std::u16string m_lastList;                          // the last list a frame showed
    bool m_listShownAtEnd = false;                      // the last frame showed a list, not the hint

    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

protected:
    BOOL OnInitDialog() override;
};

}  // namespace replay
