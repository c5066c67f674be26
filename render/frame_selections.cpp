#include "frame_selections.h"

BOOL FrameSelections::Select(const CGdiObject& object, HGDIOBJ& slot) noexcept {
    const HGDIOBJ previous = ::SelectObject(m_dc.GetSafeHdc(), object.GetSafeHandle());
    if (previous == nullptr || previous == HGDI_ERROR) {
        return FALSE;
    }
    if (slot == nullptr) {
        slot = previous;
    }
    return TRUE;
}

void FrameSelections::Restore() noexcept {
    const HDC hdc = m_dc.GetSafeHdc();
    for (HGDIOBJ* slot : {&m_bitmap, &m_brush, &m_font}) {
        if (*slot != nullptr) {
            ::SelectObject(hdc, *slot);
        }
        *slot = nullptr;
    }
}
