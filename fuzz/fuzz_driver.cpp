// Runs a libFuzzer entry point as an ordinary test: on the files named on the command
// line (to replay a crash), or else on a fixed set of pseudo-random inputs, so that
// every run checks the same cases.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

namespace {

// splitmix64: small, fast and the same everywhere.
std::uint64_t Next(std::uint64_t& state) {
    std::uint64_t z = (state += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc > 1) {
        for (int i = 1; i < argc; ++i) {
            std::ifstream file(argv[i], std::ios::binary);
            if (!file) {
                std::fprintf(stderr, "cannot read %s\n", argv[i]);
                return 2;
            }
            const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(file)),
                                                  std::istreambuf_iterator<char>());
            LLVMFuzzerTestOneInput(bytes.data(), bytes.size());
        }
        return 0;
    }
    LLVMFuzzerTestOneInput(nullptr, 0);
    const std::vector<std::uint8_t> ones(512, 0xFF);
    LLVMFuzzerTestOneInput(ones.data(), ones.size());
    const std::vector<std::uint8_t> zeros(512, 0x00);
    LLVMFuzzerTestOneInput(zeros.data(), zeros.size());
    std::vector<std::uint8_t> input;
    for (std::uint64_t seed = 1; seed <= 2000; ++seed) {
        std::uint64_t state = seed;
        input.resize(static_cast<std::size_t>(Next(state) % 2048));
        for (std::uint8_t& b : input) {
            b = static_cast<std::uint8_t>(Next(state));
        }
        LLVMFuzzerTestOneInput(input.data(), input.size());
    }
    std::printf("fuzz driver: %d fixed inputs passed\n", 2003);
    return 0;
}
