// Dialog templates of both forms (DIALOG and DIALOGEX) into ParseDialogTemplate. The
// input is the template itself. Every result must be a clean refusal that names a
// byte inside the data, or a template whose fields are the header's own, whose items
// number what the header claims, and which reads the same from exactly the bytes it
// says it used and fails from one byte fewer: so it can never have looked further.
#include "fuzz_check.h"

#include "res/dialog_template.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

using winapi::DialogItemTemplate;
using winapi::DialogTemplate;
using winapi::ParseDialogTemplate;
using winapi::SzOrOrd;

std::uint32_t Raw16(const std::uint8_t* p) { return p[0] | (p[1] << 8); }
std::uint32_t Raw32(const std::uint8_t* p) { return Raw16(p) | (Raw16(p + 2) << 16); }

bool NoZeroUnit(const std::u16string& s) { return s.find(u'\0') == std::u16string::npos; }

void CheckField(const SzOrOrd& f) {
    FUZZ_CHECK(!f.IsString() || (!f.text.empty() && NoZeroUnit(f.text)));
    FUZZ_CHECK(f.IsString() || f.text.empty());
    FUZZ_CHECK(f.IsOrdinal() || f.ordinal == 0);
}

bool SameField(const SzOrOrd& a, const SzOrOrd& b) {
    return a.kind == b.kind && a.ordinal == b.ordinal && a.text == b.text;
}

bool SameItem(const DialogItemTemplate& a, const DialogItemTemplate& b) {
    return a.helpId == b.helpId && a.exStyle == b.exStyle && a.style == b.style && a.x == b.x && a.y == b.y &&
           a.cx == b.cx && a.cy == b.cy && a.id == b.id && SameField(a.windowClass, b.windowClass) &&
           SameField(a.title, b.title) && a.creationData == b.creationData;
}

bool SameTemplate(const DialogTemplate& a, const DialogTemplate& b) {
    if (a.extended != b.extended || a.helpId != b.helpId || a.exStyle != b.exStyle || a.style != b.style ||
        a.x != b.x || a.y != b.y || a.cx != b.cx || a.cy != b.cy || !SameField(a.menu, b.menu) ||
        !SameField(a.windowClass, b.windowClass) || a.title != b.title || a.hasFont != b.hasFont ||
        a.pointSize != b.pointSize || a.weight != b.weight || a.italic != b.italic || a.charset != b.charset ||
        a.typeface != b.typeface || a.items.size() != b.items.size() || a.bytesUsed != b.bytesUsed) {
        return false;
    }
    for (std::size_t i = 0; i < a.items.size(); ++i) {
        if (!SameItem(a.items[i], b.items[i])) {
            return false;
        }
    }
    return true;
}

// A refusal says where: "… at byte N" with N inside the data.
void CheckRefusal(const std::string& error, std::size_t size) {
    FUZZ_CHECK(!error.empty());
    const std::size_t at = error.rfind("at byte ");
    FUZZ_CHECK(at != std::string::npos);
    const unsigned long offset = std::strtoul(error.c_str() + at + 8, nullptr, 10);
    FUZZ_CHECK(offset <= size);
}

void CheckTemplate(const DialogTemplate& t, const std::uint8_t* data, std::size_t size) {
    FUZZ_CHECK(t.bytesUsed <= size);
    const bool extended = Raw16(data + 2) == 0xFFFF;
    FUZZ_CHECK(t.extended == extended);
    // The header's fields as stored.
    if (extended) {
        FUZZ_CHECK(Raw16(data) == 1);
        FUZZ_CHECK(t.helpId == Raw32(data + 4) && t.exStyle == Raw32(data + 8) && t.style == Raw32(data + 12));
        FUZZ_CHECK(t.items.size() == Raw16(data + 16));
        FUZZ_CHECK(t.x == static_cast<short>(Raw16(data + 18)) && t.cy == static_cast<short>(Raw16(data + 24)));
    } else {
        FUZZ_CHECK(t.helpId == 0 && t.style == Raw32(data) && t.exStyle == Raw32(data + 4));
        FUZZ_CHECK(t.items.size() == Raw16(data + 8));
        FUZZ_CHECK(t.x == static_cast<short>(Raw16(data + 10)) && t.cy == static_cast<short>(Raw16(data + 16)));
        FUZZ_CHECK(t.weight == 0 && t.italic == 0 && t.charset == 0);
    }
    FUZZ_CHECK(t.hasFont == ((t.style & DS_SETFONT) != 0));
    FUZZ_CHECK(t.hasFont || (t.pointSize == 0 && t.typeface.empty()));
    CheckField(t.menu);
    CheckField(t.windowClass);
    FUZZ_CHECK(NoZeroUnit(t.title) && NoZeroUnit(t.typeface));
    for (const DialogItemTemplate& item : t.items) {
        FUZZ_CHECK(!item.windowClass.IsNone());
        CheckField(item.windowClass);
        CheckField(item.title);
        FUZZ_CHECK(extended || (item.helpId == 0 && item.id <= 0xFFFF));
        // Creation data is its byte count followed by that many bytes, or nothing.
        if (!item.creationData.empty()) {
            FUZZ_CHECK(item.creationData.size() >= 3);
            FUZZ_CHECK(Raw16(item.creationData.data()) + 2u == item.creationData.size());
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const winapi::DialogTemplateResult result = ParseDialogTemplate(data, size);
    if (data == nullptr) {
        FUZZ_CHECK(!result.Ok() && !result.error.empty());
        return 0;
    }
    if (!result.Ok()) {
        CheckRefusal(result.error, size);
        return 0;
    }
    FUZZ_CHECK(result.error.empty());
    const DialogTemplate& t = *result.value;
    CheckTemplate(t, data, size);

    // The same template from exactly the bytes it used, and a refusal from one fewer.
    const winapi::DialogTemplateResult exact = ParseDialogTemplate(data, t.bytesUsed);
    FUZZ_CHECK(exact.Ok() && SameTemplate(*exact.value, t));
    FUZZ_CHECK(t.bytesUsed > 0);
    const winapi::DialogTemplateResult shorter = ParseDialogTemplate(data, t.bytesUsed - 1);
    FUZZ_CHECK(!shorter.Ok());
    CheckRefusal(shorter.error, t.bytesUsed - 1);
    return 0;
}
