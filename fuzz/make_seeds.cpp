// Writes the fuzz targets' seed corpora from the compiled mirel.res, so that every
// target starts from the real data the program reads and follows it when the resource
// script changes. It walks the .res container on its own, with no code of the readers
// it feeds, and fails loudly on anything it does not expect rather than writing a
// corpus that is quietly empty.
//
//   make_seeds MIREL.RES OUT_DIR
//
// OUT_DIR/<target>/ gets one file per seed; the targets' own input forms are described
// in their sources (a leading byte chooses the mode where a target has several).
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using Blob = std::vector<std::uint8_t>;

struct Entry {
    bool typeIsOrdinal = false;
    unsigned type = 0;
    std::string name;  // the ordinal in decimal, or the name in ASCII
    Blob data;
};

unsigned Word(const Blob& b, std::size_t at) {
    if (at + 2 > b.size()) {
        throw std::runtime_error("data ends inside a WORD at " + std::to_string(at));
    }
    return b[at] | (b[at + 1] << 8);
}

std::uint32_t Dword(const Blob& b, std::size_t at) { return Word(b, at) | (std::uint32_t{Word(b, at + 2)} << 16); }

void PutWord(Blob& out, unsigned v) {
    out.push_back(static_cast<std::uint8_t>(v));
    out.push_back(static_cast<std::uint8_t>(v >> 8));
}

void PutDword(Blob& out, std::uint32_t v) {
    PutWord(out, v & 0xFFFF);
    PutWord(out, v >> 16);
}

// A name-or-ordinal field; returns the offset after it and, for names, its ASCII.
std::size_t SkipId(const Blob& b, std::size_t at, bool* ordinal, unsigned* number, std::string* text) {
    if (Word(b, at) == 0xFFFF) {
        if (ordinal) {
            *ordinal = true;
        }
        if (number) {
            *number = Word(b, at + 2);
        }
        return at + 4;
    }
    if (ordinal) {
        *ordinal = false;
    }
    while (unsigned c = Word(b, at)) {
        if (text) {
            text->push_back(c < 0x80 ? static_cast<char>(c) : '_');
        }
        at += 2;
    }
    return at + 2;
}

std::vector<Entry> ReadRes(const Blob& file) {
    std::vector<Entry> entries;
    std::size_t pos = 0;
    while (pos + 8 <= file.size()) {
        const std::uint32_t dataSize = Dword(file, pos);
        const std::uint32_t headerSize = Dword(file, pos + 4);
        if (headerSize < 32 || pos + headerSize + dataSize > file.size()) {
            throw std::runtime_error("bad .res entry at " + std::to_string(pos));
        }
        Entry e;
        unsigned nameNumber = 0;
        bool nameIsOrdinal = false;
        std::size_t at = SkipId(file, pos + 8, &e.typeIsOrdinal, &e.type, nullptr);
        SkipId(file, at, &nameIsOrdinal, &nameNumber, &e.name);
        if (nameIsOrdinal) {
            e.name = std::to_string(nameNumber);
        }
        e.data.assign(file.begin() + static_cast<std::ptrdiff_t>(pos + headerSize),
                      file.begin() + static_cast<std::ptrdiff_t>(pos + headerSize + dataSize));
        if (!(e.typeIsOrdinal && e.type == 0)) {
            entries.push_back(std::move(e));
        }
        pos = (pos + headerSize + dataSize + 3) & ~std::size_t{3};
    }
    return entries;
}

