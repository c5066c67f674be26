// BitBlt between DCs, clip regions and the pattern operations.
#include "canvas.h"

#include <gtest/gtest.h>

namespace {
constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kBlack = RGB(0, 0, 0);
}  // namespace

TEST(GdiBlit, CopyLeavesExcludedRectangleAlone) {
    Canvas src(8, 8, kBlack);
    Canvas dst(8, 8, kWhite);
    // The hole lies inside the canvas, so what remains is a frame and not a rectangle, hence
    // COMPLEXREGION.
    EXPECT_EQ(ExcludeClipRect(dst.dc(), 2, 2, 5, 4), COMPLEXREGION);
    ASSERT_TRUE(BitBlt(dst.dc(), 0, 0, 8, 8, src.dc(), 0, 0, SRCCOPY));
    for (int y = 0; y < 8; ++y) {
        for (int x = 0; x < 8; ++x) {
            // The hole covers x 2 to 4 and y 2 to 3, since the right and bottom edges 5 and 4 are
            // excluded.
            const bool inHole = x >= 2 && x < 5 && y >= 2 && y < 4;
            EXPECT_EQ(dst.At(x, y), inHole ? kWhite : kBlack) << x << "," << y;
        }
    }
    RECT box{};
    // The box bounds the whole clip region, so a hole inside it leaves the right edge at 8.
    EXPECT_EQ(GetClipBox(dst.dc(), &box), COMPLEXREGION);
    EXPECT_EQ(box.right, 8);
}

TEST(GdiBlit, OffsetAndOutOfRangeCopies) {
    Canvas src(4, 4, kWhite);
    SetPixel(src.dc(), 0, 0, kBlack);
    Canvas dst(4, 4, kWhite);
    // The destination offset moves source (0,0) to (2,1); whatever would land past the 4 x 4 edge
    // is clipped.
    EXPECT_TRUE(BitBlt(dst.dc(), 2, 1, 4, 4, src.dc(), 0, 0, SRCCOPY));
    EXPECT_EQ(dst.At(2, 1), kBlack);
    EXPECT_EQ(dst.At(0, 0), kWhite);
    // A source far out of range, a negative width and coordinates at INT_MAX must all still return
    // TRUE.
    EXPECT_TRUE(BitBlt(dst.dc(), 0, 0, 4, 4, src.dc(), -100, 50, SRCCOPY));
    EXPECT_TRUE(BitBlt(dst.dc(), 0, 0, -4, 4, src.dc(), 0, 0, SRCCOPY));
    EXPECT_TRUE(BitBlt(dst.dc(), 0x7FFFFFFF, 0x7FFFFFFF, 0x7FFFFFFF, 4, src.dc(), 0, 0, SRCCOPY));
}

TEST(GdiBlit, PatternOperations) {
    Canvas dst(3, 1, RGB(10, 10, 10));
    // WHITENESS and BLACKNESS never read a source, so a null source DC is accepted.
    EXPECT_TRUE(BitBlt(dst.dc(), 0, 0, 1, 1, nullptr, 0, 0, WHITENESS));
    EXPECT_TRUE(BitBlt(dst.dc(), 1, 0, 1, 1, nullptr, 0, 0, BLACKNESS));
    HBRUSH brush = CreateSolidBrush(RGB(0, 0, 255));
    SelectObject(dst.dc(), brush);
    EXPECT_TRUE(PatBlt(dst.dc(), 2, 0, 1, 1, PATCOPY));
    // The stock brush goes back in before DeleteObject, so the brush being deleted is no longer
    // selected.
    SelectObject(dst.dc(), GetStockObject(WHITE_BRUSH));
    DeleteObject(brush);
    EXPECT_EQ(dst.At(0, 0), kWhite);
    EXPECT_EQ(dst.At(1, 0), kBlack);
    EXPECT_EQ(dst.At(2, 0), RGB(0, 0, 255));
}

