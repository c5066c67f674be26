// Fonts and text: metrics, extents, fallback to a CJK font, ExtTextOutW options and
// DrawTextW layout, all probed on pixels.
#include "canvas.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

// Every ink probe here counts a pixel as ink when it differs from this colour, so the checks rely
// on untouched canvas pixels reading back as exactly white.
constexpr COLORREF kWhite = RGB(255, 255, 255);

// A negative lfHeight asks for a character height in pixels with internal leading excluded, so a
// -12 request can give a tmHeight above 12. The memcpy copies the whole literal with its
// terminator (13 UTF-16 units, 26 bytes) into the 32-unit lfFaceName, and the rest of the LOGFONTW
// stays zeroed.
HFONT DialogFont(LONG height = -12) {
    LOGFONTW lf{};
    lf.lfHeight = height;
    lf.lfCharSet = DEFAULT_CHARSET;
    const char16_t name[] = u"MS Shell Dlg";
    std::memcpy(lf.lfFaceName, name, sizeof name);
    return CreateFontIndirectW(&lf);
}

// A canvas with the dialog font selected.
class TextCanvas : public Canvas {
public:
    // The object that was selected before is kept so the destructor can select it back before
    // deleting m_font, because a font should not be deleted while it is still selected into a DC.
    TextCanvas(int w, int h) : Canvas(w, h), m_font(DialogFont()) { m_old = SelectObject(dc(), m_font); }
    ~TextCanvas() {
        SelectObject(dc(), m_old);
        DeleteObject(m_font);
    }
    TEXTMETRICW Metrics() const {
        TEXTMETRICW tm{};
        GetTextMetricsW(dc(), &tm);
        return tm;
    }
    // Leftmost column with ink in rows [top, bottom), or -1.
    int FirstInkColumn(int top, int bottom) const {
        // Columns form the outer loop, so the first hit is the smallest x with ink anywhere in the
        // band. An empty band (top >= bottom) returns -1.
        for (int x = 0; x < width(); ++x) {
            for (int y = top; y < bottom; ++y) {
                if (At(x, y) != kWhite) {
                    return x;
                }
            }
        }
        return -1;
    }

private:
    HFONT m_font;
    HGDIOBJ m_old;
};

}  // namespace

TEST(GdiFont, MetricsAreConsistentAndFollowTheHeight) {
    TextCanvas c(10, 10);
    const TEXTMETRICW tm = c.Metrics();
    // The bounds are loose because the font mapper may choose another face, and internal leading
    // adds to the 12 pixels requested.
    EXPECT_EQ(tm.tmHeight, tm.tmAscent + tm.tmDescent);
    EXPECT_GE(tm.tmHeight, 12);
    EXPECT_LE(tm.tmHeight, 20);
    EXPECT_GT(tm.tmAveCharWidth, 3);
    EXPECT_LT(tm.tmAveCharWidth, 12);

    HFONT big = DialogFont(-24);
    HGDIOBJ old = SelectObject(c.dc(), big);
    TEXTMETRICW tm2{};
    GetTextMetricsW(c.dc(), &tm2);
    // Doubling the request should about double the height, with 2 pixels of slack for rounding.
    // For example, a tmHeight of 15 needs at least 28.
    EXPECT_GE(tm2.tmHeight, 2 * tm.tmHeight - 2);
    // The old font goes back in before big is deleted, so the TextCanvas destructor still finds
    // its own font selected.
    SelectObject(c.dc(), old);
    DeleteObject(big);
}

TEST(GdiFont, ExtentIsTheSumOfAdvances) {
    TextCanvas c(10, 10);
    SIZE abc{}, a{}, bc{};
    ASSERT_TRUE(GetTextExtentPoint32W(c.dc(), u"ABC", 3, &abc));
    GetTextExtentPoint32W(c.dc(), u"A", 1, &a);
    GetTextExtentPoint32W(c.dc(), u"BC", 2, &bc);
    // The totals must match exactly, so no pairwise kerning or overhang may change the advances
    // when ABC is split into A + BC.
    EXPECT_EQ(abc.cx, a.cx + bc.cx);
    EXPECT_EQ(abc.cy, c.Metrics().tmHeight);
    SIZE wide{};
    GetTextExtentPoint32W(c.dc(), u"清屏", 2, &wide);
    // This fails if the two ideographs get little or no advance, as they would if no font supplied
    // their glyphs.
    EXPECT_GT(wide.cx, abc.cx / 2);
    EXPECT_FALSE(GetTextExtentPoint32W(c.dc(), u"A", -1, &a));
}

