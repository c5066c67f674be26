// Text layout rules that hold whatever the font: tab stops every eight average character
// widths, lines broken only at line feeds, text cut at its rectangle. The stock GUI font
// is used, and expected sizes are computed from its own metrics, so the same cases run
// on the real API, whose fonts differ from ours.
#include "canvas.h"

#include <gtest/gtest.h>

#include <string>

namespace {

constexpr COLORREF kWhite = RGB(255, 255, 255);

class StockTextCanvas : public Canvas {
public:
    StockTextCanvas(int w, int h) : Canvas(w, h) {
        m_old = SelectObject(dc(), GetStockObject(DEFAULT_GUI_FONT));
        GetTextMetricsW(dc(), &m_tm);
    }
    ~StockTextCanvas() { SelectObject(dc(), m_old); }
    const TEXTMETRICW& Metrics() const { return m_tm; }
    int Width(const std::basic_string<WCHAR>& text) const {
        SIZE size{};
        GetTextExtentPoint32W(dc(), text.c_str(), static_cast<int>(text.size()), &size);
        return size.cx;
    }
    // The box that DrawTextW measures for the text, from the origin.
    RECT Measure(const std::basic_string<WCHAR>& text, UINT format = DT_EXPANDTABS) const {
        RECT rc{0, 0, 1, 1};
        DrawTextW(dc(), text.c_str(), static_cast<int>(text.size()), &rc, format | DT_CALCRECT);
        return rc;
    }

private:
    HGDIOBJ m_old = nullptr;
    TEXTMETRICW m_tm{};
};

}  // namespace

TEST(GdiTextLayout, TabsStopEveryEightAverageWidths) {
    StockTextCanvas c(10, 10);
    const int tab = 8 * c.Metrics().tmAveCharWidth;
    ASSERT_GT(tab, 0);
    const int x = c.Width(TEXT("X"));
    // Before the tab: nothing, less than one stop, more than one stop.
    for (const std::basic_string<WCHAR> before : {TEXT(""), TEXT("1"), TEXT("12345"), TEXT("WWWWWWWWWWW")}) {
        const int w = c.Width(before);
        if (w % tab == 0 && w > 0) {
            continue;  // exactly on a stop: fonts differ on where that lands
        }
        const int stop = (w / tab + 1) * tab;
        EXPECT_EQ(c.Measure(before + TEXT("\tX")).right, stop + x) << "after " << w << " pixels";
        // Two tabs in a row go two stops on.
        EXPECT_EQ(c.Measure(before + TEXT("\t\tX")).right, stop + tab + x) << "after " << w << " pixels";
    }
    // Each line starts its own columns.
    EXPECT_EQ(c.Measure(TEXT("1\n\tX")).right, tab + x);
}

TEST(GdiTextLayout, LinesBreakOnlyAtLineFeeds) {
    StockTextCanvas c(10, 10);
    const int lh = c.Metrics().tmHeight;
    // Spaces and a rectangle narrower than the text do not wrap it.
    const std::basic_string<WCHAR> spaced = TEXT("one two three four five six seven");
    const RECT one = c.Measure(spaced);
    EXPECT_EQ(one.bottom, lh);
    EXPECT_EQ(one.right, c.Width(spaced));
    // The widest line sets the width; an empty line still takes its height.
    const RECT lines = c.Measure(TEXT("ab\nabcd\n\nx"));
    EXPECT_EQ(lines.bottom, 4 * lh);
    EXPECT_EQ(lines.right, c.Width(TEXT("abcd")));
    RECT box{0, 0, 1, 1};
    EXPECT_EQ(DrawTextW(c.dc(), TEXT("a\nb"), -1, &box, DT_EXPANDTABS | DT_NOCLIP), 2 * lh);
}

TEST(GdiTextLayout, CutAtTheRightAndBottom) {
    StockTextCanvas c(100, 100);
    SetBkMode(c.dc(), TRANSPARENT);
    const int lh = c.Metrics().tmHeight;
    RECT rc{0, 0, 40, lh + lh / 2};
    DrawTextW(c.dc(), TEXT("WWWWWWWWWWWWWWWWWWWW\nWWWW\nWWWW\nWWWW"), -1, &rc, DT_EXPANDTABS);
    EXPECT_GT(c.InkCount(RECT{0, 0, 40, lh}), 0);
    EXPECT_EQ(c.InkCount(RECT{40, 0, 100, 100}), 0);
    EXPECT_EQ(c.InkCount(RECT{0, rc.bottom, 100, 100}), 0);
    // Without clipping the text goes on.
    c.Fill(kWhite);
    DrawTextW(c.dc(), TEXT("WWWWWWWWWWWWWWWWWWWW"), -1, &rc, DT_NOCLIP);
    EXPECT_GT(c.InkCount(RECT{40, 0, 100, 100}), 0);
}

TEST(GdiText, OpaqueRectangleWithoutTextIsAFill) {
    Canvas c(6, 6);
    SetBkColor(c.dc(), RGB(0, 0, 255));
    RECT rc{1, 1, 4, 4};
    ASSERT_TRUE(ExtTextOutW(c.dc(), 0, 0, ETO_OPAQUE, &rc, nullptr, 0, nullptr));
    EXPECT_EQ(c.At(1, 1), RGB(0, 0, 255));
    EXPECT_EQ(c.At(3, 3), RGB(0, 0, 255));
    EXPECT_EQ(c.At(4, 4), kWhite);
}
