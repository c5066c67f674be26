// XInput 2.2 device events into TouchTranslator: random event types (touch and not),
// touch IDs and source devices that repeat or collide, flags, timestamps, coordinates
// including NaN, infinities and values far beyond the screen, and devices that vanish
// in the middle of a touch, lifts reported early at a pending end, and sequences that
// are not ours to report. A small model of the contacts checks each record: the same
// contact keeps its dwID while it lives, no two live contacts share one, the flags follow
// the event type, one primary for all devices (the first that lands while none is
// down, until it lifts), windows destroyed under contacts, and positions are the root
// coordinates in hundredths, rounded and saturated.
#include "fuzz_check.h"
#include "fuzz_input.h"

// Xlib's macros (None, Bool) must come after everything else.
#include "x11/touch_translate.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>
#include <map>
#include <optional>
#include <set>
#include <vector>

namespace {

using fuzz::Input;
using winapi::x11::TouchTranslator;

using Key = std::pair<std::uint32_t, std::uint32_t>;  // source device, touch ID

int PickDevice(Input& in) {
    const std::uint8_t b = in.Byte();
    if (b < 0xC0) {
        return 2 + (b & 3);  // a few devices, so that touch IDs collide
    }
    if (b < 0xF0) {
        return -1 - (b & 3);
    }
    return static_cast<int>(in.Word());
}

int PickTouchId(Input& in) {
    const std::uint8_t b = in.Byte();
    if (b < 0x80) {
        return b & 7;
    }
    if (b < 0xC0) {
        return static_cast<int>(0xFFFFFFF8u + (b & 7));
    }
    return static_cast<int>(in.Word());
}

double PickCoordinate(Input& in) {
    static constexpr std::array<double, 14> kEdges = {std::numeric_limits<double>::quiet_NaN(),
                                                      std::numeric_limits<double>::infinity(),
                                                      -std::numeric_limits<double>::infinity(),
                                                      0.0,
                                                      -0.0,
                                                      0.005,
                                                      -0.005,
                                                      0.015,
                                                      1919.994,
                                                      21474836.47,
                                                      21474836.48,
                                                      -21474836.48,
                                                      -21474836.49,
                                                      1e300};
    const std::uint8_t b = in.Byte();
    if (b < 0x80) {
        return kEdges[b % kEdges.size()];
    }
    if (b < 0xC0) {
        return static_cast<double>(static_cast<std::int32_t>(in.Word())) / 256.0;
    }
    const std::uint64_t bits = in.Wide();
    double v;
    std::memcpy(&v, &bits, sizeof v);
    return v;
}

int PickType(Input& in) {
    const std::uint8_t b = in.Byte();
    switch (b % 8) {
    case 0:
    case 1: return XI_TouchBegin;
    case 2:
    case 3: return XI_TouchUpdate;
    case 4:
    case 5: return XI_TouchEnd;
    case 6: return XI_Motion + (b >> 3) % 4;  // motion, buttons, keys: not touch
    default: return static_cast<int>(in.Word());
    }
}

// What a coordinate must become: NaN nothing, the rest the nearest hundredth, held
// inside the LONG range.
void CheckCoordinate(double root, LONG got) {
    if (std::isnan(root)) {
        FUZZ_CHECK(got == 0);
        return;
    }
    const long double want = static_cast<long double>(root) * 100.0L;
    if (want >= std::numeric_limits<LONG>::max()) {
        FUZZ_CHECK(got >= std::numeric_limits<LONG>::max() - 1);
    } else if (want <= std::numeric_limits<LONG>::min()) {
        FUZZ_CHECK(got <= std::numeric_limits<LONG>::min() + 1);
    } else {
        FUZZ_CHECK(std::fabs(static_cast<long double>(got) - want) <= 0.5L + 1e-6L * std::fabs(want));
    }
}

Window PickWindow(std::uint8_t b) { return 0x100 + (b & 3); }

struct Contact {
    DWORD id = 0;
    Window window = 0;
    TOUCHINPUT last{};
};

struct Model {
    std::map<Key, Contact> live;
    // Sequences whose lift was reported (or that are ignored) before their TouchEnd: the
    // translator keeps at most a few thousand, forgetting them all when full.
    std::set<Key> finished;
    // Ignored sequences still down, with their windows: while any is, nobody becomes
    // primary. Bounded like the marks.
    std::map<Key, Window> ignoredDown;
    std::optional<Key> primary;