TEST(GdiFont, ChineseAndLatinBothRender) {
    TextCanvas c(80, 24);
    // Transparent mode leaves the cell background unpainted, so only glyph pixels change.
    SetBkMode(c.dc(), TRANSPARENT);
    ASSERT_TRUE(TextOutW(c.dc(), 0, 0, u"清屏", 2));
    ASSERT_TRUE(TextOutW(c.dc(), 40, 0, u"Ab", 2));
    EXPECT_GT(c.InkCount(RECT{0, 0, 40, 24}), 20);
    EXPECT_GT(c.InkCount(RECT{40, 0, 80, 24}), 10);
}

// The real API reads through a null string with a length; ours refuses it.
TEST(GdiText, NullStringWithALengthIsRefused) {
    Canvas c(6, 6);
    EXPECT_FALSE(ExtTextOutW(c.dc(), 0, 0, 0, nullptr, nullptr, 3, nullptr));
}

TEST(GdiText, ClippedTextStaysInItsRectangle) {
    TextCanvas c(60, 30);
    SetBkMode(c.dc(), TRANSPARENT);
    RECT rc{0, 0, 8, 30};
    // Six W's run far past x = 8, so any ink to their right means the clip was ignored.
    ExtTextOutW(c.dc(), 0, 0, ETO_CLIPPED, &rc, u"WWWWWW", 6, nullptr);
    EXPECT_GT(c.InkCount(rc), 0);
    EXPECT_EQ(c.InkCount(RECT{8, 0, 60, 30}), 0);
}

TEST(GdiText, OpaqueModePaintsTheTextCell) {
    TextCanvas c(60, 30);
    SetBkColor(c.dc(), RGB(0, 255, 0));
    // The default background mode is opaque, so the whole text cell takes the background colour,
    // including (0,0), which the narrow i does not cover.
    TextOutW(c.dc(), 0, 0, u"i", 1);
    EXPECT_EQ(c.At(0, 0), RGB(0, 255, 0));
    // The cell covers rows 0 to tmHeight - 1, so this row just below it stays white.
    EXPECT_EQ(c.At(0, c.Metrics().tmHeight), kWhite);
}

TEST(GdiDrawText, FirstRowStartsAtTheTopAndLeft) {
    TextCanvas c(200, 100);
    SetBkMode(c.dc(), TRANSPARENT);
    RECT rc{0, 30, 200, 100};
    // A count of -1 means zero-terminated text. The newline splits it into two lines, so the
    // returned height is two line heights.
    const int height = DrawTextW(c.dc(), u"请触摸屏幕\nAbc", -1, &rc, DT_EXPANDTABS);
    const int lh = c.Metrics().tmHeight;
    EXPECT_EQ(height, 2 * lh);
    EXPECT_EQ(c.InkCount(RECT{0, 0, 200, 30}), 0);
    EXPECT_GT(c.InkCount(RECT{0, 30, 200, 30 + lh}), 0);
    EXPECT_GT(c.InkCount(RECT{0, 30 + lh, 200, 30 + 2 * lh}), 0);
    EXPECT_LE(c.FirstInkColumn(30, 30 + lh), 2);
}

