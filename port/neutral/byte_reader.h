// A bounds-checked little-endian reader over a byte range. Every read checks the
// remaining length first, so malformed data can never make a parser read past its end.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

namespace neutral {

using Bytes = std::span<const std::byte>;

class ByteReader {
public:
    explicit ByteReader(Bytes data, std::size_t base = 0) : m_data(data), m_base(base) {}

    std::size_t pos() const { return m_pos; }
    // Offset of the read position in the enclosing data, for error messages.
    std::size_t where() const { return m_base + m_pos; }
    std::size_t remaining() const { return m_data.size() - m_pos; }
    bool atEnd() const { return m_pos == m_data.size(); }

    std::optional<std::uint16_t> u16() {
        if (remaining() < 2) {
            return std::nullopt;
        }
        auto v = static_cast<std::uint16_t>(byteAt(0) | (byteAt(1) << 8));
        m_pos += 2;
        return v;
    }
    std::optional<std::uint32_t> u32() {
        if (remaining() < 4) {
            return std::nullopt;
        }
        std::uint32_t v = byteAt(0) | (byteAt(1) << 8) | (byteAt(2) << 16) | (std::uint32_t{byteAt(3)} << 24);
        m_pos += 4;
        return v;
    }
    std::optional<std::uint8_t> u8() {
        if (remaining() < 1) {
            return std::nullopt;
        }
        auto v = static_cast<std::uint8_t>(byteAt(0));
        m_pos += 1;
        return v;
    }
    // The next n bytes, or nothing if fewer remain.
    std::optional<Bytes> take(std::size_t n) {
        if (remaining() < n) {
            return std::nullopt;
        }
        Bytes out = m_data.subspan(m_pos, n);
        m_pos += n;
        return out;
    }
    bool skip(std::size_t n) { return take(n).has_value(); }
    // Moves to the next multiple of `to` (relative to the start of the range); stops
    // at the end if the padding is cut off there.
    void alignTo(std::size_t to) {
        std::size_t pad = (to - m_pos % to) % to;
        m_pos += pad < remaining() ? pad : remaining();
    }

private:
    std::uint32_t byteAt(std::size_t i) const { return std::to_integer<std::uint32_t>(m_data[m_pos + i]); }

    Bytes m_data;
    std::size_t m_base = 0;
    std::size_t m_pos = 0;
};

}  // namespace neutral
