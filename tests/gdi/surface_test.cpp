// Surfaces keep their memory across frames and resizes, and note a clear to one colour
// instead of writing it: what is read back must be what was drawn all the same.
#include "canvas.h"

#include "gdi/surface.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>

namespace {

using winapi::Surface;

// Each pixel of a w x h surface holds its own position, so a misplaced row shows.
void Number(Surface& s) {
    std::uint32_t* p = s.Pixels();
    for (int y = 0; y < s.Height(); ++y)
        for (int x = 0; x < s.Width(); ++x) p[y * s.Width() + x] = static_cast<std::uint32_t>(y * 1000 + x);
}

struct ResizeCase {
    const char* name;
    int w0, h0, w1, h1;
};

class SurfaceResize : public ::testing::TestWithParam<ResizeCase> {};

// Large enough that the memory is one of the kept blocks, so that smaller sizes work
// in place and rows move within the block.
TEST_P(SurfaceResize, KeepsTheCommonPartAndFillsTheRest) {
    const ResizeCase& c = GetParam();
    auto s = Surface::Create(c.w0, c.h0);
    ASSERT_TRUE(s);
    Number(*s);
    ASSERT_TRUE(s->Resize(c.w1, c.h1, 0x00ABCDEF));
    ASSERT_EQ(s->Width(), c.w1);
    ASSERT_EQ(s->Height(), c.h1);
    const std::uint32_t* p = s->Pixels();
    int wrong = 0;
    for (int y = 0; y < c.h1; ++y) {
        for (int x = 0; x < c.w1; ++x) {
            const bool kept = x < c.w0 && y < c.h0;
            const std::uint32_t want = kept ? static_cast<std::uint32_t>(y * 1000 + x) : 0x00ABCDEFu;
            wrong += p[y * c.w1 + x] != want;
        }
    }
    EXPECT_EQ(wrong, 0);
}

INSTANTIATE_TEST_SUITE_P(Sizes, SurfaceResize,
                         ::testing::Values(ResizeCase{"Narrower", 600, 400, 450, 400},
                                           ResizeCase{"Wider", 450, 400, 600, 300},
                                           ResizeCase{"NarrowerAndTaller", 600, 300, 400, 420},
                                           ResizeCase{"Shorter", 600, 400, 600, 250},
                                           ResizeCase{"WiderThanTheBlock", 300, 300, 900, 700},
                                           ResizeCase{"Small", 5, 4, 7, 3}),
                         [](const ::testing::TestParamInfo<ResizeCase>& p) { return std::string(p.param.name); });

TEST(Surface, NewSurfacesAreBlackEvenInAKeptBlock) {
    {
        auto first = Surface::Create(640, 400);
        ASSERT_TRUE(first);
        Number(*first);
    }
    auto second = Surface::Create(640, 400);
    ASSERT_TRUE(second);
    const std::uint32_t* p = second->Pixels();
    int lit = 0;
    for (int i = 0; i < 640 * 400; ++i) lit += p[i] != 0;
    EXPECT_EQ(lit, 0);
}

TEST(Surface, ANotedColourIsKeptThroughAResize) {
    auto s = Surface::Create(500, 300);
    ASSERT_TRUE(s);
    s->FillAll(0x00112233);
    ASSERT_TRUE(s->Resize(520, 310, 0x00445566));
    const std::uint32_t* p = s->Pixels();
    EXPECT_EQ(p[0], 0x00112233u);
    EXPECT_EQ(p[299 * 520 + 499], 0x00112233u);
    EXPECT_EQ(p[299 * 520 + 500], 0x00445566u);
    EXPECT_EQ(p[309 * 520 + 0], 0x00445566u);
}

// A DIB section's bits are read straight from memory: a clear must be written at once.
TEST(Surface, ClearsOfADibSectionAreWrittenAtOnce) {
    Canvas canvas(300, 240, RGB(1, 2, 3));
    EXPECT_EQ(canvas.At(299, 239), RGB(1, 2, 3));
    canvas.Fill(RGB(200, 100, 50));
    EXPECT_EQ(canvas.At(0, 0), RGB(200, 100, 50));
    EXPECT_EQ(canvas.At(299, 239), RGB(200, 100, 50));
}

// A cleared frame copied out, with and without something drawn on it.
TEST(Surface, BlitsOfAClearedBitmapCopyItsColour) {
    Canvas canvas(320, 200, RGB(9, 9, 9));
    HDC memory = CreateCompatibleDC(canvas.dc());
    HBITMAP bitmap = CreateCompatibleBitmap(canvas.dc(), 320, 200);
    HGDIOBJ old = SelectObject(memory, bitmap);
    BitBlt(canvas.dc(), 0, 0, 320, 200, memory, 0, 0, SRCCOPY);
    EXPECT_EQ(canvas.At(10, 10), RGB(0, 0, 0)) << "a new bitmap is black";
    HBRUSH white = CreateSolidBrush(RGB(255, 255, 255));
    RECT all{0, 0, 320, 200};
    FillRect(memory, &all, white);
    BitBlt(canvas.dc(), 10, 20, 100, 50, memory, 0, 0, SRCCOPY);
    EXPECT_EQ(canvas.At(10, 20), RGB(255, 255, 255));
    EXPECT_EQ(canvas.At(109, 69), RGB(255, 255, 255));
    EXPECT_EQ(canvas.At(110, 70), RGB(0, 0, 0));
    SetPixel(memory, 5, 5, RGB(7, 8, 9));
    BitBlt(canvas.dc(), 0, 0, 320, 200, memory, 0, 0, SRCCOPY);
    EXPECT_EQ(canvas.At(5, 5), RGB(7, 8, 9));
    EXPECT_EQ(canvas.At(6, 5), RGB(255, 255, 255));
    SelectObject(memory, old);
    DeleteObject(white);
    DeleteObject(bitmap);
    DeleteDC(memory);
}

}  // namespace
