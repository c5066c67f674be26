// Builds dialog templates in memory, byte by byte, the way a resource compiler
// lays them out. Written against windows.h only, so conformance tests can use it
// on the real Win32 API as well.
#pragma once

#include <windows.h>

#include <cstring>
#include <string>
#include <vector>

namespace dlgtest {

using WString = std::basic_string<WCHAR>;

// A sz_Or_Ord field as the test wants it written.
struct NameOrOrdinal {
    // Field writes None as one zero WORD, Ordinal as 0xFFFF followed by the ordinal, and String as
    // the text plus a zero terminator; ordinal is read only for Ordinal and text only for String.
    enum class Kind { None, Ordinal, String } kind = Kind::None;
    WORD ordinal = 0;
    WString text;

    // The default value, which Field writes as a lone zero WORD; the header uses it for "no menu"
    // and "no class", but an item given it has no window class.
    static NameOrOrdinal None() { return {}; }
    static NameOrOrdinal Ordinal(WORD value) { return {Kind::Ordinal, value, {}}; }
    static NameOrOrdinal String(const WCHAR* value) { return {Kind::String, 0, value}; }
};

// One control as BuildTemplate writes it; the defaults give a visible 10 x 10 child of class
// ordinal 0x0080 with an empty title.
struct ItemTemplateFields {
    DWORD style = 0x50000000;  // WS_CHILD | WS_VISIBLE
    DWORD exStyle = 0;
    short x = 0, y = 0, cx = 10, cy = 10;
    // Written whole in the extended form but cast to WORD in the classic form, so 0xFFFFFFFF comes
    // out as 0xFFFF.
    DWORD id = 0;
    NameOrOrdinal windowClass = NameOrOrdinal::Ordinal(0x0080);
    NameOrOrdinal title = NameOrOrdinal::String(TEXT(""));
    // Written after a WORD holding its size, so the reader sees the count followed by the bytes;
    // odd sizes leave the next item unaligned until AlignDword pads it.
    std::vector<BYTE> extra;
    // Written only in the extended form; the classic layout has no place for it.
    DWORD helpId = 0;
};

// The whole template as BuildTemplate writes it: extended picks the layout that opens with version
// 1 and 0xFFFF, otherwise the classic one that opens with the style.
struct DialogTemplateFields {
    bool extended = true;
    // Whether the font block is written depends only on the DS_SETFONT bit here, not on typeface
    // being empty.
    DWORD style = 0x80C80040;  // WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_SETFONT
    DWORD exStyle = 0;
    DWORD helpId = 0;
    short x = 0, y = 0, cx = 100, cy = 50;
    NameOrOrdinal menu;
    NameOrOrdinal windowClass;
    WString title = TEXT("Test");
    // pointSize and typeface are written only under DS_SETFONT; weight, italic and charset are
    // written only when extended is also set.
    WORD pointSize = 9;
    WORD weight = 0;
    BYTE italic = 0;
    BYTE charset = 1;
    WString typeface = TEXT("MS Shell Dlg");
    std::vector<ItemTemplateFields> items;
    // When set, cDlgItems says this instead of items.size() (for broken templates).
    int itemCountOverride = -1;
};

// An append-only byte buffer; Word, Dword and Short copy each value's bytes in the machine's own
// order.
class TemplateBytes {
public:
    void Byte(BYTE v) { m_bytes.push_back(v); }
    void Word(WORD v) { Raw(&v, sizeof v); }
    void Dword(DWORD v) { Raw(&v, sizeof v); }
    void Short(short v) { Raw(&v, sizeof v); }
    // Each WCHAR becomes one WORD, followed by a zero WORD; an empty string is a single zero WORD,
    // the same bytes as a None field.
    void String(const WString& s) {
        for (WCHAR c : s) {
            Word(static_cast<WORD>(c));
        }
        Word(0);
    }
    void Field(const NameOrOrdinal& f) {
        switch (f.kind) {
        case NameOrOrdinal::Kind::None: Word(0); break;
        case NameOrOrdinal::Kind::Ordinal:
            Word(0xFFFF);
            Word(f.ordinal);
            break;
        case NameOrOrdinal::Kind::String: String(f.text); break;
        }
    }
    // Pads from the start of the buffer, so alignment is relative to the template's first byte,
    // which matches real use only when the template itself starts on a DWORD boundary.
    void AlignDword() {
        while (m_bytes.size() % 4 != 0) {
            m_bytes.push_back(0);
        }
    }
    void Raw(const void* p, size_t n) {
        const BYTE* b = static_cast<const BYTE*>(p);
        m_bytes.insert(m_bytes.end(), b, b + n);
    }
    [[nodiscard]] const std::vector<BYTE>& Bytes() const { return m_bytes; }

private:
    std::vector<BYTE> m_bytes;
};

inline std::vector<BYTE> BuildTemplate(const DialogTemplateFields& d) {
    TemplateBytes t;
    // The override is cast to WORD, so it can claim more items than are written, which is how
    // MissingItems builds a short template.
    const WORD count =
        d.itemCountOverride >= 0 ? static_cast<WORD>(d.itemCountOverride) : static_cast<WORD>(d.items.size());
    if (d.extended) {
        // Version 1 at byte 0 and 0xFFFF at byte 2 mark the extended form; WrongVersion changes
        // byte 0 to make it unknown.
        t.Word(1);
        t.Word(0xFFFF);
        t.Dword(d.helpId);
        t.Dword(d.exStyle);
        t.Dword(d.style);
    } else {
        t.Dword(d.style);
        t.Dword(d.exStyle);
    }
    t.Word(count);
    t.Short(d.x);
    t.Short(d.y);
    t.Short(d.cx);
    t.Short(d.cy);
    t.Field(d.menu);
    t.Field(d.windowClass);
    t.String(d.title);
    // The test is on d.style, so clearing DS_SETFONT drops the whole font block even when typeface
    // is set.
    if (d.style & DS_SETFONT) {
        t.Word(d.pointSize);
        if (d.extended) {
            t.Word(d.weight);
            t.Byte(d.italic);
            t.Byte(d.charset);
        }
        t.String(d.typeface);
    }
    for (const ItemTemplateFields& item : d.items) {
        // Padding goes before each item and never after the last one, so the buffer ends right at
        // the last item's creation data.
        t.AlignDword();
        if (d.extended) {
            t.Dword(item.helpId);
            t.Dword(item.exStyle);
            t.Dword(item.style);
        } else {
            t.Dword(item.style);
            t.Dword(item.exStyle);
        }
        t.Short(item.x);
        t.Short(item.y);
        t.Short(item.cx);
        t.Short(item.cy);
        if (d.extended) {
            t.Dword(item.id);
        } else {
            t.Word(static_cast<WORD>(item.id));
        }
        t.Field(item.windowClass);
        t.Field(item.title);
        // For ok.extra = {0xAA, 0xBB, 0xCC} this writes 3, 0, 0xAA, 0xBB, 0xCC, which is exactly
        // the creationData the parser hands back.
        t.Word(static_cast<WORD>(item.extra.size()));
        t.Raw(item.extra.data(), item.extra.size());
    }
    return t.Bytes();
}

// The template bytes in DWORD-aligned storage, as a resource or allocation gives them.
class AlignedTemplate {
public:
    // Rounds up to whole DWORDs, e.g. 9 bytes take 3 DWORDs; the vector zero-fills the slack
    // beyond the copied bytes.
    explicit AlignedTemplate(const std::vector<BYTE>& bytes) : m_storage((bytes.size() + 3) / 4), m_size(bytes.size()) {
        if (!bytes.empty()) {
            std::memcpy(m_storage.data(), bytes.data(), bytes.size());
        }
    }
    [[nodiscard]] LPCDLGTEMPLATEW Get() const { return reinterpret_cast<LPCDLGTEMPLATEW>(m_storage.data()); }
    [[nodiscard]] const void* Data() const { return m_storage.data(); }
    // The template's exact byte count, not the rounded-up storage size.
    [[nodiscard]] size_t Size() const { return m_size; }

private:
    std::vector<DWORD> m_storage;
    size_t m_size;
};

}  // namespace dlgtest
