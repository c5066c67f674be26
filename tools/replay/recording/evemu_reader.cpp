/*
 * Parses evemu text line by line into a Recording. Each line is trimmed and dispatched on its
 * one-letter kind. Description lines fill the device (name, axes, EV_KEY bits) and mark it
 * described, while E: lines append events in time order. Reading stops at the first malformed
 * line, with its file and line in the error. The only state carried between lines is the bitmask
 * position of the last B: type.
 */
#include "evemu_reader.h"

#include "text_lines.h"

#include <limits>

namespace recording {
namespace {

constexpr std::int64_t kInt32Min = std::numeric_limits<std::int32_t>::min();
constexpr std::int64_t kInt32Max = std::numeric_limits<std::int32_t>::max();

class EvemuReader {
public:
    EvemuReader(const std::string& file, Recording& out, ReadError& error, bool descriptionOnly, bool ignoreDescription)
        : m_file(file),
          m_out(out),
          m_error(error),
          m_descriptionOnly(descriptionOnly),
          m_ignoreDescription(ignoreDescription) {}

    bool Line(const TextLine& line) {
        m_line = line.number;
        const std::string_view text = Trim(line.text);
        if (text.empty() || text.front() == '#') {
            return true;
        }
        if (text.size() < 2 || text[1] != ':') {
            return Fail("not a line of an evemu recording (expected N:, I:, P:, B:, A: or E:)");
        }
        const char kind = text[0];
        const std::string_view rest = text.substr(2);
        // E: lines are handled before the ignoreDescription shortcut, so events are read in either
        // mode.
        if (kind == 'E') {
            return EventLine(rest);
        }
        // Kinds are checked before description lines are skipped, so an unknown kind fails in both
        // modes.
        if (kind != 'N' && kind != 'I' && kind != 'P' && kind != 'B' && kind != 'A' && kind != 'L' && kind != 'S') {
            return Fail(std::string("unknown line kind '") + kind + ":'");
        }
        if (m_ignoreDescription) {
            return true;
        }
        switch (kind) {
        case 'N': return NameLine(rest);
        // I: and P: values are only validated; only the described flag is kept from them.
        case 'I': return HexWords(rest, 4, 4, 0xFFFF, "I: needs four hex numbers (bus, vendor, product, version)");
        case 'P': return HexWords(rest, 1, 64, 0xFF, "P: needs hex bytes");
        case 'B': return BitsLine(rest);
        case 'A': return AxisLine(rest);
        default: return true;  // LED and switch states do not matter here
        }
    }

private:
    bool Fail(std::string message) {
        m_error = ReadError{m_file, m_line, std::move(message)};
        return false;
    }

    bool NameLine(std::string_view rest) {
        m_out.device.name = std::string(Trim(rest));
        m_out.device.described = true;
        return true;
    }

    bool HexWords(std::string_view rest, std::size_t least, std::size_t most, std::int64_t max, const char* message) {
        const auto words = Words(rest);
        if (words.size() < least || words.size() > most) {
            return Fail(message);
        }
        for (const auto w : words) {
            if (!ParseHex(w, max)) {
                return Fail(std::string(message) + ", not '" + std::string(w) + "'");
            }
        }
        m_out.device.described = true;
        return true;
    }

    bool BitsLine(std::string_view rest) {
        const auto words = Words(rest);
        if (words.size() < 2 || words.size() > 65) {
            return Fail("B: needs an event type and bitmask bytes, in hex");
        }
        const auto type = ParseHex(words[0], ev::kTypeCount - 1);
        if (!type) {
            return Fail("B: has a bad event type '" + std::string(words[0]) + "'");
        }
        // Lines of one type continue its bitmask; a new type starts at byte 0.
        if (*type != m_bitsType) {
            m_bitsType = static_cast<int>(*type);
            m_bitsByte = 0;
        }
        for (std::size_t i = 1; i < words.size(); ++i) {
            const auto byte = ParseHex(words[i], 0xFF);
            if (!byte) {
                return Fail("B: has a bad byte '" + std::string(words[i]) + "'");
            }
            for (int bit = 0; bit < 8; ++bit) {
                const long code = m_bitsByte * 8L + bit;
                // Only EV_KEY bits below kKeyCount are recorded; other types' bytes are just
                // checked.
                if ((*byte >> bit & 1) != 0 && m_bitsType == ev::kKey && code < ev::kKeyCount) {
                    m_out.device.keys.insert(static_cast<int>(code));
                }
            }
            // The byte index stops growing at 2^20, so a long run of B: lines cannot overflow the
            // code computation.
            if (m_bitsByte < 1L << 20) {
                ++m_bitsByte;
            }
        }
        m_out.device.described = true;
        return true;
    }

