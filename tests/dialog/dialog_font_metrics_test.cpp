// Dialogs take their size from their font's figures: the average width of its letters and
// its line height. A font file whose horizontal metrics or ascent and descent are garbage
// must not turn the program's main dialog into a window of thousands of pixels, nor a
// sliver. Each case damages a copy of the dialog font's own file, makes it the only font
// fontconfig knows, and builds the dialog in a child process of its own (fonts are
// resolved and kept once per process), which reports what it measured.
#include <windows.h>

#include <fontconfig/fontconfig.h>
#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

namespace {

// A font file's bytes with the tables of its first face found, to be damaged in place.
// Table checksums are left as they were: neither fontconfig nor FreeType checks them.
class FontFile {
public:
    explicit FontFile(std::vector<unsigned char> bytes) : m_bytes(std::move(bytes)) {
        std::size_t face = 0;
        if (Get32(0) == 0x74746366u) {  // "ttcf": a collection, whose first face is taken
            face = Get32(12);
        }
        const std::uint32_t version = Get32(face);
        if (version != 0x00010000u && version != 0x4F54544Fu && version != 0x74727565u) {
            return;
        }
        const std::size_t tables = Get16(face + 4);
        for (std::size_t i = 0; i < tables; ++i) {
            const std::size_t record = face + 12 + 16 * i;
            if (record + 16 > m_bytes.size()) {
                return;
            }
            const Table t{std::string(reinterpret_cast<const char*>(&m_bytes[record]), 4), Get32(record + 8),
                          Get32(record + 12)};
            if (t.offset > m_bytes.size() || t.length > m_bytes.size() - t.offset) {
                return;
            }
            m_tables.push_back(t);
        }
        m_ok = Find("hhea") && Find("hmtx") && Find("OS/2");
    }

    [[nodiscard]] bool Ok() const { return m_ok; }
    [[nodiscard]] const std::vector<unsigned char>& Bytes() const { return m_bytes; }

    // Reads or writes a big-endian 16-bit field at `at` within a table; false when the
    // field lies outside the table.
    bool Read16(const char* tag, std::size_t at, std::uint16_t* value) const {
        const Table* t = Find(tag);
        if (t == nullptr || at + 2 > t->length) {
            return false;
        }
        *value = Get16(t->offset + at);
        return true;
    }
    bool Write16(const char* tag, std::size_t at, std::uint16_t value) {
        const Table* t = Find(tag);
        if (t == nullptr || at + 2 > t->length) {
            return false;
        }
        m_bytes[t->offset + at] = static_cast<unsigned char>(value >> 8);
        m_bytes[t->offset + at + 1] = static_cast<unsigned char>(value);
        return true;
    }

    // Every advance width in hmtx (one per long metric that hhea counts).
    bool SetAdvances(std::uint16_t advance) {
        std::uint16_t metrics = 0;
        if (!Read16("hhea", 34, &metrics) || metrics == 0) {
            return false;
        }
        for (std::size_t i = 0; i < metrics; ++i) {
            if (!Write16("hmtx", 4 * i, advance)) {
                return false;
            }
        }
        return true;
    }
    // OS/2's usWinAscent and usWinDescent, the line that GDI takes.
    bool SetWinLine(std::uint16_t ascent, std::uint16_t descent) {
        return Write16("OS/2", 74, ascent) && Write16("OS/2", 76, descent);
    }
    // head's unitsPerEm: every figure and outline of the font is measured in these.
    bool SetUnitsPerEm(std::uint16_t units) { return Write16("head", 18, units); }
    // hhea's ascender and descender, the line a font without a sane OS/2 one has.
    bool SetHheaLine(std::int16_t ascender, std::int16_t descender) {
        return Write16("hhea", 4, static_cast<std::uint16_t>(ascender)) &&
               Write16("hhea", 6, static_cast<std::uint16_t>(descender));
    }

private:
    struct Table {
        std::string tag;
        std::uint32_t offset;
        std::uint32_t length;
    };
    [[nodiscard]] const Table* Find(const char* tag) const {
        for (const Table& t : m_tables) {
            if (t.tag == tag) {
                return &t;
            }
        }
        return nullptr;
    }
    [[nodiscard]] std::uint16_t Get16(std::size_t at) const {
        if (at + 2 > m_bytes.size()) {
            return 0;
        }
        return static_cast<std::uint16_t>(m_bytes[at] << 8 | m_bytes[at + 1]);
    }
    [[nodiscard]] std::uint32_t Get32(std::size_t at) const {
        if (at + 4 > m_bytes.size()) {
            return 0;
        }
        return static_cast<std::uint32_t>(m_bytes[at]) << 24 | static_cast<std::uint32_t>(m_bytes[at + 1]) << 16 |
               static_cast<std::uint32_t>(m_bytes[at + 2]) << 8 | m_bytes[at + 3];
    }

