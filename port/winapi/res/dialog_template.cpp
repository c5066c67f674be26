// Dialog template reader. See dialog_template.h for the guarantees.
#include "res/dialog_template.h"

#include <algorithm>
#include <cstring>

namespace winapi {
namespace {

// DS_SETFONT as the template's style bit; repeated here so that the reader does
// not depend on which public header happens to define it.
constexpr DWORD kStyleSetFont = 0x40;

// Real dialogs have a few dozen controls at most.
constexpr std::size_t kItemsReservedUpFront = 256;

// A cursor over the template bytes that fails (once, with a message) instead of
// reading past the end.
class TemplateCursor {
public:
    TemplateCursor(const BYTE* data, std::size_t size) : m_data(data), m_size(size) {}

    [[nodiscard]] bool Failed() const noexcept { return !m_error.empty(); }
    [[nodiscard]] const std::string& Error() const noexcept { return m_error; }
    [[nodiscard]] std::size_t Offset() const noexcept { return m_pos; }
    [[nodiscard]] std::size_t Remaining() const noexcept { return m_size - m_pos; }

    void Fail(const std::string& what) {
        if (m_error.empty()) {
            m_error = what + " at byte " + std::to_string(m_pos);
        }
    }

    [[nodiscard]] bool Need(std::size_t bytes, const char* what) {
        if (Failed()) {
            return false;
        }
        if (bytes > m_size - m_pos) {
            Fail(std::string("template ends inside ") + what);
            return false;
        }
        return true;
    }

    template <typename T>
    T Read(const char* what) {
        T value{};
        if (Need(sizeof(T), what)) {
            std::memcpy(&value, m_data + m_pos, sizeof(T));
            m_pos += sizeof(T);
        }
        return value;
    }

    // Moves to the next multiple of `alignment` from the start; the padding itself
    // may be missing at the very end of the block, which is only a fault if more
    // is read afterwards.
    void Align(std::size_t alignment) {
        const std::size_t aligned = (m_pos + alignment - 1) / alignment * alignment;
        m_pos = aligned < m_size ? aligned : m_size;
    }

    std::u16string ReadString(const char* what) {
        std::u16string text;
        for (;;) {
            if (Failed()) {
                return {};
            }
            if (sizeof(WORD) > m_size - m_pos) {
                Fail(std::string("unterminated ") + what);
                return {};
            }
            WORD unit;
            std::memcpy(&unit, m_data + m_pos, sizeof unit);
            m_pos += sizeof unit;
            if (unit == 0) {
                return text;
            }
            text.push_back(static_cast<char16_t>(unit));
        }
    }

    SzOrOrd ReadSzOrOrd(const char* what) {
        SzOrOrd field;
        if (!Need(sizeof(WORD), what)) {
            return field;
        }
        WORD first;
        std::memcpy(&first, m_data + m_pos, sizeof first);
        if (first == 0x0000) {
            m_pos += sizeof first;
            field.kind = SzOrOrd::Kind::None;
        } else if (first == 0xFFFF) {
            m_pos += sizeof first;
            field.kind = SzOrOrd::Kind::Ordinal;
            field.ordinal = Read<WORD>(what);
        } else {
            field.kind = SzOrOrd::Kind::String;
            field.text = ReadString(what);
        }
        return field;
    }

