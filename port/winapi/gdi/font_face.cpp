// Font resolution (fontconfig), loading and rasterising (FreeType).
#include "gdi/font_face.h"
#include "neutral/utf.h"

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_ADVANCES_H
#include FT_OUTLINE_H
#include FT_SYNTHESIS_H
#include FT_TRUETYPE_TABLES_H

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <map>
#include <utility>

namespace winapi {

namespace {

FT_Library Library() {
    static FT_Library library = [] {
        FT_Library lib = nullptr;
        if (FT_Init_FreeType(&lib) != 0) {
            lib = nullptr;
        }
        return lib;
    }();
    return library;
}

bool FontconfigReady() {
    static const bool ready = FcInit() == FcTrue;
    return ready;
}

std::u16string Lower(std::u16string s) {
    for (auto& c : s) {
        if (c >= u'A' && c <= u'Z') {
            c = static_cast<char16_t>(c - u'A' + u'a');
        }
    }
    return s;
}

// Windows face names that programs ask for, mapped to families a Linux desktop has.
// The dialog fonts go to a sans that covers Chinese as well as Latin.
std::vector<std::string> FamiliesFor(const std::u16string& requested) {
    static const std::map<std::u16string, std::vector<std::string>> aliases = {
        {u"", {"WenQuanYi Micro Hei", "sans-serif"}},
        {u"ms shell dlg", {"WenQuanYi Micro Hei", "sans-serif"}},
        {u"ms shell dlg 2", {"WenQuanYi Micro Hei", "sans-serif"}},
        {u"system", {"WenQuanYi Micro Hei", "sans-serif"}},
        {u"ms sans serif", {"WenQuanYi Micro Hei", "sans-serif"}},
        {u"microsoft sans serif", {"WenQuanYi Micro Hei", "sans-serif"}},
        {u"tahoma", {"WenQuanYi Micro Hei", "sans-serif"}},
        {u"segoe ui", {"WenQuanYi Micro Hei", "sans-serif"}},
        {u"simsun", {"WenQuanYi Micro Hei", "sans-serif"}},
        {u"\u5b8b\u4f53", {"WenQuanYi Micro Hei", "sans-serif"}},
        {u"microsoft yahei", {"WenQuanYi Micro Hei", "sans-serif"}},
        {u"\u5fae\u8f6f\u96c5\u9ed1", {"WenQuanYi Micro Hei", "sans-serif"}},
        {u"courier", {"monospace"}},
        {u"courier new", {"monospace"}},
        {u"fixedsys", {"monospace"}},
        {u"terminal", {"monospace"}},
    };
    auto it = aliases.find(Lower(requested));
    if (it != aliases.end()) {
        return it->second;
    }
    return {neutral::ToUtf8(requested), "sans-serif"};
}

// What a font file says about its size is believed only within these ranges, in ems.
// Fonts made for text keep well inside them: a line of one to one and a half ems (a
// little more for scripts with tall marks), Latin letters of about half an em on
// average, no glyph wider than the three-em dash. A value outside is a broken or hostile
// file, and since dialogs take their size from these figures, believing it would make a
// window of acres; figures made from the em size are the better guess then.
constexpr double kMinLineEms = 0.6;
constexpr double kMaxLineEms = 3.0;
constexpr double kMinAverageEms = 0.2;
constexpr double kMaxAverageEms = 1.2;
constexpr double kMaxAdvanceEms = 3.0;
// An outline whose box is larger than this in either direction is not drawn: a file can
// make one of thousands of ems (outline units of a tiny em), which would be rendered
// into a bitmap of a gigabyte.
constexpr double kMaxInkEms = 4.0;

// Whether the face's advances for the Latin letters it has average a sane part of its
// em. The advances are read unscaled from the file, so the judgement does not depend on
// the size or on hinting. A face without Latin letters has nothing to judge here.
bool LatinAdvancesSane(FT_Face face) {
    if (face->units_per_EM == 0) {
        return true;
    }
    double sum = 0;
    int letters = 0;
    for (const auto& [first, last] : {std::pair{U'a', U'z'}, std::pair{U'A', U'Z'}}) {
        for (char32_t c = first; c <= last; ++c) {
            const FT_UInt index = FT_Get_Char_Index(face, c);
            FT_Fixed advance = 0;
            if (index == 0 || FT_Get_Advance(face, index, FT_LOAD_NO_SCALE, &advance) != 0) {
                continue;
            }
            sum += static_cast<double>(advance);
            ++letters;
        }
    }
    if (letters == 0) {
        return true;
    }
    const double average = sum / letters / face->units_per_EM;
    return average >= kMinAverageEms && average <= kMaxAverageEms;
}

// Ascent and descent in ems, from the first of the font's own figures that makes a sane
// line: the OS/2 table's Windows metrics (what GDI uses), then the horizontal header's.
struct LineEms {
    double ascent = 0.8;
    double descent = 0.2;
};

LineEms LineOf(FT_Face face, double upem) {
    auto sane = [](double ascent, double descent) {
        return ascent > 0 && descent >= 0 && ascent + descent >= kMinLineEms && ascent + descent <= kMaxLineEms;
    };
    const auto* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
    if (os2 != nullptr && sane(os2->usWinAscent / upem, os2->usWinDescent / upem)) {
        return {os2->usWinAscent / upem, os2->usWinDescent / upem};
    }
    if (sane(face->ascender / upem, -face->descender / upem)) {
        return {face->ascender / upem, -face->descender / upem};
    }
    return {};
}

// Whether fontconfig says a font covers Simplified Chinese, the language of every text
// the program shows.
bool CoversChinese(FcPattern* font) {
    FcLangSet* langs = nullptr;
    return FcPatternGetLangSet(font, FC_LANG, 0, &langs) == FcResultMatch && langs &&
           FcLangSetHasLang(langs, reinterpret_cast<const FcChar8*>("zh-cn")) == FcLangEqual;
}

// Without a font for Chinese the program still runs, but its text comes out as empty
// boxes or nothing; the user is told once why, and what to install, rather than once
// per font the dialogs create.
void SayOnceNoChineseFont(const std::u16string& requested, const std::vector<std::string>& families) {
    static bool said = false;
    if (said) {
        return;
    }
    said = true;
    std::string tried;
    for (const std::string& family : families) {
        if (!tried.empty()) {
            tried += ", ";
        }
        tried += family;
    }
    std::fprintf(stderr,
                 "mirel: no font for Chinese text: fontconfig found none for the face \"%s\" (asked for %s); "
                 "install one, e.g. the Debian package fonts-wqy-microhei or fonts-noto-cjk\n",
                 neutral::ToUtf8(requested).c_str(), tried.c_str());
}

}  // namespace

struct FontInstance::Impl {
    struct Face {
        std::string file;
        int index = 0;
        FcCharSet* charset = nullptr;
        FT_Face face = nullptr;
        bool tried = false;
        bool synthBold = false;
        bool synthItalic = false;
        bool advancesSane = true;  // see LatinAdvancesSane
    };
    std::vector<Face> faces;
    FT_F26Dot6 em26 = 12 * 64;

