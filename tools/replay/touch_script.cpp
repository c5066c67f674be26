// Reading the touch records of a scripted report (see touch_script.h for the form).
#include "touch_script.h"

#include "recording/text_lines.h"

#include <charconv>
#include <cstdint>
#include <limits>

namespace replay {
namespace {

// The whole word must be the number, inside [min, max].
bool ParseInteger(std::string_view word, std::int64_t min, std::int64_t max, std::int64_t& out) {
    int base = 10;
    bool negative = false;
    if (!word.empty() && (word[0] == '-' || word[0] == '+')) {
        negative = word[0] == '-';
        word.remove_prefix(1);
    }
    if (word.size() > 2 && word[0] == '0' && (word[1] == 'x' || word[1] == 'X')) {
        base = 16;
        word.remove_prefix(2);
    }
    if (word.empty() || word[0] == '-' || word[0] == '+') {
        return false;
    }
    std::uint64_t magnitude = 0;
    const auto [end, ec] = std::from_chars(word.data(), word.data() + word.size(), magnitude, base);
    if (ec != std::errc() || end != word.data() + word.size() || magnitude > (std::uint64_t{1} << 40)) {
        return false;
    }
    const auto value = negative ? -static_cast<std::int64_t>(magnitude) : static_cast<std::int64_t>(magnitude);
    if (value < min || value > max) {
        return false;
    }
    out = value;
    return true;
}

bool ParseFlags(std::string_view word, DWORD& flags) {
    std::int64_t number = 0;
    if (word.size() > 2 && word[0] == '0' && (word[1] == 'x' || word[1] == 'X')) {
        if (!ParseInteger(word, 0, std::numeric_limits<DWORD>::max(), number)) {
            return false;
        }
        flags = static_cast<DWORD>(number);
        return true;
    }
    struct Name {
        std::string_view name;
        DWORD flag;
    };
    static constexpr Name kNames[] = {
        {"down", TOUCHEVENTF_DOWN},       {"move", TOUCHEVENTF_MOVE},       {"up", TOUCHEVENTF_UP},
        {"primary", TOUCHEVENTF_PRIMARY}, {"inrange", TOUCHEVENTF_INRANGE},
    };
    flags = 0;
    while (true) {
        const std::size_t bar = word.find('|');
        const std::string_view part = word.substr(0, bar);
        bool known = false;
        for (const auto& n : kNames) {
            if (n.name == part) {
                flags |= n.flag;
                known = true;
            }
        }
        if (!known) {
            return false;
        }
        if (bar == std::string_view::npos) {
            return true;
        }
        word.remove_prefix(bar + 1);
    }
}

}  // namespace

bool ParseTouchScriptArgs(std::string_view args, std::vector<TOUCHINPUT>& records, std::string& error) {
    records.clear();
    const auto words = recording::Words(args);
    if (words.empty() || words.size() % 4 != 0) {
        error = "touch wants one or more groups of ID X Y FLAGS, got " + std::to_string(words.size()) + " argument(s)";
        return false;
    }
    std::vector<TOUCHINPUT> parsed;
    parsed.reserve(words.size() / 4);
    for (std::size_t i = 0; i < words.size(); i += 4) {
        const std::string which = "record " + std::to_string(i / 4 + 1) + ": ";
        std::int64_t id = 0;
        std::int64_t x = 0;
        std::int64_t y = 0;
        TOUCHINPUT r{};
        if (!ParseInteger(words[i], 0, std::numeric_limits<DWORD>::max(), id)) {
            error = which + "ID '" + std::string(words[i]) + "' is not a number from 0 to 4294967295";
            return false;
        }
        constexpr auto kMin = std::numeric_limits<LONG>::min();
        constexpr auto kMax = std::numeric_limits<LONG>::max();
        if (!ParseInteger(words[i + 1], kMin, kMax, x) || !ParseInteger(words[i + 2], kMin, kMax, y)) {
            error = which + "X and Y must be 32-bit numbers (hundredths of a pixel)";
            return false;
        }
        if (!ParseFlags(words[i + 3], r.dwFlags)) {
            error = which + "FLAGS '" + std::string(words[i + 3]) +
                    "' is neither hex (0x...) nor names from down|move|up|primary|inrange";
            return false;
        }
        r.dwID = static_cast<DWORD>(id);
        r.x = static_cast<LONG>(x);
        r.y = static_cast<LONG>(y);
        parsed.push_back(r);
    }
    records = std::move(parsed);
    return true;
}

}  // namespace replay
