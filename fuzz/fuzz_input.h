// The fuzz targets' view of their input: bytes read in order, and past the end every
// read answers zero, so that any input, however short, is a whole run.
#pragma once

#include <cstddef>
#include <cstdint>

namespace fuzz {

class Input {
public:
    Input(const std::uint8_t* data, std::size_t size) : m_data(data), m_size(size) {}
    bool Empty() const { return m_pos >= m_size; }
    std::uint8_t Byte() { return m_pos < m_size ? m_data[m_pos++] : 0; }
    std::uint32_t Word() { return static_cast<std::uint32_t>(Bytes(4)); }
    std::uint64_t Wide() { return Bytes(8); }

private:
    std::uint64_t Bytes(int count) {
        std::uint64_t v = 0;
        for (int i = 0; i < count; ++i) {
            v = (v << 8) | Byte();
        }
        return v;
    }

    const std::uint8_t* m_data;
    std::size_t m_size;
    std::size_t m_pos = 0;
};

}  // namespace fuzz