    std::vector<BYTE> ReadCreationData(WORD count) {
        std::vector<BYTE> block;
        if (count == 0 || !Need(count, "control creation data")) {
            return block;
        }
        block.resize(sizeof(WORD) + count);
        std::memcpy(block.data(), &count, sizeof count);
        std::memcpy(block.data() + sizeof count, m_data + m_pos, count);
        m_pos += count;
        return block;
    }

private:
    const BYTE* m_data;
    std::size_t m_size;
    std::size_t m_pos = 0;
    std::string m_error;
};

void ReadHeaderTail(TemplateCursor& in, DialogTemplate& dlg, WORD itemCount) {
    dlg.x = in.Read<short>("the dialog header");
    dlg.y = in.Read<short>("the dialog header");
    dlg.cx = in.Read<short>("the dialog header");
    dlg.cy = in.Read<short>("the dialog header");
    dlg.menu = in.ReadSzOrOrd("the dialog menu name");
    dlg.windowClass = in.ReadSzOrOrd("the dialog class name");
    dlg.title = in.ReadString("the dialog title");
    if ((dlg.style & kStyleSetFont) != 0) {
        dlg.hasFont = true;
        dlg.pointSize = in.Read<WORD>("the font description");
        if (dlg.extended) {
            dlg.weight = in.Read<WORD>("the font description");
            dlg.italic = in.Read<BYTE>("the font description");
            dlg.charset = in.Read<BYTE>("the font description");
        }
        dlg.typeface = in.ReadString("the font typeface name");
    }
    // The count is only a claim: a broken template may promise 65 535 items in a few
    // bytes. Room is made for no more than the rest of the data can hold, each item
    // needing at least its fixed header and the three WORDs of the smallest class,
    // title and creation-data fields. A template handed over by pointer alone comes
    // with a generous bound rather than its size, so the room made up front is also
    // capped; past that the list grows as items are actually read.
    const std::size_t fixedHeader = dlg.extended ? 24 : 18;
    const std::size_t smallestItem = fixedHeader + 3 * sizeof(WORD);
    const std::size_t fits = std::min(in.Remaining() / smallestItem, kItemsReservedUpFront);
    dlg.items.reserve(std::min<std::size_t>(itemCount, fits));
}

void ReadItem(TemplateCursor& in, bool extended, DialogItemTemplate& item) {
    // Each item starts on a DWORD boundary, counted from the template's start.
    in.Align(sizeof(DWORD));
    if (extended) {
        item.helpId = in.Read<DWORD>("a control header");
        item.exStyle = in.Read<DWORD>("a control header");
        item.style = in.Read<DWORD>("a control header");
    } else {
        item.style = in.Read<DWORD>("a control header");
        item.exStyle = in.Read<DWORD>("a control header");
    }
    item.x = in.Read<short>("a control header");
    item.y = in.Read<short>("a control header");
    item.cx = in.Read<short>("a control header");
    item.cy = in.Read<short>("a control header");
    item.id = extended ? in.Read<DWORD>("a control header") : in.Read<WORD>("a control header");
    item.windowClass = in.ReadSzOrOrd("a control class name");
    item.title = in.ReadSzOrOrd("a control title");
    // Both forms end with a WORD byte count, the data following straight after it.
    const WORD extra = in.Read<WORD>("a control's creation data size");
    item.creationData = in.ReadCreationData(extra);
    if (!in.Failed() && item.windowClass.IsNone()) {
        in.Fail("control without a window class");
    }
}

}  // namespace

DialogTemplateResult ParseDialogTemplate(const void* data, std::size_t size) {
    DialogTemplateResult result;
    if (data == nullptr) {
        result.error = "no dialog template";
        return result;
    }
    TemplateCursor in(static_cast<const BYTE*>(data), size);
    DialogTemplate dlg;

    // The extended form starts with dlgVer (1) and the signature 0xFFFF; the
    // classic form starts with the style DWORD, whose high word is never 0xFFFF
    // for a real dialog.
    const WORD first = in.Read<WORD>("the dialog header");
    const WORD second = in.Read<WORD>("the dialog header");
    if (in.Failed()) {
        result.error = in.Error();
        return result;
    }
    WORD itemCount = 0;
    if (second == 0xFFFF) {
        if (first != 1) {
            result.error = "extended dialog template of unknown version " + std::to_string(first) + " at byte 0";
            return result;
        }
        dlg.extended = true;
        dlg.helpId = in.Read<DWORD>("the dialog header");
        dlg.exStyle = in.Read<DWORD>("the dialog header");
        dlg.style = in.Read<DWORD>("the dialog header");
        itemCount = in.Read<WORD>("the dialog header");
    } else {
        dlg.style = static_cast<DWORD>(first) | (static_cast<DWORD>(second) << 16);
        dlg.exStyle = in.Read<DWORD>("the dialog header");
        itemCount = in.Read<WORD>("the dialog header");
    }
    ReadHeaderTail(in, dlg, itemCount);

    for (WORD i = 0; i < itemCount && !in.Failed(); ++i) {
        DialogItemTemplate item;
        ReadItem(in, dlg.extended, item);
        if (in.Failed()) {
            result.error = "control " + std::to_string(i + 1) + " of " + std::to_string(itemCount) + ": " + in.Error();
            return result;
        }
        dlg.items.push_back(std::move(item));
    }
    if (in.Failed()) {
        result.error = in.Error();
        return result;
    }
    dlg.bytesUsed = in.Offset();
    result.value = std::move(dlg);
    return result;
}

}  // namespace winapi
