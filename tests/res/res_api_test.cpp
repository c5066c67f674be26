// The Win32 resource functions on small .res files made for each case: lookup by
// ordinal and by name, language fallback, handles, errors, and LoadStringW's buffer
// rules.
#include <windows.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "res/module_resources.h"
#include "res_test_util.h"

namespace {

using restest::Entry;

// Tests the Win32 resource and module functions on .res images built for each case by
// restest::ResFile and passed to winapi::RegisterModuleResources. The ResApi fixture registers one
// image per test in Register and unregisters in TearDown, so no test sees another's resources.
// StringLoad registers two string-table blocks built by StringBlock. ID k is slot k % 16 of block
// k / 16 + 1, so ID 16 is slot 0 of block 2. StringBlock writes each slot as a 16-bit length
// followed by the string's UTF-16 units. Missing slots become zero-length, and strings beyond the
// 16th are dropped.
std::vector<std::byte> StringBlock(const std::vector<std::u16string>& strings) {
    restest::Bytes b;
    for (std::size_t i = 0; i < 16; ++i) {
        // An unused slot gets length 0. LoadStringW treats that the same as an empty string.
        const std::u16string s = i < strings.size() ? strings[i] : std::u16string();
        b.u16(static_cast<unsigned>(s.size())).str(s, false);
    }
    return b.data();
}

class ResApi : public ::testing::Test {
protected:
    // A fatal ASSERT in this helper returns only from the helper, so the calling test keeps
    // running after a failed registration.
    void Register(const std::vector<Entry>& entries) {
        m_file = restest::ResFile(entries);
        auto status = winapi::RegisterModuleResources(m_file.data(), m_file.size());
        ASSERT_TRUE(status.ok()) << status.error().Describe();
    }
    void TearDown() override { winapi::UnregisterModuleResources(); }

    static std::vector<std::byte> Data(const char* s) { return restest::AsBytes(s); }
    // The data is not terminated, so its length comes from SizeofResource.
    static std::string Text(HRSRC h) {
        auto* p = static_cast<const char*>(LockResource(LoadResource(nullptr, h)));
        return std::string(p, SizeofResource(nullptr, h));
    }

    std::vector<std::byte> m_file;
};

TEST_F(ResApi, ModuleHandle) {
    HMODULE self = GetModuleHandleW(nullptr);
    EXPECT_NE(self, nullptr);
    // Repeated calls give the same handle.
    EXPECT_EQ(self, GetModuleHandleW(nullptr));
    SetLastError(0);
    // Any other module name fails with ERROR_MOD_NOT_FOUND.
    EXPECT_EQ(GetModuleHandleW(u"user32.dll"), nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_MOD_NOT_FOUND));
}

TEST_F(ResApi, FindsByOrdinalAndByName) {
    Entry named;
    named.typeName = u"MYTYPE";
    named.name = u"HELLO";
    named.data = Data("named");
    Entry ordinal;
    ordinal.nameOrdinal = 7;
    // An entry with no type given is found as RT_RCDATA.
    ordinal.data = Data("seven");
    Register({named, ordinal});

    HMODULE self = GetModuleHandleW(nullptr);
    // Both this module's handle and nullptr refer to the registered resources.
    EXPECT_EQ(Text(FindResourceW(self, MAKEINTRESOURCEW(7), RT_RCDATA)), "seven");
    EXPECT_EQ(Text(FindResourceW(nullptr, u"#7", RT_RCDATA)), "seven") << "\"#7\" names ordinal 7";
    EXPECT_EQ(Text(FindResourceW(self, u"hello", u"MyType")), "named") << "names ignore case";
    EXPECT_EQ(Text(FindResourceW(self, u"HELLO", u"MYTYPE")), "named");
}

