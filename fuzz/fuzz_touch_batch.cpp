// Random touch batches into ProcessTouchBatch, checked against a small model of what the
// state must be after each one: the colour map's rules, the trail's growth and points,
// the exact info text and the redraw rule. Also runs as a deterministic test (see
// fuzz_driver.cpp).
#include "fuzz_check.h"
#include "fuzz_input.h"
#include "touch_batch.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

using Text = std::basic_string<WCHAR>;

using fuzz::Input;

DWORD PickId(Input& in) {
    const std::uint8_t b = in.Byte();
    switch (b >> 6) {
    case 0: return b & 0x0F;                  // a few small IDs, so contacts repeat
    case 1: return 0xFFFFFFF0u + (b & 0x0F);  // just below 2^32
    case 2: return 0x7FFFFFF8u + (b & 0x0F);  // around the sign bit
    default: return in.Word();
    }
}

LONG PickCoordinate(Input& in) {
    static constexpr std::array<LONG, 12> kEdges = {std::numeric_limits<LONG>::min(),
                                                    std::numeric_limits<LONG>::max(),
                                                    std::numeric_limits<LONG>::min() + 1,
                                                    0,
                                                    -1,
                                                    1,
                                                    -99,
                                                    -100,
                                                    -101,
                                                    -150,
                                                    99,
                                                    150};
    const std::uint8_t b = in.Byte();
    if (b < 0x80) {
        return kEdges[b % kEdges.size()];
    }
    return static_cast<LONG>(in.Word());
}

DWORD PickFlags(Input& in) {
    const std::uint8_t b = in.Byte();
    DWORD flags = 0;
    if (b & 0x01) {
        flags |= TOUCHEVENTF_UP;
    }
    if (b & 0x02) {
        flags |= TOUCHEVENTF_PRIMARY;
    }
    if (b & 0x04) {
        flags |= TOUCHEVENTF_DOWN;
    }
    if (b & 0x08) {
        flags |= TOUCHEVENTF_MOVE;
    }
    if (b & 0x10) {
        flags |= in.Word();  // anything else a driver might set
    }
    return flags;
}

void AppendDecimal(Text& out, std::int32_t value) {
    char digits[16];
    const int n = std::snprintf(digits, sizeof digits, "%d", static_cast<int>(value));
    for (int i = 0; i < n; ++i) {
        out.push_back(static_cast<WCHAR>(digits[i]));
    }
}

// The model: which contacts hold which palette index, and which may hold one at all.
struct Model {
    std::map<DWORD, std::size_t> held;  // contact -> palette index
    std::set<DWORD> live;               // had a non-primary position record, no release since

    COLORREF Colour(DWORD id) {
        live.insert(id);
        const auto found = held.find(id);
        if (found != held.end()) {
            return kContactPalette[found->second];
        }
        for (std::size_t i = 0; i < kContactPalette.size(); ++i) {
            bool taken = false;
            for (const auto& entry : held) {
                taken = taken || entry.second == i;
            }
            if (!taken) {
                held[id] = i;
                return kContactPalette[i];
            }
        }
        return 0x00000000;
    }
    void Release(DWORD id) {
        held.erase(id);
        live.erase(id);
    }
};

void CheckColourMap(const TouchState& state, const Model& model) {
    const ContactColourMap& colours = state.m_contactColours;
    FUZZ_CHECK(colours.size() <= 10);
    std::set<COLORREF> seen;
    for (const auto& [id, colour] : colours) {
        bool inPalette = false;
        for (const COLORREF c : kContactPalette) {
            inPalette = inPalette || c == colour;
        }
        FUZZ_CHECK(inPalette);
        FUZZ_CHECK(seen.insert(colour).second);  // no two contacts share a colour
        FUZZ_CHECK(model.live.count(id) == 1);
    }
    FUZZ_CHECK(colours.size() == model.held.size());
    for (const auto& [id, index] : model.held) {
        const auto found = colours.find(id);
        FUZZ_CHECK(found != colours.end() && found->second == kContactPalette[index]);
    }
}

