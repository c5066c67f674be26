// FrameSelections: selects the frame's objects into a fresh memory DC and remembers, by
// raw handle, the objects the DC started with, then selects those back on Restore() or
// when it goes out of scope. An exception in the middle of a frame still leaves every
// created object deselected and deletable.
//
// Only raw handles are kept and only ::SelectObject is called: a temporary wrapper for
// the object handed back may need memory, and failing to make one after the selection
// has happened would lose the original object, so nothing here can fail or throw.
#pragma once

#include <windows.h>

#include "cdc.h"
#include "cgdiobject.h"

class FrameSelections {
public:
    explicit FrameSelections(CDC& dc) noexcept : m_dc(dc) {}
    FrameSelections(const FrameSelections&) = delete;
    FrameSelections& operator=(const FrameSelections&) = delete;
    ~FrameSelections() { Restore(); }

    // Each selects the object; the first time for its kind, the object it replaced is
    // remembered. FALSE when the DC refused it.
    BOOL SelectBitmap(const CGdiObject& bitmap) noexcept { return Select(bitmap, m_bitmap); }
    BOOL SelectBrush(const CGdiObject& brush) noexcept { return Select(brush, m_brush); }
    BOOL SelectFont(const CGdiObject& font) noexcept { return Select(font, m_font); }

    void Restore() noexcept;

private:
    BOOL Select(const CGdiObject& object, HGDIOBJ& slot) noexcept;

    CDC& m_dc;
    HGDIOBJ m_bitmap = nullptr;
    HGDIOBJ m_brush = nullptr;
    HGDIOBJ m_font = nullptr;
};