TEST(GdiDrawText, TabsLineUpInColumns) {
    TextCanvas c(300, 60);
    SetBkMode(c.dc(), TRANSPARENT);
    const int lh = c.Metrics().tmHeight;
    // With DT_EXPANDTABS, tab stops fall every eight average character widths.
    const int tab = 8 * c.Metrics().tmAveCharWidth;
    RECT rc{0, 0, 300, 60};
    DrawTextW(c.dc(), u"1\tX\n12345\tX", -1, &rc, DT_EXPANDTABS);
    // Both X start in the second tab column.
    const auto firstInkFrom = [&](int x0, int top) {
        for (int x = x0; x < 300; ++x) {
            for (int y = top; y < top + lh; ++y) {
                if (c.At(x, y) != kWhite) {
                    return x;
                }
            }
        }
        return -1;
    };
    // The search starts one pixel before the stop, so an X that lands just short of it is found
    // and fails the lower bound.
    const int x1 = firstInkFrom(tab - 1, 0);
    const int x2 = firstInkFrom(tab - 1, lh);
    EXPECT_EQ(x1, x2);
    EXPECT_GE(x1, tab);
    EXPECT_LT(x1, tab + 4);
}

TEST(GdiDrawText, CalcRectMeasuresWithoutDrawing) {
    TextCanvas c(100, 100);
    // The rectangle is 1 by 1 at (5, 5). DT_CALCRECT keeps left and top and moves right and bottom
    // to fit the text, and the wider line, abcd, sets the width.
    RECT rc{5, 5, 6, 6};
    const int h = DrawTextW(c.dc(), u"ab\nabcd", -1, &rc, DT_CALCRECT);
    SIZE sz{};
    GetTextExtentPoint32W(c.dc(), u"abcd", 4, &sz);
    EXPECT_EQ(h, 2 * c.Metrics().tmHeight);
    EXPECT_EQ(rc.right, 5 + sz.cx);
    EXPECT_EQ(rc.bottom, 5 + h);
    EXPECT_EQ(c.InkCount(RECT{0, 0, 100, 100}), 0);
}

TEST(GdiDrawText, MnemonicUnderlineUnlessNoPrefix) {
    // The band from ascent + 1 to tmHeight lies below the baseline, where o has no ink, so any ink
    // there beyond the plain count is the mnemonic underline.
    const auto inkBelowBaseline = [](UINT format, const char16_t* text) {
        TextCanvas c(100, 40);
        SetBkMode(c.dc(), TRANSPARENT);
        RECT rc{0, 0, 100, 40};
        DrawTextW(c.dc(), text, -1, &rc, format | DT_SINGLELINE);
        const TEXTMETRICW tm = c.Metrics();
        return c.InkCount(RECT{0, tm.tmAscent + 1, 100, tm.tmHeight});
    };
    const int plain = inkBelowBaseline(DT_NOPREFIX, u"ooo");
    EXPECT_GT(inkBelowBaseline(0, u"&ooo"), plain);
    EXPECT_EQ(inkBelowBaseline(DT_HIDEPREFIX, u"&ooo"), plain);
    // With DT_NOPREFIX the ampersand itself is drawn.
    TextCanvas c(100, 40);
    RECT a{0, 0, 100, 40}, b{0, 0, 100, 40};
    // With DT_NOPREFIX the & is measured, and without it the & is stripped, so a ends up wider. A
    // doubled && shows one literal &, which matches a.
    DrawTextW(c.dc(), u"&o", -1, &a, DT_CALCRECT | DT_NOPREFIX);
    DrawTextW(c.dc(), u"&o", -1, &b, DT_CALCRECT);
    EXPECT_GT(a.right, b.right);
    DrawTextW(c.dc(), u"&&o", -1, &b, DT_CALCRECT);
    EXPECT_EQ(a.right, b.right);
}

TEST(GdiDrawText, CentredAndVerticallyCentred) {
    TextCanvas c(100, 60);
    SetBkMode(c.dc(), TRANSPARENT);
    RECT rc{0, 0, 100, 60};
    // The centred i must keep all its ink inside x 40..60 and y 15..45, and the four probes check
    // this from each side.
    DrawTextW(c.dc(), u"i", -1, &rc, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    EXPECT_EQ(c.InkCount(RECT{0, 0, 40, 60}), 0);
    EXPECT_EQ(c.InkCount(RECT{60, 0, 100, 60}), 0);
    EXPECT_EQ(c.InkCount(RECT{0, 0, 100, 15}), 0);
    EXPECT_GT(c.InkCount(RECT{40, 15, 60, 45}), 0);
}
