/*
 * Each step kind's printed name, initialiser name and argument count sit in one table that Normal,
 * Format, FormatAsCode and Parse all read, so a printed sequence parses back to equal steps.
 * Generate draws steps with fixed weights out of 100. It remembers which fingers of which device
 * it last put down, so that moves and lifts mostly find a finger down. Some draws push a fixed run
 * of several steps, such as a tap on the clear button followed by a drawing finger, or a finger
 * held on a popup while the popup closes.
 */
#include "path_ops.h"

#include <array>
#include <sstream>

namespace touchpath {
namespace {

struct KindName {
    OpKind kind;
    const char* name;
    const char* code;
    // Checks compare with >= 1, >= 2 and >= 4, so 4 also takes the device and finger; 3 does not
    // occur.
    int args;  // 0: none, 1: device, 2: device finger, 4: device finger target x y
};

// One row per OpKind. NameOf's fallback reads row 9, which must stay the Pump row.
constexpr std::array<KindName, 19> kKinds = {{
    {OpKind::Down, "down", "Down", 4},
    {OpKind::Move, "move", "Move", 4},
    {OpKind::Up, "up", "Up", 2},
    {OpKind::PendEnd, "pend", "PendEnd", 2},
    {OpKind::OwedEnd, "owed", "OwedEnd", 1},
    {OpKind::Own, "own", "Own", 2},
    {OpKind::Stray, "stray", "Stray", 1},
    {OpKind::Dup, "dup", "Dup", 2},
    {OpKind::Report, "report", "Report", 0},
    {OpKind::Pump, "pump", "Pump", 0},
    {OpKind::Disable, "disable", "Disable", 1},
    {OpKind::Enable, "enable", "Enable", 1},
    {OpKind::Remove, "remove", "Remove", 1},
    {OpKind::Float, "float", "Float", 1},
    {OpKind::Attach, "attach", "Attach", 2},
    {OpKind::About, "about", "About", 0},
    {OpKind::EndAbout, "endabout", "EndAbout", 0},
    {OpKind::Menu, "menu", "Menu", 0},
    {OpKind::EndMenu, "endmenu", "EndMenu", 0},
}};

// A linear search of the table. A kind missing from it comes back as the Pump row, so it prints as
// "pump" with no arguments.
const KindName& NameOf(OpKind kind) {
    for (const KindName& k : kKinds) {
        if (k.kind == kind) {
            return k;
        }
    }
    return kKinds[9];
}

bool ValidTarget(char t) { return t == 'C' || t == 'B' || t == 'A' || t == 'P' || t == 'O'; }

}  // namespace

// Clears what the kind ignores, so steps that differ only in unused fields compare equal in Shrink
// and match Parse's result. For example, {Up, 0, 1, 'B', 5, 7} becomes {Up, 0, 1, 'C', 0, 0}.
Op Normal(Op o) {
    const int args = NameOf(o.kind).args;
    if (args < 1) {
        o.device = 0;
    }
    if (args < 2) {
        o.finger = 0;
    }
    if (args < 4) {
        o.target = 'C';
        o.x = 0;
        o.y = 0;
    }
    return o;
}

// For example, {Down, 0, 1, 'C', 120, 40} then {Report} gives "down 0 1 C 120 40; report".
std::string Format(const Ops& ops) {
    std::ostringstream out;
    for (std::size_t i = 0; i < ops.size(); ++i) {
        const Op& o = ops[i];
        const KindName& k = NameOf(o.kind);
        out << (i == 0 ? "" : "; ") << k.name;
        if (k.args >= 1) {
            out << ' ' << o.device;
        }
        if (k.args >= 2) {
            out << ' ' << o.finger;
        }
        if (k.args >= 4) {
            out << ' ' << o.target << ' ' << o.x << ' ' << o.y;
        }
    }
    return out.str();
}

std::string FormatAsCode(const Ops& ops) {
    std::ostringstream out;
    for (std::size_t i = 0; i < ops.size(); ++i) {
        const Op& o = ops[i];
        const KindName& k = NameOf(o.kind);
        out << (i == 0 ? "" : ", ") << "{OpKind::" << k.code;
        if (k.args >= 1) {
            out << ", " << o.device;
        }
        if (k.args >= 2) {
            out << ", " << o.finger;
        }
        if (k.args >= 4) {
            // The target is quoted as a char literal, giving {OpKind::Down, 0, 1, 'C', 120, 40}.
            out << ", '" << o.target << "', " << o.x << ", " << o.y;
        }
        out << "}";
    }
    return out.str();
}

bool Parse(const std::string& text, Ops& ops, std::string& error) {
    // Cleared first. On an error, `ops` keeps the steps read before the bad one.
    ops.clear();
    std::istringstream all(text);
    std::string step;
    while (std::getline(all, step, ';')) {
        std::istringstream in(step);
        std::string name;
        if (!(in >> name)) {
            continue;  // an empty step, as after a final ';'
        }
        const KindName* kind = nullptr;
        // Names in the table are distinct, so at most one row matches.
        for (const KindName& k : kKinds) {
            if (name == k.name) {
                kind = &k;
            }
        }
        if (kind == nullptr) {
            error = "unknown step \"" + name + "\"";
            return false;
        }
        Op o;
        o.kind = kind->kind;
        bool ok = true;
        if (kind->args >= 1) {
            // Each && stops at the first failure, so no further field is read. Device and finger
            // must be 0 to 2, and x and y 0 to 99999.
            ok = ok && static_cast<bool>(in >> o.device) && o.device >= 0 && o.device <= 2;
        }
        if (kind->args >= 2) {
            ok = ok && static_cast<bool>(in >> o.finger) && o.finger >= 0 && o.finger <= 2;
        }
        if (kind->args >= 4) {
            ok = ok && static_cast<bool>(in >> o.target >> o.x >> o.y) && ValidTarget(o.target) && o.x >= 0 &&
                 o.y >= 0 && o.x < 100000 && o.y < 100000;
        }
        std::string rest;
        // A leftover token such as "up 0 1 9" is an error too, not ignored.
        if (!ok || (in >> rest)) {
            error = "bad arguments in \"" + step + "\"";
            return false;
        }
        ops.push_back(o);
    }
    return true;
}

// One pass may push several steps, and the last pass is not cut short, so the result can run past
// `length`. A pass may also push nothing: a draw of 95 or more with a single device.
Ops Generate(std::mt19937_64& random, int length, bool popups) {
    // A value in 0 to n-1 taken from the generator's output modulo n.
    const auto below = [&](int n) { return static_cast<int>(random() % static_cast<std::uint64_t>(n)); };
    const auto target = [&]() -> char {
        const int t = below(20);
        // Out of 20 draws: 11 aim at the client area, 3 at the clear button, 3 at the About box, 2
        // at the menu and 1 at the desktop.
        return t < 11 ? 'C' : t < 14 ? 'B' : t < 17 ? 'A' : t < 19 ? 'P' : 'O';
    };
    const auto position = [&](char t, Op& o) {
        o.target = t;
        if (t == 'A' || t == 'P') {
            o.x = below(1000);
            o.y = below(1000);
        } else {
            // Pixels for C, B and O; 'B' and 'O' read only small remainders of these.
            o.x = below(600);
            o.y = below(360);
        }
    };
    // A sequence uses one, two or three devices (with one, a fault that needs two
    // cannot hide the others); the generator keeps the fingers it put down, so that most
    // moves and lifts are of fingers that are down.
    const int devices = 1 + below(3);
    // Indexed [device][finger]: true once the generator has put that finger down and not yet
    // lifted it.
    std::array<std::array<bool, 3>, 3> down{};
    Ops ops;
    const auto push = [&](Op o) { ops.push_back(Normal(o)); };
    while (static_cast<int>(ops.size()) < length) {
        const int d = below(devices);
        const int f = below(3);
        const int what = below(100);
        Op o;
        o.device = d;
        o.finger = f;
        if (what < 20) {
            // A finger already down turns into a move three times in four.
            o.kind = down[d][f] && below(4) != 0 ? OpKind::Move : OpKind::Down;
            position(target(), o);
            down[d][f] = true;
            push(o);
        } else if (what < 36) {
            o.kind = OpKind::Move;
            position(below(4) == 0 ? target() : 'C', o);
            push(o);
        } else if (what < 48) {
            // One lift in six is a pending end.
            o.kind = below(6) == 0 ? OpKind::PendEnd : OpKind::Up;
            down[d][f] = false;
            push(o);
        } else if (what < 57) {
            push(Op{OpKind::Report});
        } else if (what < 66) {
            push(Op{OpKind::Pump});
        } else if (what < 68) {
            // A tap on the clear button, and a finger drawing right after it: in the same
            // report as the tap's lift, or in the next.
            const int g = (f + 1) % 3;
            // The tap uses offset 0, 0, the button's centre.
            push(Op{OpKind::Down, d, f, 'B', 0, 0});
            push(Op{below(2) == 0 ? OpKind::Pump : OpKind::Report});
            push(Op{OpKind::Up, d, f});
            if (below(2) == 0) {
                push(Op{OpKind::Report});
            }
            Op draw{OpKind::Down, below(devices), g};
            position('C', draw);
            push(draw);
            push(Op{OpKind::Report});
            push(Op{OpKind::Up, draw.device, g});
            push(Op{OpKind::Pump});
            down[d][f] = false;
            down[draw.device][g] = false;
        } else if (what < 81 && !popups) {
            push(Op{OpKind::Report});
        } else if (what < 71) {
            push(Op{below(2) == 0 ? OpKind::About : OpKind::Menu});
            push(Op{OpKind::Pump});
        } else if (what < 77) {
            // A finger held on the About box or the menu while it closes, lifted later.
            const bool about = below(2) == 0;
            push(Op{about ? OpKind::About : OpKind::Menu});
            push(Op{OpKind::Pump});
            Op held{OpKind::Down, d, f};
            position(about ? 'A' : 'P', held);
            push(held);
            push(Op{OpKind::Pump});
            push(Op{about ? OpKind::EndAbout : OpKind::EndMenu});
            push(Op{OpKind::Pump});
            // The held finger stays down after the box closes, so a later move or lift can use it.
            down[d][f] = true;
        } else if (what < 81) {
            push(Op{below(2) == 0 ? OpKind::EndAbout : OpKind::EndMenu});
        } else if (what < 83) {
            o.kind = below(2) == 0 ? OpKind::Own : OpKind::OwedEnd;
            push(o);
        } else if (what < 85) {
            o.kind = below(2) == 0 ? OpKind::Stray : OpKind::Dup;
            push(o);
        } else if (what < 95) {
            // Moving a panel to the other master is the likeliest: it keeps the panel working.
            static constexpr OpKind kHierarchy[] = {OpKind::Disable, OpKind::Enable, OpKind::Remove,
                                                    OpKind::Float,   OpKind::Attach, OpKind::Attach};
            o.kind = kHierarchy[below(6)];
            // Mostly to the second master: an attach to the master it is on changes nothing.
            o.finger = o.kind == OpKind::Attach && below(4) != 0 ? 1 : 0;
            if (o.kind != OpKind::Enable && o.kind != OpKind::Attach) {
                // These three end the device's touches, so none of its fingers stays down.
                down[d] = {};
            }
            push(o);
            // Each is followed at once by an Enable or an Attach to master 0, so later steps still
            // find the device working.
            if (o.kind == OpKind::Disable || o.kind == OpKind::Remove || o.kind == OpKind::Float) {
                push(Op{o.kind == OpKind::Float ? OpKind::Attach : OpKind::Enable, d, 0});
            }
        } else if (devices > 1) {
            // Two fingers of different devices down at once.
            Op a{OpKind::Down, 0, f};
            Op b{OpKind::Down, 1, f};
            position('C', a);
            position('C', b);
            push(a);
            push(Op{OpKind::Report});
            push(b);
            push(Op{OpKind::Pump});
            down[0][f] = down[1][f] = true;
        }
    }
    return ops;
}

}  // namespace touchpath
