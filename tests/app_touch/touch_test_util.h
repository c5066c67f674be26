// Small helpers for building touch records and comparing trails in the touch tests.
#pragma once

#include "touch_batch.h"

#include <ostream>
#include <vector>

inline TOUCHINPUT Record(DWORD id, LONG x, LONG y, DWORD flags) {
    TOUCHINPUT record{};
    record.x = x;
    record.y = y;
    record.dwID = id;
    record.dwFlags = flags;
    return record;
}

constexpr DWORD kDown = TOUCHEVENTF_DOWN;
constexpr DWORD kMove = TOUCHEVENTF_MOVE;
constexpr DWORD kUp = TOUCHEVENTF_UP;
constexpr DWORD kPrimary = TOUCHEVENTF_PRIMARY;

inline bool operator==(const TrailPoint& a, const TrailPoint& b) {
    return a.x == b.x && a.y == b.y && a.colour == b.colour;
}

inline void PrintTo(const TrailPoint& p, std::ostream* os) {
    *os << "(" << p.x << ", " << p.y << ", 0x" << std::hex << p.colour << std::dec << ")";
}

inline std::vector<TrailPoint> TrailOf(const TouchState& state) {
    return std::vector<TrailPoint>(state.m_trail.begin(), state.m_trail.end());
}

// The screen-to-client conversion of a window whose client area starts at (0, 0).
inline void Identity(POINT&) {}

inline void Process(TouchState& state, const std::vector<TOUCHINPUT>& records) {
    ProcessTouchBatch(state, records.data(), static_cast<UINT>(records.size()), Identity);
}
