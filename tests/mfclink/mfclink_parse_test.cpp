// The link control's dialog-init data: what is read, and that malformed data changes
// nothing.
#include "mfclink.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using String = std::basic_string<WCHAR>;

// Widens each byte to one WCHAR with no decoding, so it suits only the ASCII strings these tests
// pass, and it stops at the first zero byte.
String W(const char* s) {
    String out;
    for (; *s; ++s) {
        out += static_cast<WCHAR>(*s);
    }
    return out;
}

// Passes the string's full size rather than stopping at a zero, so the cases built with explicit
// lengths below keep their embedded zero bytes as part of the block.
BOOL Parse(const std::string& data, MfcLinkSettings& out) {
    return AfxParseMfcLinkInit(reinterpret_cast<const BYTE*>(data.data()), data.size(), out);
}

// The block the About box's template carries: every field empty, full text off.
const std::string kAboutBox =
    "<MFCLink_Url></MFCLink_Url><MFCLink_UrlPrefix></MFCLink_UrlPrefix><MFCLink_Tooltip></MFCLink_Tooltip>"
    "<MFCLink_FullTextTooltip>FALSE</MFCLink_FullTextTooltip>";

// The size check pins the constant, because the "about block cut short" case below cuts it to 150
// of its 157 bytes. The settings start as url "old" with the flag on, so the test shows that empty
// values and FALSE overwrite earlier values rather than being skipped.
TEST(MfcLinkParse, AboutBoxBlock) {
    ASSERT_EQ(kAboutBox.size(), 157u);
    MfcLinkSettings s;
    s.url = W("old");
    s.fullTextTooltip = true;
    ASSERT_TRUE(Parse(kAboutBox, s));
    EXPECT_EQ(s.url, String());
    EXPECT_EQ(s.urlPrefix, String());
    EXPECT_EQ(s.tooltip, String());
    EXPECT_FALSE(s.fullTextTooltip);
}

// One well-formed block with the fields expected after parsing, written as ASCII and widened by W
// before comparing.
struct GoodCase {
    const char* name;
    std::string data;
    const char* url;
    const char* prefix;
    const char* tooltip;
    bool full;
};