    std::vector<unsigned char> m_bytes;
    std::vector<Table> m_tables;
    bool m_ok = false;
};

// The file fontconfig gives for the dialog font's family, if it is a TrueType or
// OpenType one (collections included); empty otherwise.
std::string DialogFontFile() {
    std::string path;
    FcPattern* pattern = FcNameParse(reinterpret_cast<const FcChar8*>("WenQuanYi Micro Hei"));
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    if (FcPattern* match = FcFontMatch(nullptr, pattern, &result)) {
        FcChar8* file = nullptr;
        if (FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch && file != nullptr) {
            path = reinterpret_cast<const char*>(file);
        }
        FcPatternDestroy(match);
    }
    FcPatternDestroy(pattern);
    const auto dot = path.rfind('.');
    const std::string ext = dot == std::string::npos ? "" : path.substr(dot);
    return ext == ".ttf" || ext == ".ttc" || ext == ".otf" ? path : std::string();
}

// What the child measured: the main dialog's window, its font's figures, and a font
// asked for by cell height (the other way a LOGFONT gives a size).
struct Measured {
    LONG dialogWidth = 0;
    LONG dialogHeight = 0;
    LONG emPixels = 0;
    LONG lineHeight = 0;
    LONG averageWidth = 0;
    LONG lettersWidth = 0;
    LONG cellHeight = 0;
    LONG cellLettersWidth = 0;
    long grownKb = 0;  // how far the child's peak resident memory rose while it measured
};

constexpr LONG kCell = 16;

std::string Describe(const Measured& m) {
    return "dialog " + std::to_string(m.dialogWidth) + "x" + std::to_string(m.dialogHeight) + ", em " +
           std::to_string(m.emPixels) + ", line " + std::to_string(m.lineHeight) + ", average " +
           std::to_string(m.averageWidth) + ", letters " + std::to_string(m.lettersWidth) + "; cell " +
           std::to_string(kCell) + ": line " + std::to_string(m.cellHeight) + ", letters " +
           std::to_string(m.cellLettersWidth) + "; grown by " + std::to_string(m.grownKb) + " kB";
}

// The process's peak resident memory; a child starts with what it had when it forked.
long PeakKb() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

Measured MeasureWithOnlyFont(const std::string& file) {
    const long startKb = PeakKb();
    Measured m;
    FcConfig* config = FcConfigCreate();
    if (config == nullptr || !FcConfigSetCurrent(config) ||
        !FcConfigAppFontAddFile(config, reinterpret_cast<const FcChar8*>(file.c_str()))) {
        return m;
    }
    const DLGPROC proc = [](HWND, UINT message, WPARAM, LPARAM) -> INT_PTR { return message == WM_INITDIALOG; };
    HWND dialog = CreateDialogParamW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(102), nullptr, proc, 0);
    if (dialog == nullptr) {
        return m;
    }
    RECT r{};
    GetWindowRect(dialog, &r);
    m.dialogWidth = r.right - r.left;
    m.dialogHeight = r.bottom - r.top;
    static const WCHAR kLetters[] = u"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
    HDC dc = GetDC(dialog);
    auto measure = [&](HFONT font, LONG* height, LONG* average, LONG* letters) {
        const HGDIOBJ old = SelectObject(dc, font);
        TEXTMETRICW tm{};
        SIZE extent{};
        GetTextMetricsW(dc, &tm);
        GetTextExtentPoint32W(dc, kLetters, 52, &extent);
        SelectObject(dc, old);
        *height = tm.tmHeight;
        if (average != nullptr) {
            *average = tm.tmAveCharWidth;
        }
        *letters = extent.cx;
    };
    auto* dialogFont = reinterpret_cast<HFONT>(SendMessageW(dialog, WM_GETFONT, 0, 0));
    LOGFONTW lf{};
    GetObjectW(dialogFont, sizeof lf, &lf);
    m.emPixels = -lf.lfHeight;
    measure(dialogFont, &m.lineHeight, &m.averageWidth, &m.lettersWidth);
    lf.lfHeight = kCell;
    HFONT cell = CreateFontIndirectW(&lf);
    measure(cell, &m.cellHeight, nullptr, &m.cellLettersWidth);
    DeleteObject(cell);
    ReleaseDC(dialog, dc);
    DestroyWindow(dialog);
    m.grownKb = PeakKb() - startKb;
    return m;
}

