// The compiled mirel.res, as the build embeds it: every resource in its language
// and with its exact contents, read through the Win32 resource functions.
#include <windows.h>
#include <gtest/gtest.h>

#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "neutral/dlginit.h"
#include "res/icon_dir.h"
#include "res/module_resources.h"
#include "res/version.h"
#include "res_test_util.h"
#include "resource.h"

using winapi::res::ByteReader;

namespace {

// Registers the compiled resource file from restest::CompiledRes() in each test's SetUp and checks
// every resource through FindResourceExW, LoadResource and LockResource. Dialog templates are
// decoded by ReadDialogEx, which reads the extended header and then each item at a 4-byte
// boundary. ReadSzOrOrd reads fields that are either 0xFFFF plus an ordinal or a zero-terminated
// UTF-16 string. ExpectDialogFrame and ExpectItems compare the decoded fields with expected
// values. Other tests check the init data, a string, the manifest, the version block, and that
// nothing is present beyond the listed resources and 13 icon images.
constexpr WORD kChinesePrc = 0x0804;
// Only the manifest uses this language; every other resource is kChinesePrc.
constexpr WORD kEnglishUs = 0x0409;

class CompiledRes : public ::testing::Test {
protected:
    void SetUp() override {
        // An empty result means the file could not be read. The message names the path the build
        // supplied.
        ASSERT_FALSE(restest::CompiledRes().empty()) << "cannot read " << MIREL_RES_FILE;
        auto status = winapi::RegisterModuleResources(restest::CompiledRes().data(), restest::CompiledRes().size());
        ASSERT_TRUE(status.ok()) << status.error().Describe();
    }

