// The link control's dialog-init text into AfxParseMfcLinkInit. The input is the text
// as the resource carries it. A refusal must leave the caller's settings as they were;
// an acceptance must give values that are printable ASCII without '<', no longer than
// the limit, each standing in the input between its own tags, and the settings written
// back out in the tagged form must read back the same.
#include "fuzz_check.h"

#include "mfclink.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace {

using Text = std::basic_string<WCHAR>;

std::string Narrow(const Text& text) {
    std::string out;
    for (const WCHAR c : text) {
        FUZZ_CHECK(c >= 0x20 && c <= 0x7E && c != '<');
        out.push_back(static_cast<char>(c));
    }
    FUZZ_CHECK(out.size() <= kMfcLinkMaxField);
    return out;
}

std::string Tagged(const char* tag, const std::string& value) {
    return std::string("<") + tag + ">" + value + "</" + tag + ">";
}

std::string Write(const MfcLinkSettings& s) {
    return Tagged("MFCLink_Url", Narrow(s.url)) + Tagged("MFCLink_UrlPrefix", Narrow(s.urlPrefix)) +
           Tagged("MFCLink_Tooltip", Narrow(s.tooltip)) +
           Tagged("MFCLink_FullTextTooltip", s.fullTextTooltip ? "TRUE" : "FALSE");
}

bool Same(const MfcLinkSettings& a, const MfcLinkSettings& b) {
    return a.url == b.url && a.urlPrefix == b.urlPrefix && a.tooltip == b.tooltip &&
           a.fullTextTooltip == b.fullTextTooltip;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // Settings the parse must either replace as a whole or leave alone.
    const MfcLinkSettings before{u"keep-url", u"keep-prefix", u"keep-tip", true};
    MfcLinkSettings settings = before;
    if (!AfxParseMfcLinkInit(data, size, settings)) {
        FUZZ_CHECK(Same(settings, before));
        return 0;
    }
    const std::string input(reinterpret_cast<const char*>(data), size);
    // Only zeros may follow the text, and the text is tags from its first byte.
    const std::size_t textEnd = input.find_last_not_of('\0') + 1;
    FUZZ_CHECK(input.find('\0') >= textEnd || textEnd == 0);
    FUZZ_CHECK(textEnd == 0 || input[0] == '<');
    const struct {
        const char* tag;
        const Text& value;
    } fields[] = {{"MFCLink_Url", settings.url},
                  {"MFCLink_UrlPrefix", settings.urlPrefix},
                  {"MFCLink_Tooltip", settings.tooltip}};
    for (const auto& field : fields) {
        const std::string value = Narrow(field.value);
        if (!value.empty()) {
            FUZZ_CHECK(input.find(Tagged(field.tag, value)) != std::string::npos);
        }
    }
    if (settings.fullTextTooltip) {
        FUZZ_CHECK(input.find(Tagged("MFCLink_FullTextTooltip", "TRUE")) != std::string::npos);
    }

    const std::string again = Write(settings);
    MfcLinkSettings reread;
    FUZZ_CHECK(AfxParseMfcLinkInit(reinterpret_cast<const BYTE*>(again.data()), again.size(), reread));
    FUZZ_CHECK(Same(reread, settings));
    return 0;
}