TEST(MfcLinkParse, WellFormedBlocks) {
    // Every case starts from default-constructed settings, so a field absent from the block is
    // expected to stay empty and the flag false. The "trailing zeros" length of 30 is the 28 bytes
    // of the tagged value plus two zeros.
    const GoodCase cases[] = {
        {"all fields",
         "<MFCLink_Url>www.mirel-touch.org</MFCLink_Url><MFCLink_UrlPrefix>http://</MFCLink_UrlPrefix>"
         "<MFCLink_Tooltip>Visit us</MFCLink_Tooltip><MFCLink_FullTextTooltip>TRUE</MFCLink_FullTextTooltip>",
         "www.mirel-touch.org", "http://", "Visit us", true},
        {"other order", "<MFCLink_Tooltip>t</MFCLink_Tooltip><MFCLink_Url>u</MFCLink_Url>", "u", "", "t", false},
        {"empty block", "", "", "", "", false},
        {"trailing zeros", std::string("<MFCLink_Url>u</MFCLink_Url>\0\0", 30), "u", "", "", false},
        {"only the flag", "<MFCLink_FullTextTooltip>TRUE</MFCLink_FullTextTooltip>", "", "", "", true},
        {"punctuation kept", "<MFCLink_Url>a b&c=\"d\"/>e</MFCLink_Url>", "a b&c=\"d\"/>e", "", "", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        MfcLinkSettings s;
        // ASSERT rather than EXPECT stops the current case before its field checks when the block
        // is rejected.
        ASSERT_TRUE(Parse(c.data, s));
        EXPECT_EQ(s.url, W(c.url));
        EXPECT_EQ(s.urlPrefix, W(c.prefix));
        EXPECT_EQ(s.tooltip, W(c.tooltip));
        EXPECT_EQ(s.fullTextTooltip, c.full);
    }
}

TEST(MfcLinkParse, MalformedBlocksChangeNothing) {
    // The "zero inside value" length of 30 is the 13-byte open tag, the three bytes a, zero, b,
    // and the 14-byte end tag. The "zero between tags" length of 63 is two 27-byte tag pairs with
    // a single zero between them.
    const std::pair<const char*, std::string> cases[] = {
        {"unterminated value", "<MFCLink_Url>abc"},
        {"wrong end tag", "<MFCLink_Url>abc</MFCLink_Tooltip>"},
        {"end tag cut short", "<MFCLink_Url>abc</MFCLink_Url"},
        {"open tag cut short", "<MFCLink_Url"},
        {"text before", "x<MFCLink_Url></MFCLink_Url>"},
        {"text between", "<MFCLink_Url></MFCLink_Url> <MFCLink_Tooltip></MFCLink_Tooltip>"},
        {"text after", "<MFCLink_Url></MFCLink_Url>x"},
        {"unknown tag", "<MFCLink_Other></MFCLink_Other>"},
        {"tag name prefix", "<MFCLink_U></MFCLink_U>"},
        {"repeated field", "<MFCLink_Url>a</MFCLink_Url><MFCLink_Url>b</MFCLink_Url>"},
        {"zero inside value", std::string("<MFCLink_Url>a\0b</MFCLink_Url>", 30)},
        {"zero between tags", std::string("<MFCLink_Url></MFCLink_Url>\0<MFCLink_Tooltip></MFCLink_Tooltip>", 63)},
        {"flag not a boolean", "<MFCLink_FullTextTooltip>YES</MFCLink_FullTextTooltip>"},
        {"flag lower case", "<MFCLink_FullTextTooltip>true</MFCLink_FullTextTooltip>"},
        {"control character", "<MFCLink_Url>a\nb</MFCLink_Url>"},
        {"8-bit byte", "<MFCLink_Url>a\xE4</MFCLink_Url>"},
        {"nested tag", "<MFCLink_Url><MFCLink_Tooltip>x</MFCLink_Tooltip></MFCLink_Url>"},
        {"value too long", "<MFCLink_Url>" + std::string(kMfcLinkMaxField + 1, 'a') + "</MFCLink_Url>"},
        {"about block cut short", kAboutBox.substr(0, 150)},
    };
    // Each case starts from settings with url, tooltip and flag set and prefix empty. A false
    // return must leave all four exactly so, even when the block is rejected only after fields
    // were read, as in "repeated field" or "about block cut short".
    for (const auto& [name, data] : cases) {
        SCOPED_TRACE(name);
        MfcLinkSettings s;
        s.url = W("keep");
        s.tooltip = W("me");
        s.fullTextTooltip = true;
        EXPECT_FALSE(Parse(data, s));
        EXPECT_EQ(s.url, W("keep"));
        EXPECT_EQ(s.urlPrefix, String());
        EXPECT_EQ(s.tooltip, W("me"));
        EXPECT_TRUE(s.fullTextTooltip);
    }
}

// Exactly kMfcLinkMaxField characters is accepted. The malformed list rejects one more, which
// fixes the limit on both sides.
TEST(MfcLinkParse, LongestValueIsAccepted) {
    MfcLinkSettings s;
    ASSERT_TRUE(Parse("<MFCLink_Tooltip>" + std::string(kMfcLinkMaxField, 'a') + "</MFCLink_Tooltip>", s));
    EXPECT_EQ(s.tooltip.size(), kMfcLinkMaxField);
}

// A null pointer with a nonzero length is refused. So is a length of 2^40 with only one byte
// behind the pointer.
TEST(MfcLinkParse, NoDataOrHugeLength) {
    MfcLinkSettings s;
    EXPECT_FALSE(AfxParseMfcLinkInit(nullptr, 10, s));
    const BYTE byte = '<';
    EXPECT_FALSE(AfxParseMfcLinkInit(&byte, static_cast<std::size_t>(1) << 40, s));
}

}  // namespace