    // The data of a resource found with FindResourceExW in one language.
    static winapi::res::Bytes Resource(LPCWSTR type, LPCWSTR name, WORD language) {
        HMODULE module = GetModuleHandleW(nullptr);
        HRSRC info = FindResourceExW(module, type, name, language);
        // An empty Bytes tells callers the resource was not found, and they ASSERT on it.
        if (info == nullptr) {
            return {};
        }
        HGLOBAL loaded = LoadResource(module, info);
        auto* p = static_cast<const std::byte*>(LockResource(loaded));
        return winapi::res::Bytes(p, SizeofResource(module, info));
    }
};

// --- Dialog templates, read field by field --------------------------------------

struct SzOrOrd {
    bool ordinal = false;
    // Meaningful only when ordinal is true; text is used otherwise.
    WORD value = 0;
    std::u16string text;
};

SzOrOrd ReadSzOrOrd(ByteReader& in) {
    SzOrOrd out;
    // .value() throws if the template ends early, and the test then fails on the exception.
    WORD first = in.u16().value();
    if (first == 0xFFFF) {
        out.ordinal = true;
        out.value = in.u16().value();
        return out;
    }
    // Reads up to a zero unit, which is not stored. A first unit of 0 gives empty text, the "none"
    // form ExpectDialogFrame checks for menu and class.
    for (WORD c = first; c != 0; c = in.u16().value()) {
        out.text.push_back(static_cast<char16_t>(c));
    }
    return out;
}

struct DialogItem {
    DWORD helpId, exStyle, style;
    short x, y, cx, cy;
    DWORD id;
    SzOrOrd cls, title;
    // Byte count of creation data following the item. ReadDialogEx skips it.
    WORD extra;
};

struct DialogEx {
    // ExpectDialogFrame expects 1 and 0xFFFF, the markers of the extended template form.
    WORD version, signature;
    DWORD helpId, exStyle, style;
    WORD count;
    short x, y, cx, cy;
    SzOrOrd menu, cls;
    std::u16string title;
    WORD pointSize, weight;
    BYTE italic, charset;
    std::u16string face;
    std::vector<DialogItem> items;
};

DialogEx ReadDialogEx(winapi::res::Bytes data) {
    ByteReader in(data);
    DialogEx d{};
    d.version = *in.u16();
    d.signature = *in.u16();
    d.helpId = *in.u32();
    d.exStyle = *in.u32();
    d.style = *in.u32();
    d.count = *in.u16();
    d.x = static_cast<short>(*in.u16());
    d.y = static_cast<short>(*in.u16());
    d.cx = static_cast<short>(*in.u16());
    d.cy = static_cast<short>(*in.u16());
    d.menu = ReadSzOrOrd(in);
    d.cls = ReadSzOrOrd(in);
    d.title = ReadSzOrOrd(in).text;
    d.pointSize = *in.u16();
    d.weight = *in.u16();
    // italic and charset are single bytes, which moves the face name to an even offset.
    d.italic = *in.u8();
    d.charset = *in.u8();
    d.face = ReadSzOrOrd(in).text;
    for (WORD i = 0; i < d.count; ++i) {
        // Each item starts at a 4-byte boundary within the template.
        in.alignTo(4);
        DialogItem item{};
        item.helpId = *in.u32();
        item.exStyle = *in.u32();
        item.style = *in.u32();
        item.x = static_cast<short>(*in.u16());
        item.y = static_cast<short>(*in.u16());
        item.cx = static_cast<short>(*in.u16());
        item.cy = static_cast<short>(*in.u16());
        item.id = *in.u32();
        item.cls = ReadSzOrOrd(in);
        item.title = ReadSzOrOrd(in);
        // Skipping the creation data leaves the reader at the next item's padding.
        item.extra = *in.u16();
        (void)in.skip(item.extra);
        d.items.push_back(item);
    }
    return d;
}

// Upper-cases ASCII letters only and leaves other units unchanged. This is enough to compare class
// names.
std::u16string Upper(std::u16string s) {
    for (auto& c : s) {
        if (c >= u'a' && c <= u'z') {
            // 'a' (0x61) minus 32 gives 'A' (0x41).
            c = static_cast<char16_t>(c - 32);
        }
    }
    return s;
}

// Besides the given values, it checks that the dialog sits at (0, 0) with no menu and the default
// class, and uses a 9-point "MS Shell Dlg" font.
void ExpectDialogFrame(const DialogEx& d, DWORD style, DWORD exStyle, short cx, short cy, const std::u16string& title) {
    EXPECT_EQ(d.version, 1);
    EXPECT_EQ(d.signature, 0xFFFF);
    EXPECT_EQ(d.helpId, 0u);
    EXPECT_EQ(d.style, style);
    EXPECT_EQ(d.exStyle, exStyle);
    EXPECT_EQ(d.x, 0);
    EXPECT_EQ(d.y, 0);
    EXPECT_EQ(d.cx, cx);
    EXPECT_EQ(d.cy, cy);
    EXPECT_TRUE(!d.menu.ordinal && d.menu.text.empty()) << "no menu";
    EXPECT_TRUE(!d.cls.ordinal && d.cls.text.empty()) << "default dialog class";
    EXPECT_EQ(d.title, title);
    EXPECT_EQ(d.pointSize, 9);
    EXPECT_EQ(d.weight, 0);
    EXPECT_EQ(d.italic, 0);
    EXPECT_EQ(d.charset, 1);
    EXPECT_EQ(d.face, u"MS Shell Dlg");
}

struct ExpectedItem {
    DWORD id;
    WORD classOrdinal;         // 0: named class
    std::u16string className;  // compared without regard to case, as class names are
    WORD iconOrdinal;          // title given as a resource ordinal, else text
    std::u16string text;
    DWORD style;
    short x, y, cx, cy;
};

void ExpectItems(const DialogEx& d, const std::vector<ExpectedItem>& want) {
    // Fatal, so that d.items[i] below is never read past the decoded count.
    ASSERT_EQ(d.count, want.size());
    for (std::size_t i = 0; i < want.size(); ++i) {
        SCOPED_TRACE("control " + std::to_string(i + 1));
        const auto& got = d.items[i];
        const auto& w = want[i];
        EXPECT_EQ(got.id, w.id);
        EXPECT_EQ(got.style, w.style);
        EXPECT_EQ(got.exStyle, 0u);
        EXPECT_EQ(got.helpId, 0u);
        EXPECT_EQ(got.x, w.x);
        EXPECT_EQ(got.y, w.y);
        EXPECT_EQ(got.cx, w.cx);
        EXPECT_EQ(got.cy, w.cy);
        // A nonzero classOrdinal expects an ordinal class; otherwise the names are compared
        // through Upper.
        if (w.classOrdinal != 0) {
            EXPECT_TRUE(got.cls.ordinal);
            EXPECT_EQ(got.cls.value, w.classOrdinal);
        } else {
            EXPECT_FALSE(got.cls.ordinal);
            EXPECT_EQ(Upper(got.cls.text), Upper(w.className));
        }
        if (w.iconOrdinal != 0) {
            EXPECT_TRUE(got.title.ordinal);
            EXPECT_EQ(got.title.value, w.iconOrdinal);
        } else {
            EXPECT_FALSE(got.title.ordinal);
            EXPECT_EQ(got.title.text, w.text);
        }
        EXPECT_EQ(got.extra, 0);
    }
}

// Ordinals that dialog templates use for the predefined button and static classes.
constexpr WORD kButton = 0x0080;
constexpr WORD kStatic = 0x0082;

TEST_F(CompiledRes, MainDialogTemplate) {
    auto data = Resource(RT_DIALOG, MAKEINTRESOURCEW(DLG_MAIN), kChinesePrc);
    ASSERT_FALSE(data.empty());
    DialogEx d = ReadDialogEx(data);
    ExpectDialogFrame(d, 0x90CD0048, 0x00040000, 320, 200, u"Mirel");
    ExpectItems(d, {{BTN_CLEAR, kButton, {}, 0, u"清屏", 0x50010000, 0, 0, 33, 14}});
}

TEST_F(CompiledRes, AboutDialogTemplate) {
    auto data = Resource(RT_DIALOG, MAKEINTRESOURCEW(DLG_ABOUT), kChinesePrc);
    ASSERT_FALSE(data.empty());
    DialogEx d = ReadDialogEx(data);
    ExpectDialogFrame(d, 0x80C800C8, 0, 179, 91, u"关于Mirel");
    const DWORD staticId = static_cast<DWORD>(IDC_STATIC);  // -1, stored as a DWORD in DIALOGEX items
    ExpectItems(d, {
                       {staticId, kStatic, {}, ICON_MAIN, {}, 0x50000003, 14, 14, 20, 20},
                       {staticId, kStatic, {}, 0, u"Mirel，1.0 版", 0x50020080, 42, 14, 114, 8},
                       {staticId, kStatic, {}, 0, u"版权所有 (C) 2026 www.mirel-touch.org", 0x50020000, 42, 26, 130, 8},
                       {IDOK, kButton, {}, 0, u"确定", 0x50030001, 122, 70, 50, 14},
                       {LINK_SITE, 0, u"MfcLink", 0, u"www.mirel-touch.org", 0x50010000, 43, 42, 78, 14},
                   });
}

TEST_F(CompiledRes, AboutDialogInitData) {
    // The record is compared byte for byte: control ID, message, length, the ASCII text, then a
    // zero word. That is 2 + 2 + 4 + 157 + 2 = 167 bytes.
    auto data = Resource(MAKEINTRESOURCEW(winapi::res::kTypeDlgInit), MAKEINTRESOURCEW(DLG_ABOUT), kChinesePrc);
    const std::string text =
        "<MFCLink_Url></MFCLink_Url><MFCLink_UrlPrefix></MFCLink_UrlPrefix><MFCLink_Tooltip></MFCLink_Tooltip>"
        "<MFCLink_FullTextTooltip>FALSE</MFCLink_FullTextTooltip>";
    // The length is written into the record below, so the text must be exactly 157 bytes.
    ASSERT_EQ(text.size(), 157u);
    restest::Bytes want;
    want.u16(1002).u16(0x037C).u32(157).ascii(text).u16(0);
    ASSERT_EQ(data.size(), want.size());
    EXPECT_EQ(std::memcmp(data.data(), want.data().data(), data.size()), 0);

    // Parsing the same bytes with neutral::ParseDlgInit must give one entry whose control ID
    // equals the 1002 written above.
    auto entries = neutral::ParseDlgInit(data);
    ASSERT_TRUE(entries.ok()) << entries.error().Describe();
    ASSERT_EQ(entries->size(), 1u);
    EXPECT_EQ((*entries)[0].controlId, LINK_SITE);
    EXPECT_EQ((*entries)[0].message, 0x037C);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>((*entries)[0].data.data()), (*entries)[0].data.size()), text);
}

