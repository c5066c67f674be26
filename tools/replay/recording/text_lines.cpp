/*
 * Cuts text into numbered lines and blank-separated words, and reads numbers strictly. The lines
 * and words are std::string_view slices of the caller's text, so they stay valid only while that
 * text does. The number readers return a value only when the whole string fits its form and range.
 */
#include "text_lines.h"

namespace recording {

std::vector<TextLine> SplitLines(std::string_view text) {
    std::vector<TextLine> lines;
    int number = 0;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        if (!line.empty() && line.back() == '\r') {
            line.remove_suffix(1);
        }
        lines.push_back(TextLine{++number, line});
        if (end == std::string_view::npos) {
            break;
        }
        text.remove_prefix(end + 1);
    }
    return lines;
}

std::string_view Trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) {
        s.remove_prefix(1);
    }
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) {
        s.remove_suffix(1);
    }
    return s;
}

std::vector<std::string_view> Words(std::string_view s) {
    std::vector<std::string_view> words;
    std::size_t i = 0;
    while (i < s.size()) {
        while (i < s.size() && (s[i] == ' ' || s[i] == '\t')) {
            ++i;
        }
        const std::size_t start = i;
        while (i < s.size() && s[i] != ' ' && s[i] != '\t') {
            ++i;
        }
        if (i > start) {
            words.push_back(s.substr(start, i - start));
        }
    }
    return words;
}

// Example: "-12" accumulates 0, -1, -12 and stays negative, while "42" ends at -42 and is negated.
// A lone sign, an empty string or more than 30 characters give nothing.
std::optional<std::int64_t> ParseDecimal(std::string_view s, std::int64_t min, std::int64_t max) {
    bool negative = false;
    if (!s.empty() && (s.front() == '-' || s.front() == '+')) {
        negative = s.front() == '-';
        s.remove_prefix(1);
    }
    if (s.empty() || s.size() > 30) {
        return std::nullopt;
    }
    // Accumulated as a negative number, whose range is the larger one.
    constexpr std::int64_t kLimit = -(std::int64_t{1} << 62);
    std::int64_t v = 0;
    for (const char c : s) {
        if (c < '0' || c > '9') {
            return std::nullopt;
        }
        // Refuses before multiplying whenever v * 10 could leave the int64 range, so magnitudes
        // above about 4.6 × 10^18 give nothing instead of wrapping.
        if (v < kLimit / 10) {
            return std::nullopt;
        }
        v = v * 10 - (c - '0');
    }
    const std::int64_t result = negative ? v : -v;
    if (result < min || result > max) {
        return std::nullopt;
    }
    return result;
}

std::optional<std::int64_t> ParseHex(std::string_view s, std::int64_t max) {
    // Fifteen hex digits stay below 2^60, so v cannot overflow. No sign or 0x prefix is accepted,
    // and "1f" gives 31.
    if (s.empty() || s.size() > 15) {
        return std::nullopt;
    }
    std::int64_t v = 0;
    for (const char c : s) {
        int digit = 0;
        if (c >= '0' && c <= '9') {
            digit = c - '0';
        } else if (c >= 'a' && c <= 'f') {
            digit = c - 'a' + 10;
        } else if (c >= 'A' && c <= 'F') {
            digit = c - 'A' + 10;
        } else {
            return std::nullopt;
        }
        v = v * 16 + digit;
    }
    if (v > max) {
        return std::nullopt;
    }
    return v;
}

std::optional<std::int64_t> ParseSeconds(std::string_view s) {
    const std::size_t point = s.find('.');
    if (point == std::string_view::npos) {
        return std::nullopt;
    }
    const std::string_view fraction = s.substr(point + 1);
    if (fraction.empty() || fraction.size() > 6) {
        return std::nullopt;
    }
    const auto seconds = ParseDecimal(s.substr(0, point), 0, 1'000'000'000'000);
    const auto micros = ParseDecimal(fraction, 0, 999'999);
    // ParseDecimal accepts a sign, so signs are refused here by hand: "-1.5" and "1.+5" give
    // nothing. A string starting with '.' fails on the empty seconds before s.front() is read.
    if (!seconds || !micros || s.front() == '-' || s.front() == '+' || fraction.front() == '-' ||
        fraction.front() == '+') {
        return std::nullopt;
    }
    std::int64_t us = *micros;
    // Scales a short fraction up to microseconds. "1.5" gives 5 × 100000, so 1500000 µs, and
    // "12.000034" gives 12000034.
    for (std::size_t digits = fraction.size(); digits < 6; ++digits) {
        us *= 10;
    }
    return *seconds * 1'000'000 + us;
}

}  // namespace recording