// Runs MeasureWithOnlyFont in a child process, so that every case starts with no font
// resolved; false when the child failed.
bool MeasureInChild(const std::string& file, Measured* out) {
    int pipes[2];
    if (pipe(pipes) != 0) {
        return false;
    }
    const pid_t child = fork();
    if (child < 0) {
        close(pipes[0]);
        close(pipes[1]);
        return false;
    }
    if (child == 0) {
        close(pipes[0]);
        const Measured m = MeasureWithOnlyFont(file);
        const bool written = write(pipes[1], &m, sizeof m) == static_cast<ssize_t>(sizeof m);
        _exit(written ? 0 : 1);
    }
    close(pipes[1]);
    const bool read = ::read(pipes[0], out, sizeof *out) == static_cast<ssize_t>(sizeof *out);
    close(pipes[0]);
    int status = 0;
    waitpid(child, &status, 0);
    return read && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

class TempDir {
public:
    TempDir() {
        char name[] = "/tmp/mirel-font-XXXXXX";
        if (mkdtemp(name) != nullptr) {
            m_path = name;
        }
    }
    ~TempDir() {
        std::error_code ignored;
        if (!m_path.empty()) {
            std::filesystem::remove_all(m_path, ignored);
        }
    }
    [[nodiscard]] const std::string& Path() const { return m_path; }

private:
    std::string m_path;
};

TEST(DialogFontMetrics, GarbageInTheFontFileKeepsTheDialogsSizeSane) {
    const std::string original = DialogFontFile();
    if (original.empty()) {
        GTEST_SKIP() << "no TrueType file for WenQuanYi Micro Hei (fonts-wqy-microhei) to damage";
    }
    std::ifstream in(original, std::ios::binary);
    const FontFile intact(std::vector<unsigned char>(std::istreambuf_iterator<char>(in), {}));
    ASSERT_TRUE(intact.Ok()) << original << " has no hhea, hmtx or OS/2 table";
    TempDir dir;
    ASSERT_FALSE(dir.Path().empty());
    const std::string ext = original.substr(original.rfind('.'));

    struct Case {
        const char* damage;
        std::function<bool(FontFile&)> apply;
    };
    const Case cases[] = {
        {"none", [](FontFile&) { return true; }},
        {"every advance 65535 units", [](FontFile& f) { return f.SetAdvances(0xFFFF); }},
        {"every advance zero", [](FontFile& f) { return f.SetAdvances(0); }},
        {"Windows ascent and descent of 65535 units", [](FontFile& f) { return f.SetWinLine(0xFFFF, 0xFFFF); }},
        {"a line of one unit in OS/2 and hhea", [](FontFile& f) { return f.SetWinLine(1, 0) && f.SetHheaLine(1, 0); }},
        {"every line figure garbage",
         [](FontFile& f) { return f.SetWinLine(0xFFFF, 0xFFFF) && f.SetHheaLine(-32768, 32767); }},
        {"advances and lines garbage",
         [](FontFile& f) { return f.SetAdvances(0xFFFF) && f.SetWinLine(0xFFFF, 0) && f.SetHheaLine(32767, -32768); }},
        // The smallest em FreeType takes: every outline becomes a hundred ems tall.
        {"units per em of 16", [](FontFile& f) { return f.SetUnitsPerEm(16); }},
    };
    Measured normal;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.damage);
        FontFile damaged = intact;
        ASSERT_TRUE(c.apply(damaged));
        const std::string file = dir.Path() + "/damaged" + ext;
        std::ofstream(file, std::ios::binary | std::ios::trunc)
            .write(reinterpret_cast<const char*>(damaged.Bytes().data()),
                   static_cast<std::streamsize>(damaged.Bytes().size()));
        Measured m;
        ASSERT_TRUE(MeasureInChild(file, &m));
        SCOPED_TRACE(Describe(m));
        ASSERT_GT(m.dialogWidth, 0);
        if (&c == &cases[0]) {
            normal = m;
            continue;
        }
        // Within a factor of two of the dialog the intact font makes.
        EXPECT_GE(m.dialogWidth, normal.dialogWidth / 2);
        EXPECT_LE(m.dialogWidth, normal.dialogWidth * 2);
        EXPECT_GE(m.dialogHeight, normal.dialogHeight / 2);
        EXPECT_LE(m.dialogHeight, normal.dialogHeight * 2);
        // The dialog font's figures stay within a sane part of its em, and so do those of
        // a font asked for by its cell height, whose em is worked out from the line.
        const LONG em = m.emPixels;
        EXPECT_EQ(em, normal.emPixels);
        EXPECT_GE(m.lineHeight, em / 2);
        EXPECT_LE(m.lineHeight, 3 * em);
        EXPECT_GE(m.averageWidth, 1);
        EXPECT_LE(m.averageWidth, em);
        EXPECT_GE(m.lettersWidth, 52 * em / 4);
        EXPECT_LE(m.lettersWidth, 52 * em);
        EXPECT_GE(m.cellHeight, kCell / 2);
        EXPECT_LE(m.cellHeight, 2 * kCell);
        EXPECT_LE(m.cellLettersWidth, 52 * 2 * kCell);
        // Nor do its glyphs take more than a few megabytes beyond the intact font's.
        EXPECT_LE(m.grownKb, normal.grownKb + 16 * 1024);
    }
}

}  // namespace