    void Drop(const Key& key) {
        live.erase(key);
        if (primary == key) {
            primary.reset();
        }
    }
    void Finish(const Key& key) {
        if (finished.size() >= 4096) {
            finished.clear();
        }
        finished.insert(key);
    }
};

void RunEvent(Input& in, TouchTranslator& translator, Model& model) {
    XIDeviceEvent event{};
    event.type = GenericEvent;
    event.evtype = PickType(in);
    event.sourceid = PickDevice(in);
    event.deviceid = in.Byte() & 0x0F;
    event.detail = PickTouchId(in);
    const std::uint8_t flagByte = in.Byte();
    event.flags = (flagByte & 1 ? XITouchEmulatingPointer : 0) | (flagByte & 2 ? XITouchPendingEnd : 0) |
                  (flagByte & 4 ? XIPointerEmulated : 0) | (flagByte & 8 ? static_cast<int>(in.Word()) : 0);
    event.root_x = PickCoordinate(in);
    event.root_y = PickCoordinate(in);
    event.event_x = PickCoordinate(in);
    // One of a few windows (which may be destroyed), or one that may well be gone: the
    // translation must not care.
    const std::uint8_t windowByte = in.Byte();
    event.event = windowByte < 0xC0 ? PickWindow(windowByte) : in.Word();
    event.time = in.Word();

    const std::size_t liveBefore = translator.LiveContacts();
    const Key key{static_cast<std::uint32_t>(event.sourceid), static_cast<std::uint32_t>(event.detail)};
    const bool touch = event.evtype == XI_TouchBegin || event.evtype == XI_TouchUpdate || event.evtype == XI_TouchEnd;
    // Now and then a begin is not ours to report: the rest of its sequence is dropped.
    if (event.evtype == XI_TouchBegin && (flagByte & 0x30) == 0x30) {
        translator.Ignore(event);
        model.Drop(key);
        model.Finish(key);
        if (model.ignoredDown.size() >= 256) {
            model.ignoredDown.clear();
        }
        model.ignoredDown[key] = event.event;
        FUZZ_CHECK(translator.LiveContacts() == model.live.size());
        return;
    }
    const std::optional<TOUCHINPUT> record = translator.Translate(event);
    if (!touch) {
        FUZZ_CHECK(!record.has_value());
        FUZZ_CHECK(translator.LiveContacts() == liveBefore);
        return;
    }
    const bool pendingEndFlag = event.evtype == XI_TouchUpdate && (event.flags & XITouchPendingEnd) != 0;
    if (event.evtype != XI_TouchUpdate || pendingEndFlag) {
        model.ignoredDown.erase(key);
    }
    if (event.evtype == XI_TouchBegin) {
        model.finished.erase(key);
    } else if (model.finished.count(key) != 0) {
        // The lift of this sequence was reported already, or it is not ours.
        FUZZ_CHECK(!record.has_value());
        if (event.evtype == XI_TouchEnd) {
            model.finished.erase(key);
        }
        FUZZ_CHECK(translator.LiveContacts() == model.live.size());
        return;
    }
    FUZZ_CHECK(record.has_value());

    // dwID: the contact's own while it lives, never one another live contact holds.
    const auto known = model.live.find(key);
    if (known != model.live.end()) {
        FUZZ_CHECK(record->dwID == known->second.id);
    } else {
        for (const auto& [other, contact] : model.live) {
            FUZZ_CHECK(record->dwID != contact.id);
        }
    }
    // Flags by event type; PRIMARY on at most one live contact, kept until it lifts.
    const DWORD primaryFlag = record->dwFlags & TOUCHEVENTF_PRIMARY;
    const DWORD base = record->dwFlags & ~TOUCHEVENTF_PRIMARY;
    if (event.evtype == XI_TouchBegin) {
        FUZZ_CHECK(base == (TOUCHEVENTF_DOWN | TOUCHEVENTF_INRANGE));
    } else if (event.evtype == XI_TouchUpdate && !pendingEndFlag) {
        FUZZ_CHECK(base == (TOUCHEVENTF_MOVE | TOUCHEVENTF_INRANGE));
    } else {
        // A pending end is the physical lift, reported at once.
        FUZZ_CHECK(base == TOUCHEVENTF_UP);
    }
    // One primary for all devices: the contact that lands flagged as emulating the
    // pointer while no contact is down anywhere, until it lifts; nobody else, and no
    // contact changes role on the way.
    if (known == model.live.end() && (event.flags & XITouchEmulatingPointer) && model.live.empty() &&
        model.ignoredDown.empty()) {
        model.primary = key;
    }
    FUZZ_CHECK((primaryFlag != 0) == (model.primary == key));

    CheckCoordinate(event.root_x, record->x);
    CheckCoordinate(event.root_y, record->y);
    FUZZ_CHECK(record->hSource == winapi::x11::TouchSourceHandle(event.sourceid) && record->hSource != nullptr);
    FUZZ_CHECK(record->dwTime == static_cast<DWORD>(event.time));
    FUZZ_CHECK(record->dwMask == 0 && record->dwExtraInfo == 0);

    if (record->dwFlags & TOUCHEVENTF_UP) {
        model.Drop(key);
        if (pendingEndFlag) {
            model.Finish(key);
        }
    } else {
        const Window window = known != model.live.end() ? known->second.window : event.event;
        model.live[key] = Contact{record->dwID, window, *record};
    }
    FUZZ_CHECK(translator.LiveContacts() == model.live.size());
}

// The contacts that `pick` chooses lift where they were last seen, for the window they
// touched, in the order the contacts were numbered, each once; late events of them
// make no record.
template <typename Pick>
void CheckLifts(Model& model, const std::vector<winapi::x11::SynthesizedLift>& lifts, Time time, Pick pick) {
    std::vector<std::pair<Key, Contact>> expected;
    for (auto it = model.live.begin(); it != model.live.end();) {
        if (pick(it->first, it->second)) {
            expected.emplace_back(it->first, it->second);
            if (model.primary == it->first) {
                model.primary.reset();
            }
            model.Finish(it->first);
            it = model.live.erase(it);
        } else {
            ++it;
        }
    }
    std::sort(expected.begin(), expected.end(), [](const auto& a, const auto& b) { return a.second.id < b.second.id; });
    FUZZ_CHECK(lifts.size() == expected.size());
    for (std::size_t i = 0; i < lifts.size(); ++i) {
        const TOUCHINPUT& got = lifts[i].record;
        const Contact& want = expected[i].second;
        FUZZ_CHECK(lifts[i].window == want.window);
        FUZZ_CHECK(lifts[i].source == static_cast<int>(expected[i].first.first));
        FUZZ_CHECK(got.dwID == want.id && got.x == want.last.x && got.y == want.last.y &&
                   got.hSource == want.last.hSource);
        FUZZ_CHECK(got.dwFlags == (TOUCHEVENTF_UP | (want.last.dwFlags & TOUCHEVENTF_PRIMARY)));
        FUZZ_CHECK(got.dwTime == static_cast<DWORD>(time));
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Input in(data, size);
    TouchTranslator translator;
    Model model;
    // Bounded: each step reads at least one byte, and the input is finite.
    while (!in.Empty()) {
        const std::uint8_t op = in.Byte();
        if (op % 16 == 0) {
            // A device went away in the middle of its touches.
            const int device = PickDevice(in);
            const Time time = in.Word();
            std::erase_if(model.ignoredDown,
                          [device](const auto& e) { return e.first.first == static_cast<std::uint32_t>(device); });
            CheckLifts(model, translator.ForgetDevice(device, time), time, [device](const Key& key, const Contact&) {
                return key.first == static_cast<std::uint32_t>(device);
            });
            FUZZ_CHECK(translator.LiveContacts() == model.live.size());
        } else if (op % 16 == 1) {
            // A window was destroyed: X sends nothing more of its touches.
            const Window window = PickWindow(in.Byte());
            const Time time = in.Word();
            std::erase_if(model.ignoredDown, [window](const auto& e) { return e.second == window; });
            CheckLifts(model, translator.ForgetWindow(window, time), time,
                       [window](const Key&, const Contact& c) { return c.window == window; });
            FUZZ_CHECK(translator.LiveContacts() == model.live.size());
        } else {
            RunEvent(in, translator, model);
        }
    }
    return 0;
}