    bool AxisLine(std::string_view rest) {
        const auto words = Words(rest);
        if (words.size() != 5 && words.size() != 6) {
            return Fail("A: needs an axis code (hex) and min, max, fuzz, flat and an optional resolution");
        }
        const auto code = ParseHex(words[0], ev::kAbsCount - 1);
        if (!code) {
            return Fail("A: has a bad axis code '" + std::string(words[0]) + "'");
        }
        // The resolution is optional and stays 0 when absent; a later A: line for the same code
        // replaces the earlier one.
        std::int32_t numbers[5] = {0, 0, 0, 0, 0};
        for (std::size_t i = 1; i < words.size(); ++i) {
            const auto n = ParseDecimal(words[i], kInt32Min, kInt32Max);
            if (!n) {
                return Fail("A: has a bad number '" + std::string(words[i]) + "'");
            }
            numbers[i - 1] = static_cast<std::int32_t>(*n);
        }
        AbsAxis& axis = m_out.device.abs[static_cast<std::size_t>(*code)];
        axis = AbsAxis{true, numbers[0], numbers[1], numbers[2], numbers[3], numbers[4]};
        m_out.device.described = true;
        return true;
    }

    bool EventLine(std::string_view rest) {
        if (m_descriptionOnly) {
            return Fail("events in a device description");
        }
        // Only E: lines strip a trailing '#' comment.
        const std::size_t hash = rest.find('#');
        const auto words = Words(rest.substr(0, hash));
        if (words.size() != 4) {
            return Fail("E: needs a time, a type, a code and a value");
        }
        const auto time = ParseSeconds(words[0]);
        const auto type = ParseHex(words[1], 0xFFFF);
        const auto code = ParseHex(words[2], 0xFFFF);
        const auto value = ParseDecimal(words[3], kInt32Min, kInt32Max);
        // Fields are checked in this order, so when several are bad the error names the first.
        if (!time) {
            return Fail("E: has a bad time '" + std::string(words[0]) + "' (SECONDS.MICROSECONDS)");
        }
        if (!type || !code) {
            return Fail("E: has a bad type or code (hex numbers)");
        }
        if (!value) {
            return Fail("E: has a bad value '" + std::string(words[3]) + "'");
        }
        // Equal times are accepted; only a strictly earlier time fails.
        if (!m_out.events.empty() && *time < m_out.events.back().timeUs) {
            return Fail("E: goes back in time");
        }
        m_out.events.push_back(
            Event{*time, static_cast<int>(*type), static_cast<int>(*code), static_cast<std::int32_t>(*value), m_line});
        return true;
    }

    const std::string& m_file;
    Recording& m_out;
    ReadError& m_error;
    const bool m_descriptionOnly;
    const bool m_ignoreDescription;
    int m_line = 0;
    int m_bitsType = -1;
    long m_bitsByte = 0;
};

}  // namespace

bool ReadEvemu(std::string_view text, const std::string& file, Recording& out, ReadError& error, bool descriptionOnly,
               bool ignoreDescription) {
    // out is not cleared, so a call with ignoreDescription adds events to a description an earlier
    // call left there.
    out.file = file;
    out.format = "evemu";
    EvemuReader reader(file, out, error, descriptionOnly, ignoreDescription);
    for (const TextLine& line : SplitLines(text)) {
        if (!reader.Line(line)) {
            return false;
        }
    }
    return true;
}

bool LooksLikeEvemu(std::string_view text) {
    for (const TextLine& line : SplitLines(text)) {
        const std::string_view t = Trim(line.text);
        if (t.empty() || t.front() == '#') {
            continue;
        }
        // Only the first meaningful line decides, and any capital letter passes, not just the
        // known kinds; text of only blanks and comments is not evemu.
        return t.size() >= 2 && t[0] >= 'A' && t[0] <= 'Z' && t[1] == ':';
    }
    return false;
}

}  // namespace recording
