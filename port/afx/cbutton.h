// CButton: a push button control, bound to its dialog's control with DDX_Control.
#pragma once

#include "cwnd.h"

class CButton : public CWnd {
public:
    CButton() = default;
    ~CButton() override = default;

    [[nodiscard]] UINT GetState() const { return static_cast<UINT>(SendMessage(BM_GETSTATE)); }
    void SetState(BOOL bHighlight) { SendMessage(BM_SETSTATE, static_cast<WPARAM>(bHighlight)); }
};
