// Touch batch processing: turns the records of one WM_TOUCH message into the state the
// window shows (info text, trail of dots, contact colours, whether a redraw is due), and
// the clear operation behind the "清屏" button.
#pragma once

#include <windows.h>

#include "contact_palette.h"
#include "cstring.h"

#include <concepts>
#include <deque>
#include <type_traits>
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

namespace touch_detail {

// The screen-to-client conversion, passed through without owning or allocating.
struct PointConverter {
    void* context;
    void (*convert)(void* context, POINT& point);
};

void ProcessTouchBatch(TouchState& state, const TOUCHINPUT* records, UINT count, PointConverter convert);

}  // namespace touch_detail

// Processes one batch of count records (count may be 0; a null array counts as empty).
// Each record adds a line "ID\tX\tY\tlabel\n" with its screen pixel position; a position
// record (one without TOUCHEVENTF_UP) also adds a trail point at its position converted
// by convert(POINT&), black for the primary contact and the contact's own colour
// otherwise. A release record frees the contact's colour and adds a line labelled
// "删除", so that where a finger lifted stays readable until the next batch. The lines
// are headed by the number of records; if the whole text differs from the current one it
// replaces it and a redraw is requested.
template <typename Convert>
    requires std::invocable<Convert&, POINT&>
void ProcessTouchBatch(TouchState& state, const TOUCHINPUT* records, UINT count, Convert&& convert) {
    using Callable = std::remove_reference_t<Convert>;
    if constexpr (std::is_function_v<Callable>) {
        // A plain function: pass it on as a pointer, which is an object with an address.
        Callable* function = convert;
        ProcessTouchBatch(state, records, count, function);
        return;
    } else {
        touch_detail::PointConverter converter{
            const_cast<void*>(static_cast<const void*>(std::addressof(convert))),
            [](void* context, POINT& point) { (*static_cast<Callable*>(context))(point); }};
        touch_detail::ProcessTouchBatch(state, records, count, converter);
    }
}

// Empties the trail and the info text. Colours of contacts still down and the pending
// redraw stay as they are; the caller redraws at once.
void ClearTouchState(TouchState& state);