    ~Impl() {
        for (Face& f : faces) {
            if (f.face) {
                FT_Done_Face(f.face);
            }
            if (f.charset) {
                FcCharSetDestroy(f.charset);
            }
        }
    }

    FT_Face Load(Face& f) {
        if (f.tried) {
            return f.face;
        }
        f.tried = true;
        if (!Library() || FT_New_Face(Library(), f.file.c_str(), f.index, &f.face) != 0) {
            f.face = nullptr;
            return nullptr;
        }
        if (FT_Set_Char_Size(f.face, 0, em26, 72, 72) != 0) {
            FT_Done_Face(f.face);
            f.face = nullptr;
            return nullptr;
        }
        f.advancesSane = LatinAdvancesSane(f.face);
        return f.face;
    }

    // Fills `faces` with fontconfig's choice for the families, best first; returns
    // whether any of them covers Chinese.
    bool Match(const std::vector<std::string>& families, LONG weight, bool italic);
    // Loads the best face that FreeType can open, dropping those it cannot; null when
    // none is left.
    FT_Face LoadPrimary();
    // The first face that has a glyph for `codepoint`, with the glyph's index; else the
    // primary face, whose glyph 0 is its box for a missing character; null when no face
    // could be loaded.
    Face* FaceFor(char32_t codepoint, FT_UInt* index);

