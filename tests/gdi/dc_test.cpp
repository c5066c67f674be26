// Memory DCs: default objects and attributes, selection, saved states, device caps.
#include "canvas.h"

#include <gtest/gtest.h>

// A fresh memory DC must hand back the stock objects themselves: the handles are compared by
// identity, so a copy of the black pen or white brush would fail.
TEST(GdiDc, MemoryDcStartsWithTheDocumentedDefaults) {
    HDC dc = CreateCompatibleDC(nullptr);
    ASSERT_NE(dc, nullptr);
    EXPECT_EQ(GetCurrentObject(dc, OBJ_PEN), GetStockObject(BLACK_PEN));
    EXPECT_EQ(GetCurrentObject(dc, OBJ_BRUSH), GetStockObject(WHITE_BRUSH));
    EXPECT_EQ(GetCurrentObject(dc, OBJ_FONT), GetStockObject(SYSTEM_FONT));
    EXPECT_EQ(GetBkMode(dc), OPAQUE);
    EXPECT_EQ(GetBkColor(dc), RGB(255, 255, 255));
    EXPECT_EQ(GetTextColor(dc), RGB(0, 0, 0));
    BITMAP bm{};
    // GetObjectW describes the bitmap the DC holds from the start; width 1 at 1 bit per pixel is
    // the 1x1 monochrome default.
    GetObjectW(GetCurrentObject(dc, OBJ_BITMAP), sizeof bm, &bm);
    EXPECT_EQ(bm.bmWidth, 1);
    EXPECT_EQ(bm.bmBitsPixel, 1);
    EXPECT_TRUE(DeleteDC(dc));
}

TEST(GdiDc, CompatibleBitmapFollowsTheSelectedBitmap) {
    // With its default 1x1 monochrome bitmap a memory DC makes monochrome bitmaps.
    HDC dc = CreateCompatibleDC(nullptr);
    HBITMAP mono = CreateCompatibleBitmap(dc, 8, 8);
    BITMAP bm{};
    GetObjectW(mono, sizeof bm, &bm);
    EXPECT_EQ(bm.bmBitsPixel, 1);
    Canvas canvas(4, 4);
    // The canvas DC has a 32-bit bitmap selected, so the same call there yields 32 bits per pixel
    // at the width asked for.
    HBITMAP colour = CreateCompatibleBitmap(canvas.dc(), 8, 8);
    GetObjectW(colour, sizeof bm, &bm);
    EXPECT_EQ(bm.bmBitsPixel, 32);
    EXPECT_EQ(bm.bmWidth, 8);
    DeleteObject(mono);
    DeleteObject(colour);
    DeleteDC(dc);
}

TEST(GdiDc, AttributesReturnThePreviousValue) {
    HDC dc = CreateCompatibleDC(nullptr);
    // Each setter returns the value in force before it, so the first call of each pair reads the
    // default and the second reads the value just set.
    EXPECT_EQ(SetBkColor(dc, RGB(1, 2, 3)), RGB(255, 255, 255));
    EXPECT_EQ(SetBkColor(dc, 0), RGB(1, 2, 3));
    EXPECT_EQ(SetTextColor(dc, RGB(4, 5, 6)), RGB(0, 0, 0));
    EXPECT_EQ(SetBkMode(dc, TRANSPARENT), OPAQUE);
    // 77 is no background mode: the call returns 0 and, as the next line checks, the mode stays
    // TRANSPARENT.
    EXPECT_EQ(SetBkMode(dc, 77), 0);
    EXPECT_EQ(GetBkMode(dc), TRANSPARENT);
    DeleteDC(dc);
}

// Shapes draw with the brush and pen the DC holds now: after a selection, after
// RestoreDC brings back older ones, and for a null pen.
TEST(GdiDc, ShapesUseTheBrushAndPenSelectedNow) {
    Canvas canvas(40, 20, RGB(255, 255, 255));
    const HDC dc = canvas.dc();
    HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
    HBRUSH blue = CreateSolidBrush(RGB(0, 0, 255));
    HPEN green = CreatePen(PS_SOLID, 1, RGB(0, 255, 0));
    HGDIOBJ oldBrush = SelectObject(dc, red);
    HGDIOBJ oldPen = SelectObject(dc, green);
    // The saved state holds the red brush and green pen; the blue brush and null pen chosen after
    // it last only until RestoreDC(dc, -1).
    SaveDC(dc);
    SelectObject(dc, blue);
    SelectObject(dc, GetStockObject(NULL_PEN));
    Rectangle(dc, 0, 0, 10, 10);
    RestoreDC(dc, -1);
    Rectangle(dc, 20, 0, 30, 10);
    EXPECT_EQ(canvas.At(0, 0), RGB(0, 0, 255)) << "no pen: the brush covers the edge";
    EXPECT_EQ(canvas.At(5, 5), RGB(0, 0, 255));
    EXPECT_EQ(canvas.At(20, 0), RGB(0, 255, 0)) << "the restored pen";
    EXPECT_EQ(canvas.At(25, 5), RGB(255, 0, 0)) << "the restored brush";
    // The canvas's own objects go back before the deletes, because a brush or pen still selected
    // in a DC cannot be deleted.
    SelectObject(dc, oldBrush);
    SelectObject(dc, oldPen);
    DeleteObject(red);
    DeleteObject(blue);
    DeleteObject(green);
}

TEST(GdiDc, RestoreDcBringsBackObjectsAndAttributes) {
    HDC dc = CreateCompatibleDC(nullptr);
    HBRUSH brush = CreateSolidBrush(RGB(1, 1, 1));
    // SaveDC returns the depth of the state stack after the save, counting from 1, so level 1
    // holds the defaults.
    const int level = SaveDC(dc);
    EXPECT_EQ(level, 1);
    SelectObject(dc, brush);
    SetTextColor(dc, RGB(9, 9, 9));
    SetBkMode(dc, TRANSPARENT);
    EXPECT_EQ(SaveDC(dc), 2);
    SetTextColor(dc, RGB(8, 8, 8));
    EXPECT_TRUE(RestoreDC(dc, -1));
    EXPECT_EQ(GetTextColor(dc), RGB(9, 9, 9));
    // Going back to level 1 leaves the stack empty, so the later RestoreDC(dc, -1) has nothing to
    // pop, and level 5 never existed.
    EXPECT_TRUE(RestoreDC(dc, 1));
    EXPECT_EQ(GetCurrentObject(dc, OBJ_BRUSH), GetStockObject(WHITE_BRUSH));
    EXPECT_EQ(GetTextColor(dc), RGB(0, 0, 0));
    EXPECT_EQ(GetBkMode(dc), OPAQUE);
    EXPECT_FALSE(RestoreDC(dc, -1));
    EXPECT_FALSE(RestoreDC(dc, 5));
    // The brush was selected only in a state that RestoreDC threw away, so it is no longer
    // selected and the delete succeeds.
    EXPECT_TRUE(DeleteObject(brush));
    DeleteDC(dc);
}
