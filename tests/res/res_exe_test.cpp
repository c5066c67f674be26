// The Windows build carries the very resources the Linux build embeds: every
// resource of the compiled .res is in the executable's resource section with the same
// type, name, language and bytes, and nothing else is. The executable is
// $MIREL_EXE (for example the Mirel.exe of ./mirel.sh windows) or, by default, a
// small 32-bit program linked here with the resource script compiled as COFF.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "pe_resources.h"
#include "res/file.h"
#include "res_test_util.h"

namespace {

std::string ExePath() {
    if (const char* env = std::getenv("MIREL_EXE"); env != nullptr && *env != 0) {
        return env;
    }
#ifdef MIREL_PROBE_EXE
    return MIREL_PROBE_EXE;
#else
    return {};
#endif
}

std::string Describe(const winapi::res::ResId& id) {
    if (id.isOrdinal) {
        return std::to_string(id.ordinal);
    }
    return std::string(id.name.begin(), id.name.end());
}

bool SameId(const winapi::res::ResId& a, const winapi::res::ResId& b) {
    return a.isOrdinal == b.isOrdinal && a.ordinal == b.ordinal && a.name == b.name;
}

TEST(WindowsExe, CarriesTheCompiledResources) {
    const std::string path = ExePath();
    if (path.empty() || !std::filesystem::exists(path)) {
        GTEST_SKIP() << "no 32-bit executable to read (" << path << ")";
    }
    const auto exe = restest::ReadFileBytes(path.c_str());
    std::vector<restest::PeResource> inExe;
    std::string error = restest::PeReader(exe).Read(inExe);
    ASSERT_TRUE(error.empty()) << path << ": " << error;

    const auto& res = restest::CompiledRes();
    auto entries = winapi::res::ParseResFile(winapi::res::Bytes(res.data(), res.size()));
    ASSERT_TRUE(entries.ok()) << entries.error().Describe();

    for (const auto& e : entries.value()) {
        SCOPED_TRACE("type " + Describe(e.type) + " name " + Describe(e.name) + " language " +
                     std::to_string(e.language));
        const restest::PeResource* match = nullptr;
        for (const auto& r : inExe) {
            if (SameId(r.type, e.type) && SameId(r.name, e.name) && r.language == e.language) {
                match = &r;
            }
        }
        ASSERT_NE(match, nullptr) << "missing from the executable";
        ASSERT_EQ(match->data.size(), e.data.size());
        EXPECT_EQ(std::memcmp(match->data.data(), e.data.data(), e.data.size()), 0) << "different bytes";
    }
    EXPECT_EQ(inExe.size(), entries->size()) << "the executable has resources the script does not make";
}

TEST(WindowsExe, DamagedFilesAreRejected) {
    // Truncations of a valid executable: the headers cut off are errors; elsewhere the
    // reader either still finds everything it finds in the whole file or reports an
    // error, and never reads past the end (each cut is a heap block of its own size).
    const std::string path = ExePath();
    if (path.empty() || !std::filesystem::exists(path)) {
        GTEST_SKIP() << "no 32-bit executable to read";
    }
    const auto exe = restest::ReadFileBytes(path.c_str());
    std::vector<restest::PeResource> whole;
    ASSERT_TRUE(restest::PeReader(exe).Read(whole).empty());
    auto cutTo = [&exe](std::size_t n) {
        return std::vector<std::byte>(exe.begin(), exe.begin() + static_cast<std::ptrdiff_t>(n));
    };
    for (std::size_t n : {std::size_t{0}, std::size_t{0x3F}, std::size_t{0x90}}) {
        std::vector<restest::PeResource> out;
        EXPECT_FALSE(restest::PeReader(cutTo(n)).Read(out).empty()) << n << " bytes";
    }
    bool someFailed = false;
    for (std::size_t step = 1; step < 200; ++step) {
        std::size_t n = exe.size() * step / 200;
        std::vector<restest::PeResource> out;
        bool ok = restest::PeReader(cutTo(n)).Read(out).empty();
        someFailed = someFailed || !ok;
        if (ok) {
            EXPECT_EQ(out.size(), whole.size()) << n << " bytes";
        }
    }
    EXPECT_TRUE(someFailed);
}

}  // namespace
