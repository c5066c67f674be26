// The steps of a randomised touch sequence, as the test generates, prints, reads back
// and shrinks them. A sequence is plain data: what a panel, the X server and the user do,
// with positions named relative to the window they aim at, so that a printed case
// replays the same way on any run.
#pragma once

#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace touchpath {

enum class OpKind {
    Down,      // a finger of a device lands at a target
    Move,      // it moves to a target
    Up,        // it lifts (TouchEnd)
    PendEnd,   // it lifts while another client owns the touch: a pending-end update, the TouchEnd owed
    OwedEnd,   // the TouchEnd owed for the device's oldest pending end comes
    Own,       // an ownership event for the finger's touch
    Stray,     // a TouchEnd for a touch the device never began
    Dup,       // the finger's TouchBegin comes again
    Report,    // the device report ends: later events carry a later server time
    Pump,      // the message loop runs until nothing is left to do (ends the report too)
    Disable,   // the device is disabled
    Enable,    // the device is enabled again (or added back)
    Remove,    // the device is unplugged
    Float,     // the device is detached from its master
    Attach,    // the device is attached to master pointer `finger` (0: the first, 1: a second one)
    About,     // the About box opens (the system menu's item, posted)
    EndAbout,  // the About box closes (EndDialog)
    Menu,      // the system menu opens at the client area
    EndMenu,   // the popup menu closes
};

// Where a finger aims: C the main window's client area (x, y in pixels from its corner,
// wrapped into it), B the clear button's centre (x, y: small offsets), A the About box
// and P the popup menu (x, y in thousandths of its width and height; the main window
// when it is not open), O the desktop beside every window.
struct Op {
    OpKind kind = OpKind::Pump;
    int device = 0;  // 0..2
    int finger = 0;  // 0..2, or the master for Attach
    char target = 'C';
    int x = 0;
    int y = 0;

    bool operator==(const Op&) const = default;
};

using Ops = std::vector<Op>;

// The step with the fields its kind does not use cleared, as Parse gives it.
[[nodiscard]] Op Normal(Op o);

// "down 0 1 C 120 40; report; pump; up 0 1; ..." and back. Parse fills `error` and
// returns false on anything it does not know.
[[nodiscard]] std::string Format(const Ops& ops);
[[nodiscard]] bool Parse(const std::string& text, Ops& ops, std::string& error);
// The same steps as C++ initialisers for a table of regression cases: {OpKind::Down, 0, 1, 'C', 120, 40}, ...
[[nodiscard]] std::string FormatAsCode(const Ops& ops);

// A random sequence of about `length` steps; without `popups`, one that never opens the
// About box or the menu.
[[nodiscard]] Ops Generate(std::mt19937_64& random, int length, bool popups = true);

// Shrinks a failing sequence: drops chunks of steps, then single steps, then makes
// positions simpler, keeping every change after which `stillFails` holds.
template <typename StillFails>
Ops Shrink(Ops ops, StillFails&& stillFails) {
    // Chunks halving down to single steps (delta debugging's complement pass).
    for (std::size_t chunk = ops.size() / 2; chunk >= 1; chunk /= 2) {
        for (std::size_t start = 0; start < ops.size();) {
            Ops smaller = ops;
            const std::size_t end = std::min(ops.size(), start + chunk);
            smaller.erase(smaller.begin() + static_cast<std::ptrdiff_t>(start),
                          smaller.begin() + static_cast<std::ptrdiff_t>(end));
            if (!smaller.empty() && stillFails(smaller)) {
                ops = std::move(smaller);
            } else {
                start += chunk;
            }
        }
        if (chunk == 1) {
            break;
        }
    }
    // Simpler values: positions to zero, devices and fingers to the first.
    for (std::size_t i = 0; i < ops.size(); ++i) {
        const auto tryValue = [&](auto change) {
            Ops simpler = ops;
            change(simpler[i]);
            simpler[i] = Normal(simpler[i]);
            if (simpler != ops && stillFails(simpler)) {
                ops = std::move(simpler);
            }
        };
        tryValue([](Op& o) {
            o.x = 0;
            o.y = 0;
        });
        tryValue([](Op& o) {
            o.x /= 2;
            o.y /= 2;
        });
    }
    return ops;
}

}  // namespace touchpath
