// Reading dialog templates (the classic DLGTEMPLATE form and the extended DIALOGEX
// form) into plain values that the dialog manager can walk.
//
// The reader never trusts the bytes: every field is read through a bounds check
// against the size it is given, strings must end inside the block, items must all
// be present, and the first fault ends the reading with a message that names what
// was wrong and where. Nothing is read before `data` or at or after `data + size`.
#pragma once

#include <windows.h>

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace winapi {

// A sz_Or_Ord field: absent (a single 0x0000), an ordinal (0xFFFF then a WORD), or
// a zero-terminated UTF-16 string.
struct SzOrOrd {
    enum class Kind { None, Ordinal, String };
    Kind kind = Kind::None;
    WORD ordinal = 0;
    std::u16string text;

    [[nodiscard]] bool IsNone() const noexcept { return kind == Kind::None; }
    [[nodiscard]] bool IsOrdinal() const noexcept { return kind == Kind::Ordinal; }
    [[nodiscard]] bool IsString() const noexcept { return kind == Kind::String; }
};

struct DialogItemTemplate {
    DWORD helpId = 0;  // always 0 in the classic form
    DWORD exStyle = 0;
    DWORD style = 0;
    short x = 0;
    short y = 0;
    short cx = 0;
    short cy = 0;
    DWORD id = 0;  // the classic form stores a WORD, extended to 32 bits unsigned
    SzOrOrd windowClass;
    SzOrOrd title;
    // The creation data as a control receives it through CREATESTRUCT.lpCreateParams:
    // a WORD holding the byte count, immediately followed by that many bytes. Empty
    // when the template gives no creation data (lpCreateParams is then NULL).
    std::vector<BYTE> creationData;
};

struct DialogTemplate {
    bool extended = false;
    DWORD helpId = 0;
    DWORD exStyle = 0;
    DWORD style = 0;
    short x = 0;
    short y = 0;
    short cx = 0;
    short cy = 0;
    SzOrOrd menu;
    SzOrOrd windowClass;
    std::u16string title;
    // Present when the style carries DS_SETFONT (DS_SHELLFONT includes it).
    bool hasFont = false;
    WORD pointSize = 0;
    WORD weight = 0;   // extended form only; 0 in the classic form
    BYTE italic = 0;   // extended form only
    BYTE charset = 0;  // extended form only; DEFAULT_CHARSET is 1
    std::u16string typeface;
    std::vector<DialogItemTemplate> items;
    // Bytes from the start of the template to the end of the last item read.
    std::size_t bytesUsed = 0;
};

struct DialogTemplateResult {
    std::optional<DialogTemplate> value;
    // Empty on success; otherwise one sentence naming the fault and its byte offset.
    std::string error;

    [[nodiscard]] bool Ok() const noexcept { return value.has_value(); }
};

// Reads the template at `data`, looking at no byte at or beyond `data + size`.
// Offsets for the DWORD alignment of items are counted from `data`, which the
// format requires to be DWORD-aligned itself (resources and allocations are).
[[nodiscard]] DialogTemplateResult ParseDialogTemplate(const void* data, std::size_t size);

// The upper bound used when a caller hands over a template by pointer alone
// (CreateDialogIndirectParamW and friends take no size). A well-formed template
// is read only up to its last item, so the bound matters only for a broken one.
inline constexpr std::size_t kMaxUnsizedTemplateBytes = 1024 * 1024;

}  // namespace winapi
