// FrameSelections: remembers the objects a fresh memory DC started with as they are
// replaced, and selects them back on Restore() or when it goes out of scope, so that
// an exception in the middle of a frame still leaves every created object deselected
// and deletable.
#pragma once

#include <windows.h>

#include "cdc.h"
#include "cgdiobject.h"

class FrameSelections {
public:
    explicit FrameSelections(CDC& dc) noexcept : m_dc(dc) {}
    FrameSelections(const FrameSelections&) = delete;
    FrameSelections& operator=(const FrameSelections&) = delete;
    ~FrameSelections();

    // Each records the object that a SelectObject call handed back, the first time.
    void RememberBitmap(CGdiObject* previous) noexcept { Remember(previous, &m_bitmap); }
    void RememberBrush(CGdiObject* previous) noexcept { Remember(previous, &m_brush); }
    void RememberFont(CGdiObject* previous) noexcept { Remember(previous, &m_font); }

    void Restore() noexcept;

private:
    static void Remember(CGdiObject* previous, HGDIOBJ* slot) noexcept {
        if (!*slot && previous) *slot = previous->GetSafeHandle();
    }
    CDC& m_dc;
    HGDIOBJ m_bitmap = nullptr;
    HGDIOBJ m_brush = nullptr;
    HGDIOBJ m_font = nullptr;
};
