// What our layer promises beyond the real GDI: device caps that follow its system DPI
// setting, a refused deletion of a selected bitmap (the real GDI accepts it and defers
// it), and huge ellipses drawn in bounded time.
#include "canvas.h"

#include "gdi/dpi.h"

#include <gtest/gtest.h>

TEST(GdiDc, BitmapSitsInOneDcAtATime) {
    Canvas canvas(4, 4);
    HBITMAP bitmap = CreateCompatibleBitmap(canvas.dc(), 4, 4);
    HDC a = CreateCompatibleDC(nullptr);
    HDC b = CreateCompatibleDC(nullptr);
    EXPECT_NE(SelectObject(a, bitmap), nullptr);
    EXPECT_EQ(SelectObject(b, bitmap), nullptr);
    EXPECT_FALSE(DeleteObject(bitmap));
    DeleteDC(a);
    EXPECT_NE(SelectObject(b, bitmap), nullptr);
    DeleteDC(b);
    EXPECT_TRUE(DeleteObject(bitmap));
}

TEST(GdiDc, LogPixelsFollowsTheSystemDpi) {
    HDC dc = CreateCompatibleDC(nullptr);
    const int saved = winapi::SystemDpi();
    winapi::SetSystemDpi(144);
    EXPECT_EQ(GetDeviceCaps(dc, LOGPIXELSY), 144);
    EXPECT_EQ(GetDeviceCaps(dc, LOGPIXELSX), 144);
    winapi::SetSystemDpi(0);  // ignored
    EXPECT_EQ(GetDeviceCaps(dc, LOGPIXELSY), 144);
    winapi::SetSystemDpi(saved);
    EXPECT_EQ(GetDeviceCaps(dc, BITSPIXEL), 32);
    DeleteDC(dc);
}

TEST(GdiEllipse, BoxesBeyondAnyScreenAreDrawnFromTheirVisibleRows) {
    Canvas canvas(8, 8);
    HBRUSH brush = CreateSolidBrush(RGB(255, 0, 0));
    HGDIOBJ old = SelectObject(canvas.dc(), brush);
    // The visible rows of a box 2^21 pixels on a side, at its top: the pen along the top
    // row, the brush below.
    ASSERT_TRUE(Ellipse(canvas.dc(), 4 - (1 << 20), 0, 4 + (1 << 20), 1 << 21));
    EXPECT_FALSE(canvas.HasInk(RECT{0, 0, 8, 1}, RGB(0, 0, 0)));
    EXPECT_FALSE(canvas.HasInk(RECT{0, 1, 8, 8}, RGB(255, 0, 0)));
    SelectObject(canvas.dc(), old);
    DeleteObject(brush);
}
