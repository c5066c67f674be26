// The dialog template reader: well-formed templates of both forms read field by
// field, and broken ones rejected with a message instead of a read past the end.
#include "res/dialog_template.h"
#include "template_builder.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>

using dlgtest::BuildTemplate;
using dlgtest::DialogTemplateFields;
using dlgtest::ItemTemplateFields;
using dlgtest::NameOrOrdinal;
using winapi::ParseDialogTemplate;

namespace {

// Parses from an exactly sized heap block, so that a sanitizer or valgrind sees
// any read past the end.
winapi::DialogTemplateResult ParseExact(const std::vector<BYTE>& bytes, size_t size) {
    // Exactly `size` bytes, so that the sanitizer flags even one byte too far; the
    // allocator's alignment covers the DWORD alignment templates need.
    auto block = std::make_unique<BYTE[]>(size == 0 ? 1 : size);
    if (size != 0) {
        std::memcpy(block.get(), bytes.data(), size);
    }
    return ParseDialogTemplate(block.get(), size);
}

// A template shaped like the main window's: extended, shell font, one push button.
DialogTemplateFields MainLike() {
    DialogTemplateFields d;
    d.style = 0x90CD0048;
    d.exStyle = 0x00040000;
    d.cx = 320;
    d.cy = 200;
    d.title = TEXT("Mirel");
    d.pointSize = 9;
    d.typeface = TEXT("MS Shell Dlg");
    ItemTemplateFields button;
    button.style = 0x50010000;
    button.id = 1001;
    button.cx = 33;
    button.cy = 14;
    button.windowClass = NameOrOrdinal::Ordinal(0x0080);
    button.title = NameOrOrdinal::String(u"\u6e05\u5c4f");
    d.items.push_back(button);
    return d;
}

// A template shaped like the About box: an icon by ordinal, a custom class by name,
// items of odd lengths so that DWORD padding between items is needed.
DialogTemplateFields AboutLike() {
    DialogTemplateFields d;
    d.style = 0x80C800C8;
    d.cx = 179;
    d.cy = 91;
    d.title = u"\u5173\u4e8eMirel";
    ItemTemplateFields icon;
    icon.style = 0x50000003;
    icon.id = 0xFFFFFFFF;
    icon.x = 14;
    icon.y = 14;
    icon.cx = 20;
    icon.cy = 20;
    icon.windowClass = NameOrOrdinal::Ordinal(0x0082);
    icon.title = NameOrOrdinal::Ordinal(128);
    ItemTemplateFields text;
    text.style = 0x50020080;
    text.id = 0xFFFFFFFF;
    text.windowClass = NameOrOrdinal::Ordinal(0x0082);
    text.title = NameOrOrdinal::String(TEXT("Mirel 1.0"));  // 9 units: odd length
    ItemTemplateFields ok;
    ok.style = 0x50030001;
    ok.id = IDOK;
    ok.windowClass = NameOrOrdinal::Ordinal(0x0080);
    ok.title = NameOrOrdinal::String(TEXT("OK"));
    ok.extra = {0xAA, 0xBB, 0xCC};  // odd creation data before the next item
    ItemTemplateFields link;
    link.style = 0x50010000;
    link.id = 1002;
    link.x = 43;
    link.y = 42;
    link.cx = 78;
    link.cy = 14;
    link.windowClass = NameOrOrdinal::String(TEXT("MfcLink"));
    link.title = NameOrOrdinal::String(TEXT("site"));
    link.helpId = 77;
    d.items = {icon, text, ok, link};
    return d;
}

TEST(DialogTemplateParse, ExtendedHeaderFontAndItem) {
    const auto bytes = BuildTemplate(MainLike());
    const auto r = ParseExact(bytes, bytes.size());
    ASSERT_TRUE(r.Ok()) << r.error;
    const auto& t = *r.value;
    EXPECT_TRUE(t.extended);
    EXPECT_EQ(t.style, 0x90CD0048u);
    EXPECT_EQ(t.exStyle, 0x00040000u);
    EXPECT_EQ(t.cx, 320);
    EXPECT_EQ(t.cy, 200);
    EXPECT_TRUE(t.menu.IsNone());
    EXPECT_TRUE(t.windowClass.IsNone());
    EXPECT_EQ(t.title, u"Mirel");
    ASSERT_TRUE(t.hasFont);
    EXPECT_EQ(t.pointSize, 9);
    EXPECT_EQ(t.weight, 0);
    EXPECT_EQ(t.italic, 0);
    EXPECT_EQ(t.charset, 1);
    EXPECT_EQ(t.typeface, u"MS Shell Dlg");
    ASSERT_EQ(t.items.size(), 1u);
    const auto& b = t.items[0];
    EXPECT_EQ(b.style, 0x50010000u);
    EXPECT_EQ(b.id, 1001u);
    EXPECT_EQ(b.cx, 33);
    EXPECT_EQ(b.cy, 14);
    ASSERT_TRUE(b.windowClass.IsOrdinal());
    EXPECT_EQ(b.windowClass.ordinal, 0x0080);
    ASSERT_TRUE(b.title.IsString());
    EXPECT_EQ(b.title.text, u"\u6e05\u5c4f");
    EXPECT_TRUE(b.creationData.empty());
    EXPECT_EQ(t.bytesUsed, bytes.size());
}

TEST(DialogTemplateParse, ItemsAfterOddLengthsAreRealigned) {
    const auto bytes = BuildTemplate(AboutLike());
    const auto r = ParseExact(bytes, bytes.size());
    ASSERT_TRUE(r.Ok()) << r.error;
    const auto& items = r.value->items;
    ASSERT_EQ(items.size(), 4u);
    EXPECT_EQ(items[0].id, 0xFFFFFFFFu);
    ASSERT_TRUE(items[0].title.IsOrdinal());
    EXPECT_EQ(items[0].title.ordinal, 128);
    EXPECT_EQ(items[1].title.text, u"Mirel 1.0");
    EXPECT_EQ(items[1].style, 0x50020080u);
    EXPECT_EQ(items[2].id, static_cast<DWORD>(IDOK));
    // Creation data comes as lpCreateParams sees it: the count, then the bytes.
    EXPECT_EQ(items[2].creationData, (std::vector<BYTE>{3, 0, 0xAA, 0xBB, 0xCC}));
    ASSERT_TRUE(items[3].windowClass.IsString());
    EXPECT_EQ(items[3].windowClass.text, u"MfcLink");
    EXPECT_EQ(items[3].helpId, 77u);
    EXPECT_EQ(items[3].x, 43);
    EXPECT_EQ(items[3].cy, 14);
}

TEST(DialogTemplateParse, ClassicFormWithFont) {
    DialogTemplateFields d = AboutLike();
    d.extended = false;
    d.items[3].helpId = 0;  // the classic form has no help IDs
    const auto bytes = BuildTemplate(d);
    const auto r = ParseExact(bytes, bytes.size());
    ASSERT_TRUE(r.Ok()) << r.error;
    const auto& t = *r.value;
    EXPECT_FALSE(t.extended);
    EXPECT_EQ(t.style, 0x80C800C8u);
    EXPECT_EQ(t.pointSize, 9);
    EXPECT_EQ(t.typeface, u"MS Shell Dlg");
    ASSERT_EQ(t.items.size(), 4u);
    // The classic form stores IDs as WORDs: IDC_STATIC reads as 0xFFFF.
    EXPECT_EQ(t.items[0].id, 0xFFFFu);
    EXPECT_EQ(t.items[2].creationData.size(), 5u);
    EXPECT_EQ(t.items[3].windowClass.text, u"MfcLink");
    EXPECT_EQ(t.bytesUsed, bytes.size());
}

TEST(DialogTemplateParse, NoFontBlockWithoutSetFont) {
    DialogTemplateFields d = MainLike();
    d.style &= ~static_cast<DWORD>(DS_SETFONT | DS_FIXEDSYS);
    d.menu = NameOrOrdinal::String(TEXT("MENU"));
    d.windowClass = NameOrOrdinal::Ordinal(0x8002);
    const auto bytes = BuildTemplate(d);
    const auto r = ParseExact(bytes, bytes.size());
    ASSERT_TRUE(r.Ok()) << r.error;
    EXPECT_FALSE(r.value->hasFont);
    EXPECT_TRUE(r.value->typeface.empty());
    EXPECT_EQ(r.value->menu.text, u"MENU");
    EXPECT_EQ(r.value->windowClass.ordinal, 0x8002);
    ASSERT_EQ(r.value->items.size(), 1u);
    EXPECT_EQ(r.value->items[0].id, 1001u);
}

TEST(DialogTemplateParse, TrailingBytesAreIgnored) {
    auto bytes = BuildTemplate(MainLike());
    const size_t used = bytes.size();
    bytes.insert(bytes.end(), {1, 2, 3, 4, 5, 6, 7});
    const auto r = ParseExact(bytes, bytes.size());
    ASSERT_TRUE(r.Ok()) << r.error;
    EXPECT_EQ(r.value->bytesUsed, used);
}

// Every prefix of a valid template is a truncated one and must be refused cleanly.
TEST(DialogTemplateParse, EveryTruncationIsRejected) {
    for (const bool extended : {true, false}) {
        DialogTemplateFields d = AboutLike();
        d.extended = extended;
        d.items[3].helpId = 0;
        const auto bytes = BuildTemplate(d);
        for (size_t n = 0; n < bytes.size(); ++n) {
            const auto r = ParseExact(bytes, n);
            // The final item's padding-free end is the only place where a shorter
            // block could still be whole; the builder writes none, so all fail.
            EXPECT_FALSE(r.Ok()) << (extended ? "extended" : "classic") << " prefix " << n;
            EXPECT_FALSE(r.error.empty());
        }
    }
}

struct BrokenCase {
    const char* name;
    std::vector<BYTE> (*make)();
    const char* expectInError;
};

std::vector<BYTE> WrongVersion() {
    auto b = BuildTemplate(MainLike());
    b[0] = 2;
    return b;
}
std::vector<BYTE> MissingItems() {
    DialogTemplateFields d = MainLike();
    d.itemCountOverride = 3;
    return BuildTemplate(d);
}
std::vector<BYTE> ItemWithoutClass() {
    DialogTemplateFields d = MainLike();
    d.items[0].windowClass = NameOrOrdinal::None();
    return BuildTemplate(d);
}
std::vector<BYTE> CreationDataTooLong() {
    auto b = BuildTemplate(MainLike());
    // The last WORD of the only item is its creation data count.
    b[b.size() - 2] = 0x40;
    return b;
}
std::vector<BYTE> TitleNeverEnds() {
    DialogTemplateFields d = MainLike();
    d.items.clear();
    auto b = BuildTemplate(d);
    // Drop the terminators of the typeface, and everything after the title's
    // start gets read as one string that runs to the end.
    b.resize(b.size() - 2);
    return b;
}
std::vector<BYTE> MenuOrdinalCut() {
    DialogTemplateFields d = MainLike();
    auto b = BuildTemplate(d);
    // Header of the extended form is 26 bytes; the menu field follows.
    b.resize(26);
    b.push_back(0xFF);
    b.push_back(0xFF);
    return b;
}

const BrokenCase kBroken[] = {
    {"empty", [] { return std::vector<BYTE>{}; }, "ends inside the dialog header"},
    {"short header", [] { return std::vector<BYTE>{1, 0, 0xFF, 0xFF, 0, 0}; }, "dialog header"},
    {"unknown version", WrongVersion, "unknown version 2"},
    {"fewer items than counted", MissingItems, "control 2 of 3"},
    {"item without class", ItemWithoutClass, "without a window class"},
    {"creation data past the end", CreationDataTooLong, "creation data"},
    {"typeface unterminated", TitleNeverEnds, "unterminated the font typeface"},
    {"menu ordinal cut", MenuOrdinalCut, "menu"},
};

TEST(DialogTemplateParse, BrokenTemplatesAreRejectedWithAReason) {
    for (const BrokenCase& c : kBroken) {
        const auto bytes = c.make();
        const auto r = ParseExact(bytes, bytes.size());
        EXPECT_FALSE(r.Ok()) << c.name;
        EXPECT_NE(r.error.find(c.expectInError), std::string::npos) << c.name << ": got \"" << r.error << "\"";
        EXPECT_NE(r.error.find("at byte"), std::string::npos) << c.name;
    }
}

// Random damage to real-shaped templates: whatever the bytes, the reader answers
// (under the sanitizers: without touching a byte outside the block), and what it
// accepts lies inside the block.
TEST(DialogTemplateParse, DamagedTemplatesNeverReadOutside) {
    std::uint32_t seed = 12345;
    auto next = [&seed] {
        seed = seed * 1664525u + 1013904223u;
        return seed >> 8;
    };
    for (const bool extended : {true, false}) {
        DialogTemplateFields d = AboutLike();
        d.extended = extended;
        d.items[3].helpId = 0;
        const auto original = BuildTemplate(d);
        for (int round = 0; round < 3000; ++round) {
            auto bytes = original;
            const int flips = 1 + static_cast<int>(next() % 6);
            for (int k = 0; k < flips; ++k) {
                bytes[next() % bytes.size()] = static_cast<BYTE>(next());
            }
            const size_t size = (next() % 4 == 0) ? next() % bytes.size() : bytes.size();
            const auto r = ParseExact(bytes, size);
            if (r.Ok()) {
                EXPECT_LE(r.value->bytesUsed, size);
            } else {
                EXPECT_FALSE(r.error.empty());
            }
        }
    }
}

TEST(DialogTemplateParse, NullPointerIsRejected) {
    const auto r = ParseDialogTemplate(nullptr, 100);
    EXPECT_FALSE(r.Ok());
    EXPECT_FALSE(r.error.empty());
}

TEST(DialogTemplateParse, ZeroItemsAndEmptyStrings) {
    DialogTemplateFields d;
    d.title = TEXT("");
    d.typeface = TEXT("");
    const auto bytes = BuildTemplate(d);
    const auto r = ParseExact(bytes, bytes.size());
    ASSERT_TRUE(r.Ok()) << r.error;
    EXPECT_TRUE(r.value->title.empty());
    EXPECT_TRUE(r.value->items.empty());
}

}  // namespace