TEST_F(ResApi, ReportsWhatIsMissing) {
    Entry e;
    e.nameOrdinal = 7;
    e.data = Data("x");
    Register({e});
    struct Case {
        LPCWSTR type;
        LPCWSTR name;
        DWORD error;
    };
    // A missing type is reported even when the name exists. "#" has no digits, and 70000 is beyond
    // the largest 16-bit ordinal, 65535, so neither finds ordinal 7.
    const Case cases[] = {
        {RT_BITMAP, MAKEINTRESOURCEW(7), ERROR_RESOURCE_TYPE_NOT_FOUND},
        {u"NOSUCH", MAKEINTRESOURCEW(7), ERROR_RESOURCE_TYPE_NOT_FOUND},
        {RT_RCDATA, MAKEINTRESOURCEW(8), ERROR_RESOURCE_NAME_NOT_FOUND},
        {RT_RCDATA, u"SEVEN", ERROR_RESOURCE_NAME_NOT_FOUND},
        {RT_RCDATA, u"#", ERROR_RESOURCE_NAME_NOT_FOUND},
        {RT_RCDATA, u"#70000", ERROR_RESOURCE_NAME_NOT_FOUND},
    };
    for (const auto& c : cases) {
        SetLastError(0);
        EXPECT_EQ(FindResourceW(nullptr, c.name, c.type), nullptr);
        EXPECT_EQ(GetLastError(), c.error);
    }
    // Another module's handle is not ours.
    SetLastError(0);
    // A handle that is not this module's is rejected before any lookup.
    EXPECT_EQ(FindResourceW(reinterpret_cast<HMODULE>(0x1234), MAKEINTRESOURCEW(7), RT_RCDATA), nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
}

TEST_F(ResApi, NoResourcesRegistered) {
    // TearDown unregisters again after this, so unregistering twice must be harmless.
    winapi::UnregisterModuleResources();
    SetLastError(0);
    EXPECT_EQ(FindResourceW(nullptr, MAKEINTRESOURCEW(1), RT_RCDATA), nullptr);
    // With nothing registered the error is ERROR_RESOURCE_DATA_NOT_FOUND rather than a
    // type-not-found error.
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_RESOURCE_DATA_NOT_FOUND));
    WCHAR buffer[4] = {u'x', u'x', u'x', u'x'};
    EXPECT_EQ(LoadStringW(nullptr, 1, buffer, 4), 0);
    // Even when LoadStringW fails it writes a terminator at buffer[0].
    EXPECT_EQ(buffer[0], 0);
}

TEST_F(ResApi, LanguageFallback) {
    auto make = [](WORD language, const char* text) {
        Entry e;
        e.nameOrdinal = 1;
        e.language = language;
        e.data = restest::AsBytes(text);
        return e;
    };
    // Registration order differs from lookup preference. For example, the neutral entry wins a
    // request for 0 even though en-US is registered later.
    Register({make(0x0804, "zh-CN"), make(0x0004, "zh"), make(0x0000, "neutral"), make(0x0409, "en-US")});
    struct Case {
        WORD language;
        const char* want;
    };
    // 0x0C04 has primary language 0x0C04 & 0x3FF = 0x004, so it falls back to the 0x0004 entry.
    const Case cases[] = {
        {0x0804, "zh-CN"},    // exact
        {0x0409, "en-US"},    // exact
        {0x0C04, "zh"},       // Chinese (Hong Kong): the primary language without sublanguage
        {0x0407, "neutral"},  // German: the neutral one
        {0x0000, "neutral"},  // no language asked for: the neutral one first
    };
    for (const auto& c : cases) {
        HRSRC h = FindResourceExW(nullptr, RT_RCDATA, MAKEINTRESOURCEW(1), c.language);
        ASSERT_NE(h, nullptr) << c.language;
        EXPECT_EQ(Text(h), c.want) << c.language;
    }
}

TEST_F(ResApi, LanguageNotFoundUnlessNeutralAsked) {
    Entry e;
    e.language = 0x0804;
    // Only the language is set, so the entry is found as RT_RCDATA ordinal 1.
    e.data = Data("zh-CN");
    Register({e});
    SetLastError(0);
    // Neither the asked-for language nor a neutral entry exists, so the lookup fails.
    EXPECT_EQ(FindResourceExW(nullptr, RT_RCDATA, MAKEINTRESOURCEW(1), 0x0407), nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_RESOURCE_LANG_NOT_FOUND));
    // Without a language, whatever there is.
    EXPECT_EQ(Text(FindResourceExW(nullptr, RT_RCDATA, MAKEINTRESOURCEW(1), 0)), "zh-CN");
    EXPECT_EQ(Text(FindResourceW(nullptr, MAKEINTRESOURCEW(1), RT_RCDATA)), "zh-CN");
}

TEST_F(ResApi, HandlesAreChecked) {
    Entry e;
    e.data = Data("abc");
    Register({e});
    HRSRC h = FindResourceW(nullptr, MAKEINTRESOURCEW(1), RT_RCDATA);
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(SizeofResource(nullptr, h), 3u);
    EXPECT_EQ(SizeofResource(GetModuleHandleW(nullptr), h), 3u);
    // LockResource returns the same pointer LoadResource gave. FreeResource reports FALSE.
    EXPECT_EQ(LockResource(LoadResource(nullptr, h)), LoadResource(nullptr, h));
    EXPECT_FALSE(FreeResource(LoadResource(nullptr, h)));

    int notAResource = 0;
    // Points at a local int, not at anything FindResourceW returned.
    HRSRC bogus = reinterpret_cast<HRSRC>(&notAResource);
    SetLastError(0);
    EXPECT_EQ(SizeofResource(nullptr, bogus), 0u);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
    EXPECT_EQ(LoadResource(nullptr, bogus), nullptr);
    EXPECT_EQ(LoadResource(nullptr, nullptr), nullptr);
    EXPECT_EQ(LockResource(nullptr), nullptr);
}

