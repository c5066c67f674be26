// Shapes: exact pixel masks under GDI's rules (right/bottom exclusive, 1-pixel pen
// inside the box, brush fill inside the pen). The shape table covers the sizes; these
// few masks are spelled out for reading.
#include "canvas.h"

#include <gtest/gtest.h>

namespace {
constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kBlack = RGB(0, 0, 0);
constexpr COLORREF kRed = RGB(255, 0, 0);
}  // namespace

TEST(GdiEllipse, TenPixelDotHasThisExactMask) {
    Canvas canvas(14, 14);
    HBRUSH brush = CreateSolidBrush(kRed);
    HGDIOBJ old = SelectObject(canvas.dc(), brush);
    ASSERT_TRUE(Ellipse(canvas.dc(), 2, 2, 12, 12));
    SelectObject(canvas.dc(), old);
    DeleteObject(brush);
    // '#' outline (default black pen), 'r' red fill, '.' untouched white.
    std::string picture;
    for (int y = 0; y < 14; ++y) {
        for (int x = 0; x < 14; ++x) {
            const COLORREF c = canvas.At(x, y);
            picture += c == kBlack ? '#' : c == kRed ? 'r' : c == kWhite ? '.' : '?';
        }
        picture += '\n';
    }
    EXPECT_EQ(picture,
              "..............\n"
              "..............\n"
              ".....####.....\n"
              "....#rrrr#....\n"
              "...#rrrrrr#...\n"
              "..#rrrrrrrr#..\n"
              "..#rrrrrrrr#..\n"
              "..#rrrrrrrr#..\n"
              "..#rrrrrrrr#..\n"
              "...#rrrrrr#...\n"
              "....#rrrr#....\n"
              ".....####.....\n"
              "..............\n"
              "..............\n");
}

// Unlike a rectangle, an ellipse without a pen keeps its full size: the brush fills the
// figure that the outline would have enclosed.
TEST(GdiEllipse, NullPenLeavesTheBrushTheWholeFigure) {
    Canvas canvas(8, 8);
    HBRUSH brush = CreateSolidBrush(kRed);
    SelectObject(canvas.dc(), brush);
    SelectObject(canvas.dc(), GetStockObject(NULL_PEN));
    Ellipse(canvas.dc(), 0, 0, 5, 5);
    EXPECT_EQ(canvas.Picture(0, 0, 6, 6, kRed, kWhite),
              ".###..\n"
              "#####.\n"
              "#####.\n"
              "#####.\n"
              ".###..\n"
              "......\n");
    SelectObject(canvas.dc(), GetStockObject(WHITE_BRUSH));
    DeleteObject(brush);
}

TEST(GdiEllipse, ClippedAtTheSurfaceEdges) {
    Canvas canvas(6, 6);
    HBRUSH brush = CreateSolidBrush(kBlack);
    SelectObject(canvas.dc(), brush);
    // Far outside, partly outside on each side: no crash, only the visible part drawn.
    EXPECT_TRUE(Ellipse(canvas.dc(), -5, -5, 5, 5));
    EXPECT_TRUE(Ellipse(canvas.dc(), 1, 1, 11, 11));
    EXPECT_TRUE(Ellipse(canvas.dc(), -100000, -100000, -99990, -99990));
    EXPECT_TRUE(Ellipse(canvas.dc(), 0x7FFFFFF0, 0x7FFFFFF0, 0x7FFFFFFF, 0x7FFFFFFF));
    EXPECT_EQ(canvas.At(0, 0), kBlack);
    EXPECT_EQ(canvas.At(5, 5), kBlack);
    SelectObject(canvas.dc(), GetStockObject(WHITE_BRUSH));
    DeleteObject(brush);
}

TEST(GdiEllipse, BoxesFarLargerThanTheSurface) {
    Canvas canvas(8, 8);
    HBRUSH brush = CreateSolidBrush(kRed);
    HGDIOBJ old = SelectObject(canvas.dc(), brush);
    // The middle of a huge ellipse covers the whole surface with the brush.
    ASSERT_TRUE(Ellipse(canvas.dc(), -(1 << 12), -(1 << 12), 1 << 12, 1 << 12));
    EXPECT_FALSE(canvas.HasInk(RECT{0, 0, 8, 8}, kRed));
    // Its top lies along the surface's top row: the pen there, the brush below.
    canvas.Fill(kWhite);
    ASSERT_TRUE(Ellipse(canvas.dc(), 4 - (1 << 12), 0, 4 + (1 << 12), 1 << 13));
    EXPECT_FALSE(canvas.HasInk(RECT{0, 0, 8, 1}, kBlack));
    EXPECT_FALSE(canvas.HasInk(RECT{0, 1, 8, 8}, kRed));
    SelectObject(canvas.dc(), old);
    DeleteObject(brush);
}

