// Touch batch processing: one line of text per record, one trail point per position
// record, and a redraw request only when the text changes.
#include "touch_batch.h"

namespace {

// Room for the header and a typical line, so that a batch's text grows by one allocation.
constexpr int kHeaderRoom = 16;
constexpr int kLineRoom = 32;

}  // namespace

namespace touch_detail {

void ProcessTouchBatch(TouchState& state, const TOUCHINPUT* records, UINT count, PointConverter convert) {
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
        convert.convert(convert.context, point);
        state.m_trail.push_back(TrailPoint{point.x, point.y, colour});
    }
    if (text != state.m_infoText) {
        state.m_infoText = std::move(text);
        state.m_redrawPending = TRUE;
    }
}

}  // namespace touch_detail

void ClearTouchState(TouchState& state) {
    state.m_trail.clear();
    state.m_infoText.Empty();
}