TEST_F(CompiledRes, AboutMenuString) {
    WCHAR buffer[64];
    int n = LoadStringW(GetModuleHandleW(nullptr), STR_ABOUT_MENU, buffer, 64);
    EXPECT_EQ(std::u16string(buffer, n), u"关于 Mirel(&A)...");
    EXPECT_EQ(buffer[n], 0);
    // The string table is Chinese (PRC) too.
    EXPECT_FALSE(Resource(RT_STRING, MAKEINTRESOURCEW(STR_ABOUT_MENU / 16 + 1), kChinesePrc).empty());
}

// Every resource, by type, name and language.
TEST_F(CompiledRes, ResourcesAndLanguages) {
    struct Case {
        LPCWSTR type;
        WORD name;
        WORD language;
    };
    const Case cases[] = {
        {RT_DIALOG, DLG_MAIN, kChinesePrc},
        {RT_DIALOG, DLG_ABOUT, kChinesePrc},
        {MAKEINTRESOURCEW(240), DLG_ABOUT, kChinesePrc},
        {RT_STRING, 7, kChinesePrc},
        {RT_GROUP_ICON, ICON_MAIN, kChinesePrc},
        {RT_VERSION, 1, kChinesePrc},
        {RT_MANIFEST, 1, kEnglishUs},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("type " + std::to_string(reinterpret_cast<ULONG_PTR>(c.type)) + " name " + std::to_string(c.name));
        HRSRC h = FindResourceExW(nullptr, c.type, MAKEINTRESOURCEW(c.name), c.language);
        ASSERT_NE(h, nullptr);
        // Treats the handle as a pointer to the registry's own entry in order to read its stored
        // language.
        const auto* e = reinterpret_cast<const winapi::res::ResourceEntry*>(h);
        EXPECT_EQ(e->language, c.language);
    }
    // Nothing else is there but the 13 icon images.
    std::size_t icons = 0, others = 0;
    // Every ordinal-3 type counts as an icon. The rest must match the case list exactly, so a new
    // resource needs a new case.
    for (const auto& e : winapi::res::ModuleEntries()) {
        (e.type.isOrdinal && e.type.ordinal == 3 ? icons : others)++;
    }
    EXPECT_EQ(icons, 13u);
    EXPECT_EQ(others, std::size(cases));
}

