// The small text pieces both recording readers need: a file cut into numbered lines,
// and numbers read strictly (the whole word, in range, or nothing), so that a damaged
// file is refused at the line where it goes wrong instead of being half understood.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace recording {

struct TextLine {
    int number = 0;         // from 1
    std::string_view text;  // without the line end (LF or CR LF)
};

// The lines of `text`; a last line without a line end counts too.
[[nodiscard]] std::vector<TextLine> SplitLines(std::string_view text);

// `s` without the blanks (spaces and tabs) at its ends.
[[nodiscard]] std::string_view Trim(std::string_view s);

// Splits at runs of blanks.
[[nodiscard]] std::vector<std::string_view> Words(std::string_view s);

// A decimal integer with an optional sign, leading zeros allowed ("-001"), within
// [min, max]; nothing for anything else.
[[nodiscard]] std::optional<std::int64_t> ParseDecimal(std::string_view s, std::int64_t min, std::int64_t max);

// A hexadecimal number without prefix, at most `max`.
[[nodiscard]] std::optional<std::int64_t> ParseHex(std::string_view s, std::int64_t max);

// Microseconds of "SECONDS.MICROSECONDS", as evemu writes times (up to six digits after
// the point; fewer are a decimal fraction). Seconds are at most 10^12.
[[nodiscard]] std::optional<std::int64_t> ParseSeconds(std::string_view s);

}  // namespace recording
