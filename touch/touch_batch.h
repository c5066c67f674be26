// Touch batch processing: turns the records of one WM_TOUCH message into the state the
// window shows (info text, trail of dots, contact colours, whether a redraw is due), and
// the clear operation behind the "清屏" button.
#pragma once

#include <windows.h>

#include "contact_palette.h"
#include "cstring.h"

#include <concepts>
#include <deque>
#include <utility>

// One dot of the trail, in client pixels of the main window as they were when its record
// was processed.
struct TrailPoint {
    LONG x;
    LONG y;
    COLORREF colour;
};

// Appended at the end and walked oldest first; a deque grows in blocks, not per point,
// and never moves the points already in it.
using Trail = std::deque<TrailPoint>;

// The touch state the main dialog owns.
struct TouchState {
    // The info text has changed since the last timed redraw; set at the start so that the
    // first timer tick draws the window once.
    BOOL m_redrawPending = TRUE;
    // Colour of each live non-primary contact.
    ContactColourMap m_contactColours;
    // Every dot drawn so far, oldest first, until the clear command.
    Trail m_trail;
    // The latest batch's text; when empty the window shows its hint instead.
    CString m_infoText;
};

// Processes one batch of count records (count may be 0; a null array counts as empty).
// Each record adds a line "ID\tX\tY\tlabel\n" with its screen pixel position; a position
// record (one without TOUCHEVENTF_UP) also adds a trail point at its position converted
// by toClient(POINT&), black for the primary contact and the contact's own colour
// otherwise. A release record frees the contact's colour and adds a line labelled
// "删除", so that where a finger lifted stays readable until the next batch. The lines
// are headed by the number of records; if the whole text differs from the current one it
// replaces it and a redraw is requested.
template <std::invocable<POINT&> ToClient>
void ProcessTouchBatch(TouchState& state, const TOUCHINPUT* records, UINT count, ToClient&& toClient) {
    // Room for the header and a typical line, so that a batch's text grows by one allocation.
    constexpr int kHeaderRoom = 16;
    constexpr int kLineRoom = 32;
    if (!records) {
        // Nothing can be read: the batch is empty, whatever its count says.
        count = 0;
    }
    CString text;
    if (count > 0) {
        text.Preallocate(kHeaderRoom + kLineRoom * static_cast<int>(count < 0x10000 ? count : 0x10000));
        // Every record gives a line, so the header is there exactly when records are.
        text.Format(_T("共 %d 点 \n ID\tX\tY\n"), count);
    }
    for (UINT i = 0; i < count; ++i) {
        const TOUCHINPUT& record = records[i];
        // Hundredths of a pixel to pixels, truncating toward zero (-150 is -1).
        const LONG px = record.x / 100;
        const LONG py = record.y / 100;
        const bool primary = (record.dwFlags & TOUCHEVENTF_PRIMARY) != 0;
        if ((record.dwFlags & TOUCHEVENTF_UP) != 0) {
            ReleaseContact(state.m_contactColours, record.dwID);
            text.AppendFormat(_T("%d\t%d\t%d\t%s\n"), record.dwID, px, py, _T("删除"));
            continue;
        }
        // IDs print as signed 32-bit numbers, as they do on Windows.
        text.AppendFormat(_T("%d\t%d\t%d\t%s\n"), record.dwID, px, py, primary ? _T("主触摸点") : _T(""));
        const COLORREF colour = primary ? COLORREF(0x00000000) : ColourForContact(state.m_contactColours, record.dwID);
        POINT point{px, py};
        toClient(point);
        state.m_trail.push_back(TrailPoint{point.x, point.y, colour});
    }
    if (text != state.m_infoText) {
        state.m_infoText = std::move(text);
        state.m_redrawPending = TRUE;
    }
}

// Empties the trail and the info text. Colours of contacts still down and the pending
// redraw stay as they are; the caller redraws at once.
void ClearTouchState(TouchState& state);