TEST_F(CompiledRes, Manifest) {
    auto data = Resource(RT_MANIFEST, MAKEINTRESOURCEW(1), kEnglishUs);
    std::string xml(reinterpret_cast<const char*>(data.data()), data.size());
    // Only substrings are checked, not the XML structure.
    for (const char* part : {"name=\"Microsoft.Windows.Common-Controls\"", "version=\"6.0.0.0\"",
                             "processorArchitecture=\"x86\"", "publicKeyToken=\"6595b64144ccf1df\"", "language=\"*\"",
                             "level=\"asInvoker\"", "uiAccess=\"false\"", ">true</dpiAware>"}) {
        EXPECT_NE(xml.find(part), std::string::npos) << part;
    }
    // Only in English (United States): a Chinese request does not fall back to it.
    SetLastError(0);
    // There is no neutral manifest, so a Chinese request has nothing to fall back to.
    EXPECT_EQ(FindResourceExW(nullptr, RT_MANIFEST, MAKEINTRESOURCEW(1), kChinesePrc), nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_RESOURCE_LANG_NOT_FOUND));
    // A request without a language finds it.
    EXPECT_NE(FindResourceW(nullptr, MAKEINTRESOURCEW(1), RT_MANIFEST), nullptr);
}

TEST_F(CompiledRes, VersionBlock) {
    auto data = Resource(RT_VERSION, MAKEINTRESOURCEW(1), kChinesePrc);
    auto root = winapi::res::ParseVersionInfo(data);
    ASSERT_TRUE(root.ok()) << root.error().Describe();
    auto fixed = winapi::res::ReadFixedFileInfo(root.value());
    ASSERT_TRUE(fixed.ok()) << fixed.error().Describe();
    // The most significant half holds 1.0 and the least significant half 0.1, so these read as
    // 1.0.0.1.
    EXPECT_EQ(fixed->fileVersionMS, 0x00010000u);
    EXPECT_EQ(fixed->fileVersionLS, 0x00000001u);
    EXPECT_EQ(fixed->productVersionMS, 0x00010000u);
    EXPECT_EQ(fixed->productVersionLS, 0x00000001u);
    EXPECT_EQ(fixed->fileFlagsMask, 0x3Fu);
    EXPECT_EQ(fixed->fileFlags, 0u);
    EXPECT_EQ(fixed->fileOS, 0x00040004u);  // VOS_NT_WINDOWS32
    EXPECT_EQ(fixed->fileType, 1u);         // VFT_APP

    const std::pair<std::u16string, std::u16string> strings[] = {
        {u"CompanyName", u"www.mirel-touch.org"},
        {u"FileDescription", u"Mirel"},
        {u"FileVersion", u"1.0.0.1"},
        {u"InternalName", u"Mirel.exe"},
        {u"LegalCopyright", u"www.mirel-touch.org"},
        {u"OriginalFilename", u"Mirel.exe"},
        {u"ProductName", u"Mirel"},
        {u"ProductVersion", u"1.0.0.1"},
    };
    for (const auto& [key, value] : strings) {
        // The table key is the Translation value's two words in hex, language first.
        EXPECT_EQ(winapi::res::FindVersionString(root.value(), u"080404b0", key), std::optional<std::u16string>(value))
            << std::string(key.begin(), key.end());
    }
    const auto* sfi = root->Child(u"StringFileInfo");
    ASSERT_NE(sfi, nullptr);
    EXPECT_EQ(sfi->children.size(), 1u) << "one string table";

    const auto* vfi = root->Child(u"VarFileInfo");
    const auto* translation = vfi ? vfi->Child(u"Translation") : nullptr;
    ASSERT_NE(translation, nullptr);
    restest::Bytes want;
    // Language and code page, two little 16-bit words in that order.
    want.u16(0x0804).u16(0x04B0);
    ASSERT_EQ(translation->value.size(), 4u);
    EXPECT_EQ(std::memcmp(translation->value.data(), want.data().data(), 4), 0);
}

}  // namespace
