// Runs a libFuzzer entry point as an ordinary test: on the files named on the command
// line and on every file in the folders named there (to replay a crash or a seed
// corpus), or else on a fixed set of pseudo-random inputs, so that every run checks the
// same cases.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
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

// Runs one file; false if it cannot be read.
bool RunFile(const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        std::fprintf(stderr, "cannot read %s\n", reinterpret_cast<const char*>(path.u8string().c_str()));
        return false;
    }
    const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    LLVMFuzzerTestOneInput(bytes.data(), bytes.size());
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc > 1) {
        int inputs = 0;
        for (int i = 1; i < argc; ++i) {
            std::error_code error;
            if (std::filesystem::is_directory(argv[i], error)) {
                // In name order, so that a failure names the same seed on every run.
                std::vector<std::filesystem::path> files;
                for (const auto& entry : std::filesystem::directory_iterator(argv[i])) {
                    if (entry.is_regular_file()) {
                        files.push_back(entry.path());
                    }
                }
                std::sort(files.begin(), files.end());
                if (files.empty()) {
                    std::fprintf(stderr, "no inputs in %s\n", argv[i]);
                    return 2;
                }
                for (const auto& path : files) {
                    if (!RunFile(path)) {
                        return 2;
                    }
                    ++inputs;
                }
            } else {
                if (!RunFile(argv[i])) {
                    return 2;
                }
                ++inputs;
            }
        }
        std::printf("fuzz driver: %d inputs passed\n", inputs);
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