// The classic DLGTEMPLATE form of an extended template: the same dialog and items, so
// that the classic reader starts from real data too.
Blob ClassicFromExtended(const Blob& ex) {
    if (Word(ex, 0) != 1 || Word(ex, 2) != 0xFFFF) {
        throw std::runtime_error("dialog is not DIALOGEX");
    }
    Blob out;
    const std::uint32_t exStyle = Dword(ex, 8);
    const std::uint32_t style = Dword(ex, 12);
    const unsigned count = Word(ex, 16);
    PutDword(out, style);
    PutDword(out, exStyle);
    PutWord(out, count);
    std::size_t at = 18;
    // x, y, cx, cy; then menu, class and title as they stand.
    std::size_t end = SkipId(ex, SkipId(ex, at + 8, nullptr, nullptr, nullptr), nullptr, nullptr, nullptr);
    end = SkipId(ex, end, nullptr, nullptr, nullptr);  // the title is a plain string: same walk
    out.insert(out.end(), ex.begin() + static_cast<std::ptrdiff_t>(at), ex.begin() + static_cast<std::ptrdiff_t>(end));
    at = end;
    if (style & 0x40) {
        PutWord(out, Word(ex, at));  // point size; weight, italic and charset are dropped
        at += 6;
        const std::size_t faceEnd = SkipId(ex, at, nullptr, nullptr, nullptr);
        out.insert(out.end(), ex.begin() + static_cast<std::ptrdiff_t>(at),
                   ex.begin() + static_cast<std::ptrdiff_t>(faceEnd));
        at = faceEnd;
    }
    for (unsigned i = 0; i < count; ++i) {
        at = (at + 3) & ~std::size_t{3};
        while (out.size() % 4) {
            out.push_back(0);
        }
        PutDword(out, Dword(ex, at + 8));  // style
        PutDword(out, Dword(ex, at + 4));  // exStyle
        out.insert(out.end(), ex.begin() + static_cast<std::ptrdiff_t>(at + 12),
                   ex.begin() + static_cast<std::ptrdiff_t>(at + 20));
        PutWord(out, Dword(ex, at + 20) & 0xFFFF);  // the classic id is a WORD
        at += 24;
        std::size_t fieldsEnd = SkipId(ex, SkipId(ex, at, nullptr, nullptr, nullptr), nullptr, nullptr, nullptr);
        const unsigned extra = Word(ex, fieldsEnd);
        fieldsEnd += 2 + extra;
        out.insert(out.end(), ex.begin() + static_cast<std::ptrdiff_t>(at),
                   ex.begin() + static_cast<std::ptrdiff_t>(fieldsEnd));
        at = fieldsEnd;
    }
    return out;
}

void Write(const std::filesystem::path& dir, const std::string& name, const Blob& bytes, int mode = -1) {
    std::filesystem::create_directories(dir);
    std::ofstream out(dir / name, std::ios::binary | std::ios::trunc);
    if (mode >= 0) {
        out.put(static_cast<char>(mode));
    }
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (!out) {
        throw std::runtime_error("cannot write " + (dir / name).string());
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: make_seeds MIREL.RES OUT_DIR\n");
        return 2;
    }
    try {
        std::ifstream in(argv[1], std::ios::binary);
        if (!in) {
            throw std::runtime_error(std::string("cannot read ") + argv[1]);
        }
        const Blob file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        const std::filesystem::path out = argv[2];
        std::filesystem::remove_all(out);

        Write(out / "fuzz_res_file", "mirel.res", file);
        int dialogs = 0, icons = 0, groups = 0, versions = 0, inits = 0, links = 0;
        for (const Entry& e : ReadRes(file)) {
            if (!e.typeIsOrdinal) {
                continue;
            }
            switch (e.type) {
            case 5:  // RT_DIALOG
                Write(out / "fuzz_dialog_template", "dialogex_" + e.name, e.data);
                Write(out / "fuzz_dialog_template", "dialog_" + e.name, ClassicFromExtended(e.data));
                ++dialogs;
                break;
            case 3:  // RT_ICON: an image, as an icon (mode 0) and as a cursor's (mode 1)
                Write(out / "fuzz_icon", "icon_" + e.name, e.data, 0);
                if (e.name == "1") {
                    Blob cursor = {8, 0, 8, 0};  // a hot spot, then the same image
                    cursor.insert(cursor.end(), e.data.begin(), e.data.end());
                    Write(out / "fuzz_icon", "cursor_" + e.name, cursor, 1);
                }
                ++icons;
                break;
            case 14:  // RT_GROUP_ICON
                Write(out / "fuzz_icon", "group_" + e.name, e.data, 2);
                ++groups;
                break;
            case 16:  // RT_VERSION
                Write(out / "fuzz_version", "version_" + e.name, e.data);
                ++versions;
                break;
            case 240: {  // dialog-init data, and the link settings it carries
                Write(out / "fuzz_dlginit", "dlginit_" + e.name, e.data);
                ++inits;
                std::size_t at = 0;
                while (unsigned id = Word(e.data, at)) {
                    const unsigned message = Word(e.data, at + 2);
                    const std::uint32_t length = Dword(e.data, at + 4);
                    at += 8;
                    if (at + length > e.data.size()) {
                        throw std::runtime_error("bad dialog-init data");
                    }
                    if (message == 0x037C) {
                        const Blob text(e.data.begin() + static_cast<std::ptrdiff_t>(at),
                                        e.data.begin() + static_cast<std::ptrdiff_t>(at + length));
                        Write(out / "fuzz_mfclink_init", "link_" + std::to_string(id), text);
                        ++links;
                    }
                    at += length;
                }
                break;
            }
            default: break;
            }
        }
        if (!dialogs || !icons || !groups || !versions || !inits || !links) {
            throw std::runtime_error("mirel.res lacks a kind of resource the seeds are made from");
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "make_seeds: %s\n", e.what());
        return 1;
    }
    return 0;
}