TEST(GdiBlit, MonochromeSourceTakesTextAndBackgroundColours) {
    HDC mem = CreateCompatibleDC(nullptr);
    HBITMAP mono = CreateBitmap(2, 1, 1, 1, nullptr);
    SelectObject(mem, mono);
    // Pixel 0 keeps its 0 bit from creation and pixel 1 becomes 1; on the copy, 0 bits take the
    // text colour and 1 bits take the background colour.
    SetPixel(mem, 1, 0, kWhite);
    Canvas dst(2, 1);
    SetTextColor(dst.dc(), RGB(255, 0, 0));
    SetBkColor(dst.dc(), RGB(0, 255, 0));
    BitBlt(dst.dc(), 0, 0, 2, 1, mem, 0, 0, SRCCOPY);
    EXPECT_EQ(dst.At(0, 0), RGB(255, 0, 0));
    EXPECT_EQ(dst.At(1, 0), RGB(0, 255, 0));
    DeleteDC(mem);
    DeleteObject(mono);
}

TEST(GdiClip, RegionsCombineAndClipDrawing) {
    HRGN a = CreateRectRgn(0, 0, 4, 4);
    HRGN b = CreateRectRgn(2, 2, 6, 6);
    HRGN out = CreateRectRgn(0, 0, 0, 0);
    // a covers 0 to 3 and b covers 2 to 5 on both axes, so AND leaves the square from 2 to 3 and
    // OR leaves an L-shaped complex region.
    EXPECT_EQ(CombineRgn(out, a, b, RGN_AND), SIMPLEREGION);
    RECT box{};
    EXPECT_EQ(GetRgnBox(out, &box), SIMPLEREGION);
    EXPECT_EQ(box.left, 2);
    EXPECT_EQ(box.right, 4);
    EXPECT_EQ(CombineRgn(out, a, b, RGN_OR), COMPLEXREGION);
    EXPECT_TRUE(PtInRegion(out, 5, 5));
    EXPECT_FALSE(PtInRegion(out, 5, 0));
    // Taking a from itself leaves nothing, and a null second region makes the call fail with
    // ERROR.
    EXPECT_EQ(CombineRgn(out, a, a, RGN_DIFF), NULLREGION);
    EXPECT_EQ(CombineRgn(out, a, nullptr, RGN_AND), ERROR);

    Canvas canvas(6, 6);
    EXPECT_EQ(SelectClipRgn(canvas.dc(), b), SIMPLEREGION);
    // With b as the clip region, Fill changes only pixels 2 to 5, so (1,1) stays white.
    canvas.Fill(kBlack);
    EXPECT_EQ(canvas.At(1, 1), kWhite);
    EXPECT_EQ(canvas.At(3, 3), kBlack);
    // The DC holds a copy: changing the region afterwards changes nothing.
    SetRectRgn(b, 0, 0, 1, 1);
    EXPECT_TRUE(PtVisible(canvas.dc(), 3, 3));
    // Intersecting with (0,0,3,3) leaves just the pixel at (2,2), so the box runs from 2 to 3.
    EXPECT_EQ(IntersectClipRect(canvas.dc(), 0, 0, 3, 3), SIMPLEREGION);
    EXPECT_EQ(GetClipBox(canvas.dc(), &box), SIMPLEREGION);
    EXPECT_EQ(box.left, 2);
    EXPECT_EQ(box.right, 3);
    // A null region removes clipping, and the whole canvas is visible again.
    EXPECT_EQ(SelectClipRgn(canvas.dc(), nullptr), SIMPLEREGION);
    EXPECT_TRUE(PtVisible(canvas.dc(), 0, 0));
    DeleteObject(a);
    DeleteObject(b);
    DeleteObject(out);
}

TEST(GdiClip, ViewportOriginMovesDrawing) {
    Canvas canvas(4, 4);
    // A viewport origin of (2,2) moves logical (0,0) to device pixel (2,2).
    SetViewportOrgEx(canvas.dc(), 2, 2, nullptr);
    SetPixel(canvas.dc(), 0, 0, kBlack);
    EXPECT_EQ(canvas.At(2, 2), kBlack);
    POINT old{};
    // old gets the origin from before the offset, (2,2).
    OffsetViewportOrgEx(canvas.dc(), -2, -2, &old);
    EXPECT_EQ(old.x, 2);
}