TEST(GdiRectangle, PenInsideTheBoxAndBrushWithin) {
    Canvas canvas(6, 5);
    HBRUSH brush = CreateSolidBrush(kRed);
    SelectObject(canvas.dc(), brush);
    Rectangle(canvas.dc(), 1, 1, 5, 4);
    SelectObject(canvas.dc(), GetStockObject(WHITE_BRUSH));
    DeleteObject(brush);
    EXPECT_EQ(canvas.Picture(0, 0, 6, 5, kBlack, kWhite),
              "......\n"
              ".####.\n"
              ".#??#.\n"
              ".####.\n"
              "......\n");
    EXPECT_EQ(canvas.At(2, 2), kRed);
}

TEST(GdiFillRect, FillsRightAndBottomExclusive) {
    Canvas canvas(5, 5);
    HBRUSH brush = CreateSolidBrush(kBlack);
    RECT rc{1, 1, 3, 4};
    EXPECT_NE(FillRect(canvas.dc(), &rc, brush), 0);
    DeleteObject(brush);
    EXPECT_EQ(canvas.Picture(0, 0, 5, 5, kBlack, kWhite),
              ".....\n"
              ".##..\n"
              ".##..\n"
              ".##..\n"
              ".....\n");
}

TEST(GdiLines, LineToExcludesTheEndPoint) {
    Canvas canvas(5, 3);
    MoveToEx(canvas.dc(), 0, 1, nullptr);
    LineTo(canvas.dc(), 4, 1);
    EXPECT_EQ(canvas.Picture(0, 0, 5, 3, kBlack, kWhite), ".....\n####.\n.....\n");
}

// A line whose ends lie far outside the surface draws exactly what the same line drawn
// from and to points on it near the surface draws: its visible part. (Each far end here
// lies on the line through lattice points, so both pictures must match pixel for pixel.)
TEST(GdiLines, FarAwayEndsDrawTheVisiblePartOnly) {
    struct LineCase {
        const char* name;
        POINT farFrom, farTo;    // beyond the canvas, up to a hundred million pixels away
        POINT nearFrom, nearTo;  // the same line, ends just outside the canvas
    };
    const LineCase cases[] = {
        {"horizontal", {-100000000, 5}, {100000000, 5}, {-3, 5}, {40, 5}},
        {"vertical, drawn upwards", {7, 100000000}, {7, -100000000}, {7, 40}, {7, -3}},
        {"diagonal", {-100000000, -100000000}, {100000000, 100000000}, {-3, -3}, {40, 40}},
        {"steep", {-50000000, -100000000 + 1}, {50000000, 100000000 + 1}, {-2, -3}, {20, 41}},
        {"passing by", {-100000000, 100000000}, {100000000, 100000000 + 7}, {0, 0}, {0, 0}},
    };
    for (const LineCase& c : cases) {
        SCOPED_TRACE(c.name);
        Canvas distant(32, 32);
        MoveToEx(distant.dc(), c.farFrom.x, c.farFrom.y, nullptr);
        EXPECT_TRUE(LineTo(distant.dc(), c.farTo.x, c.farTo.y));
        POINT pen{};
        MoveToEx(distant.dc(), 0, 0, &pen);
        EXPECT_EQ(pen.x, c.farTo.x);
        EXPECT_EQ(pen.y, c.farTo.y);
        Canvas nearby(32, 32);
        MoveToEx(nearby.dc(), c.nearFrom.x, c.nearFrom.y, nullptr);
        LineTo(nearby.dc(), c.nearTo.x, c.nearTo.y);
        EXPECT_EQ(distant.Picture(0, 0, 32, 32, kBlack, kWhite), nearby.Picture(0, 0, 32, 32, kBlack, kWhite));
    }
}
