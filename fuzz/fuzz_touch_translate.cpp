// XInput 2.2 device events into TouchTranslator: random event types (touch and not),
// touch IDs and source devices that repeat or collide, flags, timestamps, coordinates
// including NaN, infinities and values far beyond the screen, devices that vanish and
// windows destroyed in the middle of a touch, lifts reported early at a pending end, and
// touches a popup's pointer grab holds. A small model of the sequences checks each
// contact: the phase follows the event type (a pending end is the lift), nothing comes
// of a sequence whose lift was reported or that X will say no more of until its
// TouchEnd, a grab holds a sequence from its begin to its end, the fields are the
// event's, and positions are the root coordinates in hundredths, rounded and saturated.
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

struct Sequence {
    Window window = 0;
    bool grabbed = false;
};

struct Model {
    std::map<Key, Sequence> live;
    // Sequences whose lift was reported (or that X says no more of) before their
    // TouchEnd: the translator keeps at most a few thousand, forgetting them all when full.
    std::set<Key> finished;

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
    // Now and then a popup of ours holds the pointer.
    const bool pointerGrabbed = (flagByte & 0x30) == 0x30;

    const std::size_t liveBefore = translator.LiveContacts();
    const Key key{static_cast<std::uint32_t>(event.sourceid), static_cast<std::uint32_t>(event.detail)};
    const bool touch = event.evtype == XI_TouchBegin || event.evtype == XI_TouchUpdate || event.evtype == XI_TouchEnd;
    const std::optional<winapi::DriverContact> contact = translator.Translate(event, pointerGrabbed);
    if (!touch) {
        FUZZ_CHECK(!contact.has_value());
        FUZZ_CHECK(translator.LiveContacts() == liveBefore);
        return;
    }
    const bool emulating = (event.flags & XITouchEmulatingPointer) != 0;
    const bool pendingEndFlag = event.evtype == XI_TouchUpdate && (event.flags & XITouchPendingEnd) != 0;
    if (event.evtype == XI_TouchBegin) {
        model.finished.erase(key);
        model.live[key] = Sequence{event.event, emulating && pointerGrabbed};
    } else if (model.finished.count(key) != 0) {
        // The lift of this sequence was reported already, or X says no more of it.
        FUZZ_CHECK(!contact.has_value());
        if (event.evtype == XI_TouchEnd) {
            model.finished.erase(key);
        }
        FUZZ_CHECK(translator.LiveContacts() == model.live.size());
        return;
    }
    FUZZ_CHECK(contact.has_value());
    const auto known = model.live.find(key);
    using winapi::DriverTouchPhase;
    if (event.evtype == XI_TouchBegin) {
        FUZZ_CHECK(contact->phase == DriverTouchPhase::Begin);
    } else if (event.evtype == XI_TouchUpdate && !pendingEndFlag) {
        FUZZ_CHECK(contact->phase == DriverTouchPhase::Update);
    } else {
        // A pending end is the physical lift, reported at once.
        FUZZ_CHECK(contact->phase == DriverTouchPhase::End);
    }
    FUZZ_CHECK(contact->grabbed == (known != model.live.end() && known->second.grabbed));
    FUZZ_CHECK(contact->device == event.sourceid);
    FUZZ_CHECK(contact->touchId == static_cast<std::uint32_t>(event.detail));
    FUZZ_CHECK(contact->window == static_cast<winapi::DriverWindow>(event.event));
    FUZZ_CHECK(contact->emulatesPointer == emulating);
    CheckCoordinate(event.root_x, contact->x);
    CheckCoordinate(event.root_y, contact->y);
    FUZZ_CHECK(contact->time == static_cast<DWORD>(event.time));

    if (contact->phase == DriverTouchPhase::End) {
        model.live.erase(key);
        if (pendingEndFlag) {
            model.Finish(key);
        }
    } else if (known == model.live.end()) {
        model.live[key] = Sequence{event.event, false};
    }
    FUZZ_CHECK(translator.LiveContacts() == model.live.size());
}

// X says nothing more of the sequences that `pick` chooses: they are forgotten, and
// late events of them make nothing until their TouchEnd.
template <typename Pick>
void ForgetWhere(Model& model, Pick pick) {
    for (auto it = model.live.begin(); it != model.live.end();) {
        if (pick(it->first, it->second)) {
            model.Finish(it->first);
            it = model.live.erase(it);
        } else {
            ++it;
        }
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
            translator.ForgetDevice(device);
            ForgetWhere(model, [device](const Key& key, const Sequence&) {
                return key.first == static_cast<std::uint32_t>(device);
            });
            FUZZ_CHECK(translator.LiveContacts() == model.live.size());
        } else if (op % 16 == 1) {
            // A window was destroyed: X sends nothing more of its touches.
            const Window window = PickWindow(in.Byte());
            translator.ForgetWindow(window);
            ForgetWhere(model, [window](const Key&, const Sequence& s) { return s.window == window; });
            FUZZ_CHECK(translator.LiveContacts() == model.live.size());
        } else {
            RunEvent(in, translator, model);
        }
    }
    return 0;
}
