// What our layer promises beyond the real GDI: device caps that follow its system DPI
// setting, a refused deletion of a selected bitmap (the real GDI accepts it and defers
// it), huge ellipses drawn in bounded time, and a trail's dots drawn the quick way
// exactly as the general way draws them.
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

namespace {

// How one dot is set up: where it lands, the DC's origin and objects.
struct DotCase {
    const char* name;
    int x, y;        // logical top-left of the 10 x 10 box
    POINT viewport;  // the DC's viewport origin
    bool nullPen, dcBrush, monochrome;
};

// The dot drawn on a fresh 24 x 20 canvas. With `quick`, a dot of the same size is
// drawn elsewhere first, so that Ellipse takes its way for trail dots; otherwise one of
// another size is, so that it takes the general way.
std::string DrawDot(const DotCase& c, bool quick) {
    Canvas canvas(24, 20, RGB(255, 255, 255));
    Canvas scratch(40, 40, RGB(255, 255, 255));
    HDC memory = CreateCompatibleDC(canvas.dc());
    HBITMAP bitmap = c.monochrome ? CreateBitmap(24, 20, 1, 1, nullptr) : CreateCompatibleBitmap(canvas.dc(), 24, 20);
    HGDIOBJ oldBitmap = SelectObject(memory, bitmap);
    PatBlt(memory, 0, 0, 24, 20, WHITENESS);
    HBRUSH brush = CreateSolidBrush(RGB(200, 30, 40));
    HGDIOBJ oldBrush = SelectObject(memory, c.dcBrush ? GetStockObject(DC_BRUSH) : brush);
    SetDCBrushColor(memory, RGB(10, 20, 250));
    HGDIOBJ oldPen = SelectObject(memory, c.nullPen ? GetStockObject(NULL_PEN) : GetStockObject(BLACK_PEN));
    SetViewportOrgEx(memory, c.viewport.x, c.viewport.y, nullptr);
    if (quick) {
        Ellipse(scratch.dc(), 0, 0, 10, 10);
    } else {
        Ellipse(scratch.dc(), 0, 0, 12, 9);
    }
    Ellipse(memory, c.x, c.y, c.x + 10, c.y + 10);
    SetViewportOrgEx(memory, 0, 0, nullptr);
    BitBlt(canvas.dc(), 0, 0, 24, 20, memory, 0, 0, SRCCOPY);
    SelectObject(memory, oldPen);
    SelectObject(memory, oldBrush);
    SelectObject(memory, oldBitmap);
    DeleteObject(brush);
    DeleteObject(bitmap);
    DeleteDC(memory);
    std::string picture;
    for (int y = 0; y < 20; ++y) {
        for (int x = 0; x < 24; ++x) {
            const COLORREF p = canvas.At(x, y);
            picture += p == RGB(255, 255, 255) ? '.' : p == RGB(0, 0, 0) ? '#' : 'o';
        }
        picture += '\n';
    }
    return picture;
}

}  // namespace

TEST(GdiEllipse, TrailDotsDrawnTheQuickWayMatchTheGeneralWay) {
    const DotCase cases[] = {
        {"inside", 7, 5, {0, 0}, false, false, false},
        {"through the viewport origin", 2, 1, {5, 4}, false, false, false},
        {"clipped left", -4, 5, {0, 0}, false, false, false},
        {"clipped right", 19, 5, {0, 0}, false, false, false},
        {"clipped top", 7, -6, {0, 0}, false, false, false},
        {"clipped bottom", 7, 15, {0, 0}, false, false, false},
        {"outside", 40, 5, {0, 0}, false, false, false},
        {"no pen", 7, 5, {0, 0}, true, false, false},
        {"the DC brush", 7, 5, {0, 0}, false, true, false},
        {"monochrome", 7, 5, {0, 0}, false, false, true},
    };
    for (const DotCase& c : cases) {
        const std::string general = DrawDot(c, false);
        EXPECT_EQ(DrawDot(c, true), general) << c.name << ", drawn the general way:\n" << general;
    }
}
