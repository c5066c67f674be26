#include "frame_selections.h"

FrameSelections::~FrameSelections() { Restore(); }

void FrameSelections::Restore() noexcept {
    if (m_bitmap) m_dc.SelectObject(CBitmap::FromHandle(static_cast<HBITMAP>(m_bitmap)));
    if (m_brush) m_dc.SelectObject(CBrush::FromHandle(static_cast<HBRUSH>(m_brush)));
    if (m_font) m_dc.SelectObject(CFont::FromHandle(static_cast<HFONT>(m_font)));
    m_bitmap = m_brush = m_font = nullptr;
}
