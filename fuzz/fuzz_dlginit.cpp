// Dialog-initialisation data (resource type 240) into ParseDlgInit. The input is the
// resource. A refusal must name an offset inside it; an accepted list, written back
// out entry by entry with its closing zero, must be exactly the input's first bytes,
// each entry's data pointing at its own place in the input.
#include "fuzz_check.h"

#include "neutral/dlginit.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

namespace {

void PutWord(std::vector<std::uint8_t>& out, unsigned v) {
    out.push_back(static_cast<std::uint8_t>(v));
    out.push_back(static_cast<std::uint8_t>(v >> 8));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using neutral::Bytes;
    const Bytes input(reinterpret_cast<const std::byte*>(data), size);
    const auto parsed = neutral::ParseDlgInit(input);
    if (!parsed) {
        FUZZ_CHECK(!parsed.error().what.empty() && parsed.error().offset < size + 1);
        return 0;
    }
    std::vector<std::uint8_t> written;
    for (const auto& entry : *parsed) {
        FUZZ_CHECK(entry.controlId != 0);
        PutWord(written, entry.controlId);
        PutWord(written, entry.message);
        const std::size_t length = entry.data.size();
        PutWord(written, length & 0xFFFF);
        PutWord(written, (length >> 16) & 0xFFFF);
        FUZZ_CHECK(length <= size && written.size() <= size - length);
        FUZZ_CHECK(entry.data.data() == input.data() + written.size());
        written.insert(written.end(), data + written.size(), data + written.size() + length);
    }
    PutWord(written, 0);
    FUZZ_CHECK(written.size() <= size);
    FUZZ_CHECK(std::memcmp(written.data(), data, written.size()) == 0);
    return 0;
}