constexpr LONG kOffsetX = 1000;
constexpr LONG kOffsetY = -777;

void RunBatch(Input& in, TouchState& state, Model& model) {
    const std::uint8_t sizeByte = in.Byte();
    const UINT count = (sizeByte & 0x80) ? sizeByte & 0x7F : sizeByte % 12;
    std::vector<TOUCHINPUT> records(count);
    for (TOUCHINPUT& record : records) {
        record = TOUCHINPUT{};
        record.dwID = PickId(in);
        record.dwFlags = PickFlags(in);
        record.x = PickCoordinate(in);
        record.y = PickCoordinate(in);
    }

    // What the batch must do, worked out record by record on the model.
    Text expected;
    std::vector<TrailPoint> points;
    if (count > 0) {
        expected += _T("共 ");
        AppendDecimal(expected, static_cast<std::int32_t>(count));
        expected += _T(" 点 \n ID\tX\tY\n");
    }
    for (const TOUCHINPUT& record : records) {
        const LONG px = record.x / 100;
        const LONG py = record.y / 100;
        AppendDecimal(expected, static_cast<std::int32_t>(record.dwID));
        expected += _T("\t");
        AppendDecimal(expected, px);
        expected += _T("\t");
        AppendDecimal(expected, py);
        expected += _T("\t");
        if (record.dwFlags & TOUCHEVENTF_UP) {
            model.Release(record.dwID);
            expected += _T("删除\n");
            continue;
        }
        const bool primary = (record.dwFlags & TOUCHEVENTF_PRIMARY) != 0;
        expected += primary ? _T("主触摸点\n") : _T("\n");
        const COLORREF colour = primary ? COLORREF(0) : model.Colour(record.dwID);
        points.push_back(TrailPoint{px - kOffsetX, py - kOffsetY, colour});
    }

    const std::size_t trailBefore = state.m_trail.size();
    const CString textBefore = state.m_infoText;
    const BOOL pendingBefore = state.m_redrawPending;

    // Some batches use a null array when empty, as a failed read would.
    const TOUCHINPUT* data = count == 0 && (sizeByte & 0x40) ? nullptr : records.data();
    UINT calls = 0;
    ProcessTouchBatch(state, data, count, [&calls](POINT& p) {
        ++calls;
        p.x -= kOffsetX;
        p.y -= kOffsetY;
    });

    FUZZ_CHECK(calls == points.size());
    FUZZ_CHECK(state.m_trail.size() == trailBefore + points.size());
    for (std::size_t i = 0; i < points.size(); ++i) {
        const TrailPoint& got = state.m_trail[trailBefore + i];
        FUZZ_CHECK(got.x == points[i].x && got.y == points[i].y && got.colour == points[i].colour);
    }
    FUZZ_CHECK(state.m_infoText.View() == expected);
    if (textBefore.View() == expected) {
        FUZZ_CHECK(state.m_redrawPending == pendingBefore);
    } else {
        FUZZ_CHECK(state.m_redrawPending == TRUE);
    }
    CheckColourMap(state, model);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Input in(data, size);
    TouchState state;
    Model model;
    FUZZ_CHECK(state.m_redrawPending == TRUE);
    // Bounded: each step reads at least one byte, and the input is finite.
    while (!in.Empty()) {
        const std::uint8_t op = in.Byte();
        if (op % 16 == 0) {
            const ContactColourMap colours = state.m_contactColours;
            const BOOL pending = state.m_redrawPending;
            ClearTouchState(state);
            FUZZ_CHECK(state.m_trail.empty());
            FUZZ_CHECK(state.m_infoText.IsEmpty());
            FUZZ_CHECK(state.m_contactColours == colours);
            FUZZ_CHECK(state.m_redrawPending == pending);
        } else if (op % 16 == 1) {
            state.m_redrawPending = FALSE;  // the timer redrew the window
        } else {
            RunBatch(in, state, model);
        }
    }
    return 0;
}
