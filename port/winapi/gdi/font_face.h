// FontInstance: one LOGFONTW resolved to real fonts through fontconfig and FreeType, at
// one pixel size, with its text metrics and a glyph cache.
//
// The first font fontconfig picks sets the metrics; characters it lacks come from the
// next font in fontconfig's fallback order that has them, so that Chinese and Latin
// text both render whatever face was asked for.
#pragma once

#include <windows.h>

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

// FreeType's face record, named here without its headers.
struct FT_FaceRec_;

namespace winapi {

struct GlyphImage {
    int left = 0;  // from the pen position to the first column
    int top = 0;   // from the baseline up to the first row
    int width = 0;
    int height = 0;
    int advance = 0;                     // whole pixels, as GDI advances
    std::vector<std::uint8_t> coverage;  // width * height, 0..255
};

class FontInstance {
public:
    // Cached: equal requests share one instance. Never returns null; with no usable
    // font at all the instance has metrics and empty glyphs.
    [[nodiscard]] static std::shared_ptr<FontInstance> For(const LOGFONTW& logFont);

    ~FontInstance();
    FontInstance(const FontInstance&) = delete;
    FontInstance& operator=(const FontInstance&) = delete;

    [[nodiscard]] const TEXTMETRICW& Metrics() const noexcept { return m_metrics; }
    [[nodiscard]] const GlyphImage& Glyph(char32_t codepoint);
    [[nodiscard]] int Advance(char32_t codepoint) { return Glyph(codepoint).advance; }
    // The family of the font that sets the metrics, for GetTextFaceW.
    [[nodiscard]] const std::u16string& FaceName() const noexcept { return m_faceName; }
    [[nodiscard]] bool Underline() const noexcept { return m_underline; }
    [[nodiscard]] bool StrikeOut() const noexcept { return m_strikeOut; }
    // Underline offset below the baseline and its thickness, in pixels.
    [[nodiscard]] int UnderlineOffset() const noexcept { return m_underlineOffset; }
    [[nodiscard]] int LineThickness() const noexcept { return m_lineThickness; }

    struct Impl;

private:
    FontInstance();
    // Sizes the primary face (null: none could be loaded) for the request and fills the
    // metrics, the face name and the underline's place from it.
    void SetMetrics(FT_FaceRec_* primary, LONG height, LONG weight, const LOGFONTW& lf);
    std::unique_ptr<Impl> m_impl;
    TEXTMETRICW m_metrics{};
    std::u16string m_faceName;
    bool m_underline = false;
    bool m_strikeOut = false;
    int m_underlineOffset = 1;
    int m_lineThickness = 1;
    std::unordered_map<char32_t, GlyphImage> m_glyphs;
};

// Decodes one code point from UTF-16 at text[*i] (advancing *i); lone surrogates
// give U+FFFD.
[[nodiscard]] char32_t NextCodepoint(const WCHAR* text, int length, int* i) noexcept;

}  // namespace winapi