    // The em in whole pixels, at least one.
    [[nodiscard]] int EmPixels() const noexcept { return std::max(1, static_cast<int>((em26 + 32) >> 6)); }
};

FontInstance::FontInstance() : m_impl(std::make_unique<Impl>()) {}
FontInstance::~FontInstance() = default;

namespace {

// Equal requests share one instance: the face (case-blind), the height, the weight and
// the three style flags name it.
std::u16string FontCacheKey(const std::u16string& face, LONG height, LONG weight, const LOGFONTW& lf) {
    std::u16string key = Lower(face);
    key += u'|';
    for (LONG v : {height, weight, static_cast<LONG>(lf.lfItalic != 0), static_cast<LONG>(lf.lfUnderline != 0),
                   static_cast<LONG>(lf.lfStrikeOut != 0)}) {
        for (char c : std::to_string(v)) {
            key += static_cast<char16_t>(c);
        }
        key += u'|';
    }
    return key;
}

}  // namespace

bool FontInstance::Impl::Match(const std::vector<std::string>& families, LONG weight, bool italic) {
    bool chinese = false;
    if (!FontconfigReady()) {
        return false;
    }
    FcPattern* pattern = FcPatternCreate();
    for (const std::string& family : families) {
        FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
    }
    FcPatternAddInteger(pattern, FC_WEIGHT, FcWeightFromOpenType(static_cast<int>(weight)));
    FcPatternAddInteger(pattern, FC_SLANT, italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
    FcPatternAddString(pattern, FC_LANG, reinterpret_cast<const FcChar8*>("zh-cn"));
    FcPatternAddBool(pattern, FC_SCALABLE, FcTrue);
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcFontSet* set = FcFontSort(nullptr, pattern, FcTrue, nullptr, &result);
    if (set) {
        constexpr int kMaxFaces = 24;
        for (int i = 0; i < set->nfont && static_cast<int>(faces.size()) < kMaxFaces; ++i) {
            FcPattern* font = set->fonts[i];
            FcChar8* file = nullptr;
            if (FcPatternGetString(font, FC_FILE, 0, &file) != FcResultMatch || !file) {
                continue;
            }
            Face f;
            f.file = reinterpret_cast<const char*>(file);
            FcPatternGetInteger(font, FC_INDEX, 0, &f.index);
            FcCharSet* cs = nullptr;
            if (FcPatternGetCharSet(font, FC_CHARSET, 0, &cs) == FcResultMatch && cs) {
                f.charset = FcCharSetCopy(cs);
            }
            int fontWeight = FC_WEIGHT_REGULAR, slant = FC_SLANT_ROMAN;
            FcPatternGetInteger(font, FC_WEIGHT, 0, &fontWeight);
            FcPatternGetInteger(font, FC_SLANT, 0, &slant);
            f.synthBold = weight >= FW_SEMIBOLD && fontWeight < FC_WEIGHT_DEMIBOLD;
            f.synthItalic = italic && slant == FC_SLANT_ROMAN;
            faces.push_back(std::move(f));
            chinese = chinese || CoversChinese(font);
        }
        FcFontSetDestroy(set);
    }
    FcPatternDestroy(pattern);
    return chinese;
}

FT_Face FontInstance::Impl::LoadPrimary() {
    while (!faces.empty()) {
        em26 = 64 * 16;  // provisional, for loading
        if (FT_Face primary = Load(faces.front())) {
            return primary;
        }
        if (faces.front().charset) {
            FcCharSetDestroy(faces.front().charset);
        }
        faces.erase(faces.begin());
    }
    return nullptr;
}

void FontInstance::SetMetrics(FT_Face primary, LONG height, LONG weight, const LOGFONTW& lf) {
    Impl& impl = *m_impl;
    double winAscent = 0.8, winDescent = 0.2, avgWidth = 0.5;  // in ems
    double upem = 1000.0;
    if (primary) {
        upem = primary->units_per_EM ? primary->units_per_EM : 1000.0;
        const LineEms line = LineOf(primary, upem);
        winAscent = line.ascent;
        winDescent = line.descent;
        const auto* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(primary, FT_SFNT_OS2));
        if (os2 && os2->xAvgCharWidth / upem >= kMinAverageEms && os2->xAvgCharWidth / upem <= kMaxAverageEms) {
            avgWidth = os2->xAvgCharWidth / upem;
        }
    }
    // The pixel size: a negative height is the em size, a positive one the cell height
    // (ascent plus descent), zero the system font's 16-pixel cell.
    double em = 0;
    if (height < 0) {
        em = -height;
    } else {
        em = (height == 0 ? 16.0 : height) / (winAscent + winDescent);
    }
    impl.em26 = std::max<FT_F26Dot6>(64, static_cast<FT_F26Dot6>(std::lround(em * 64)));
    if (primary) {
        FT_Set_Char_Size(primary, 0, impl.em26, 72, 72);
    }

    TEXTMETRICW& tm = m_metrics;
    tm.tmAscent = static_cast<LONG>(std::lround(winAscent * em));
    tm.tmDescent = static_cast<LONG>(std::lround(winDescent * em));
    tm.tmHeight = tm.tmAscent + tm.tmDescent;
    tm.tmInternalLeading = std::max<LONG>(0, tm.tmHeight - static_cast<LONG>(std::lround(em)));
    tm.tmExternalLeading = 0;
    tm.tmWeight = weight;
    tm.tmItalic = lf.lfItalic ? 1 : 0;
    tm.tmUnderlined = lf.lfUnderline ? 1 : 0;
    tm.tmStruckOut = lf.lfStrikeOut ? 1 : 0;
    tm.tmCharSet = lf.lfCharSet;
    tm.tmFirstChar = 0x20;
    tm.tmLastChar = 0xFFFC;
    tm.tmDefaultChar = 0x1F;
    tm.tmBreakChar = 0x20;
    tm.tmDigitizedAspectX = 96;
    tm.tmDigitizedAspectY = 96;
    // TMPF_FIXED_PITCH set means variable pitch, by GDI's famous inversion.
    tm.tmPitchAndFamily = TMPF_FIXED_PITCH | TMPF_VECTOR | TMPF_TRUETYPE | FF_SWISS;
    if (primary) {
        m_faceName = u"";
        if (primary->family_name) {
            for (const char* p = primary->family_name; *p; ++p) {
                m_faceName += static_cast<char16_t>(*p);
            }
        }
        // The underline stays within the line below the baseline, however the file places it.
        const LONG below = std::max<LONG>(1, tm.tmDescent);
        m_underlineOffset =
            static_cast<int>(std::clamp<LONG>(std::lround(-primary->underline_position * em / upem), 1, below));
        m_lineThickness =
            static_cast<int>(std::clamp<LONG>(std::lround(primary->underline_thickness * em / upem), 1, below));
    }
    // The average width of Latin letters, the figure dialog units and tab stops are
    // built on; a CJK font's own xAvgCharWidth counts its full-width ideographs.
    int letters = 0, sum = 0;
    for (char32_t c = U'a'; c <= U'z'; ++c) {
        sum += Advance(c), ++letters;
    }
    for (char32_t c = U'A'; c <= U'Z'; ++c) {
        sum += Advance(c), ++letters;
    }
    tm.tmAveCharWidth = sum > 0 ? (sum + letters / 2) / letters : std::max(1, static_cast<int>(avgWidth * em));
    tm.tmAveCharWidth = std::clamp<LONG>(tm.tmAveCharWidth, 1, impl.EmPixels());
    int maxWidth = 0;
    for (char32_t c : {U'W', U'M', U'\u4e2d'}) {
        maxWidth = std::max(maxWidth, Advance(c));
    }
    tm.tmMaxCharWidth = std::max<LONG>(maxWidth, tm.tmAveCharWidth);
}

std::shared_ptr<FontInstance> FontInstance::For(const LOGFONTW& lf) {
    std::u16string face;
    for (int i = 0; i < LF_FACESIZE && lf.lfFaceName[i]; ++i) {
        face += lf.lfFaceName[i];
    }
    const LONG weight = lf.lfWeight == 0 ? FW_NORMAL : std::clamp<LONG>(lf.lfWeight, 1, 1000);
    // A request far beyond any screen size is limited, so a bad LOGFONT cannot make
    // FreeType rasterise acres of pixels.
    const LONG height = std::clamp<LONG>(lf.lfHeight, -2000, 2000);
    std::u16string key = FontCacheKey(face, height, weight, lf);
    static std::map<std::u16string, std::shared_ptr<FontInstance>> cache;
    auto found = cache.find(key);
    if (found != cache.end()) {
        return found->second;
    }

    std::shared_ptr<FontInstance> inst(new FontInstance());
    inst->m_underline = lf.lfUnderline != 0;
    inst->m_strikeOut = lf.lfStrikeOut != 0;
    const std::vector<std::string> families = FamiliesFor(face);
    if (!inst->m_impl->Match(families, weight, lf.lfItalic != 0)) {
        SayOnceNoChineseFont(face, families);
    }
    inst->SetMetrics(inst->m_impl->LoadPrimary(), height, weight, lf);
    cache.emplace(std::move(key), inst);
    return inst;
}

namespace {

// The glyph's coverage, one byte a pixel, from FreeType's bitmap of it.
void CopyCoverage(const FT_GlyphSlot slot, GlyphImage& g) {
    const FT_Bitmap& bm = slot->bitmap;
    g.left = slot->bitmap_left;
    g.top = slot->bitmap_top;
    g.width = static_cast<int>(bm.width);
    g.height = static_cast<int>(bm.rows);
    g.coverage.resize(static_cast<std::size_t>(g.width) * static_cast<std::size_t>(g.height));
    for (int y = 0; y < g.height; ++y) {
        const unsigned char* row = bm.buffer + static_cast<std::ptrdiff_t>(y) * bm.pitch;
        for (int x = 0; x < g.width; ++x) {
            std::uint8_t v = 0;
            if (bm.pixel_mode == FT_PIXEL_MODE_MONO) {
                v = (row[x / 8] & (0x80 >> (x % 8))) ? 255 : 0;
            } else if (bm.pixel_mode == FT_PIXEL_MODE_GRAY) {
                v = bm.num_grays == 256 ? row[x] : static_cast<std::uint8_t>(row[x] * 255 / (bm.num_grays - 1));
            }
            g.coverage[static_cast<std::size_t>(y) * g.width + x] = v;
        }
    }
}

// Loads glyph `index` of `chosen`, with the face's synthetic slant and weight, renders
// it into `g` and sets its advance. A glyph FreeType cannot load leaves `g` empty; one
// whose outline is far larger than the em is not rendered, so that a hostile font
// cannot make it rasterise acres of pixels.
void RenderGlyph(const FontInstance::Impl::Face& chosen, FT_UInt index, int em, GlyphImage& g) {
    FT_Face face = chosen.face;
    FT_Int32 flags = FT_LOAD_TARGET_LIGHT | FT_LOAD_NO_BITMAP;
    FT_Error error = FT_Load_Glyph(face, index, flags);
    if (error) {
        error = FT_Load_Glyph(face, index, FT_LOAD_DEFAULT);
    }
    if (error) {
        return;
    }
    FT_GlyphSlot slot = face->glyph;
    if (chosen.synthItalic && slot->format == FT_GLYPH_FORMAT_OUTLINE) {
        FT_GlyphSlot_Oblique(slot);
    }
    if (chosen.synthBold) {
        FT_GlyphSlot_Embolden(slot);
    }
    if (slot->format == FT_GLYPH_FORMAT_OUTLINE) {
        FT_BBox box{};
        FT_Outline_Get_CBox(&slot->outline, &box);
        const double limit = kMaxInkEms * em * 64;
        const auto width = static_cast<double>(box.xMax - box.xMin);
        const auto height = static_cast<double>(box.yMax - box.yMin);
        if (width > limit || height > limit) {
            error = FT_Err_Invalid_Outline;
        }
    }
    if (!error && slot->format != FT_GLYPH_FORMAT_BITMAP) {
        error = FT_Render_Glyph(slot, FT_RENDER_MODE_NORMAL);
    }
    const FT_Pos advance = (slot->advance.x + 32) >> 6;
    if (!error) {
        CopyCoverage(slot, g);
    }
    // A face whose advances are garbage, or one advance past any glyph's, gives way to
    // the glyph's own ink, within half an em to an em.
    if (chosen.advancesSane && advance >= 0 && advance <= kMaxAdvanceEms * em) {
        g.advance = static_cast<int>(advance);
    } else {
        const long long ink = static_cast<long long>(g.left) + g.width;
        g.advance = static_cast<int>(std::clamp<long long>(ink, (em + 1) / 2, em));
    }
}

}  // namespace

FontInstance::Impl::Face* FontInstance::Impl::FaceFor(char32_t codepoint, FT_UInt* index) {
    *index = 0;
    for (Face& f : faces) {
        if (f.charset && !FcCharSetHasChar(f.charset, codepoint)) {
            continue;
        }
        FT_Face face = Load(f);
        if (!face) {
            continue;
        }
        *index = FT_Get_Char_Index(face, codepoint);
        if (*index) {
            return &f;
        }
    }
    if (!faces.empty() && faces.front().face) {
        return &faces.front();
    }
    return nullptr;
}

const GlyphImage& FontInstance::Glyph(char32_t codepoint) {
    auto it = m_glyphs.find(codepoint);
    if (it != m_glyphs.end()) {
        return it->second;
    }
    GlyphImage g;
    // Control characters are not drawn: the callers lay out tabs and line breaks.
    if (codepoint >= 0x20 && codepoint != 0x7F) {
        FT_UInt index = 0;
        if (const Impl::Face* chosen = m_impl->FaceFor(codepoint, &index)) {
            RenderGlyph(*chosen, index, m_impl->EmPixels(), g);
        }
    }
    return m_glyphs.emplace(codepoint, std::move(g)).first->second;
}

char32_t NextCodepoint(const WCHAR* text, int length, int* i) noexcept {
    const auto c = static_cast<char32_t>(static_cast<std::uint16_t>(text[*i]));
    ++*i;
    if (c >= 0xD800 && c <= 0xDBFF) {
        if (*i < length) {
            const auto d = static_cast<char32_t>(static_cast<std::uint16_t>(text[*i]));
            if (d >= 0xDC00 && d <= 0xDFFF) {
                ++*i;
                return 0x10000 + ((c - 0xD800) << 10) + (d - 0xDC00);
            }
        }
        return 0xFFFD;
    }
    if (c >= 0xDC00 && c <= 0xDFFF) {
        return 0xFFFD;
    }
    return c;
}

}  // namespace winapi