TEST_F(ResApi, FailedRegistrationKeepsTheResources) {
    Entry e;
    e.data = Data("kept");
    Register({e});
    std::vector<std::byte> broken = m_file;
    // The shortened copy must fail to register.
    broken.resize(broken.size() - 6);
    auto status = winapi::RegisterModuleResources(broken.data(), broken.size());
    ASSERT_FALSE(status.ok());
    // The failed registration left the earlier registration in place.
    EXPECT_EQ(Text(FindResourceW(nullptr, MAKEINTRESOURCEW(1), RT_RCDATA)), "kept");
}

// --- LoadStringW ------------------------------------------------------------------

class StringLoad : public ResApi {
protected:
    void SetUp() override {
        // Block 1 holds IDs 0..15, block 2 IDs 16..31.
        Entry block1;
        block1.typeOrdinal = 6;
        block1.nameOrdinal = 1;
        // Slot 0 is empty, slot 1 holds five units, slot 2 holds two, and slots 3 to 15 are
        // unused.
        block1.data = StringBlock({u"", u"Hello", u"关于"});
        Entry block2;
        block2.typeOrdinal = 6;
        block2.nameOrdinal = 2;
        block2.data = StringBlock({u"sixteen"});
        Register({block1, block2});
    }
};

TEST_F(StringLoad, CopiesAndTerminates) {
    struct Case {
        UINT id;
        int bufferSize;
        int wantCount;
        std::u16string wantText;
    };
    // bufferSize includes the terminator, so at most bufferSize - 1 units are copied. A size of 5
    // yields "Hell" and a count of 4.
    const Case cases[] = {
        {1, 64, 5, u"Hello"}, {1, 6, 5, u"Hello"},                     // exactly room for the terminator
        {1, 5, 4, u"Hell"},                                            // truncated, still terminated
        {1, 2, 1, u"H"},      {1, 1, 0, u""},                          // only the terminator fits
        {2, 8, 2, u"关于"},   {16, 8, 7, u"sixteen"}, {0, 8, 0, u""},  // empty string in an existing block
        {3, 8, 0, u""},                                                // unused slot
        {40, 8, 0, u""},                                               // no such block
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("id " + std::to_string(c.id) + " buffer " + std::to_string(c.bufferSize));
        // One extra unit, filled with '#', sits past the size LoadStringW is given and catches any
        // overrun.
        std::vector<WCHAR> buffer(c.bufferSize + 1, u'#');
        int n = LoadStringW(nullptr, c.id, buffer.data(), c.bufferSize);
        EXPECT_EQ(n, c.wantCount);
        EXPECT_EQ(std::u16string(buffer.data(), n), c.wantText);
        // The terminator is written even when nothing is copied.
        EXPECT_EQ(buffer[n], 0);
        EXPECT_EQ(buffer[c.bufferSize], u'#') << "nothing written past the buffer";
    }
}

TEST_F(StringLoad, ZeroSizeGivesReadOnlyPointer) {
    LPCWSTR direct = nullptr;
    // With size 0 the buffer receives a pointer instead of text, and the returned length says how
    // many units to read.
    int n = LoadStringW(GetModuleHandleW(nullptr), 1, reinterpret_cast<LPWSTR>(&direct), 0);
    ASSERT_EQ(n, 5);
    ASSERT_NE(direct, nullptr);
    EXPECT_EQ(std::u16string(direct, n), u"Hello");
    // It points into the resource itself, not at a copy.
    HRSRC block = FindResourceW(nullptr, MAKEINTRESOURCEW(1), RT_STRING);
    auto* base = static_cast<const std::byte*>(LockResource(LoadResource(nullptr, block)));
    auto* at = reinterpret_cast<const std::byte*>(direct);
    // The pointer lies strictly after base because each string follows its 16-bit length.
    EXPECT_TRUE(at > base && at < base + SizeofResource(nullptr, block));
}

TEST_F(StringLoad, BadArguments) {
    SetLastError(0);
    // A null buffer with a nonzero size, a negative size and a foreign handle each fail with their
    // own error code.
    EXPECT_EQ(LoadStringW(nullptr, 1, nullptr, 10), 0);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
    WCHAR buffer[4];
    SetLastError(0);
    EXPECT_EQ(LoadStringW(nullptr, 1, buffer, -1), 0);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
    SetLastError(0);
    EXPECT_EQ(LoadStringW(reinterpret_cast<HINSTANCE>(0x1234), 1, buffer, 4), 0);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
}

}  // namespace
