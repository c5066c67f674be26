// Surfaces keep their memory across frames and resizes, and note a clear to one colour
// instead of writing it: what is read back must be what was drawn all the same.
#include "canvas.h"

#include "gdi/surface.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <memory>

namespace {

using winapi::Surface;

// Each pixel of a w x h surface holds its own position, so a misplaced row shows.
void Number(Surface& s) {
    std::uint32_t* p = s.Pixels();
    for (int y = 0; y < s.Height(); ++y) {
        for (int x = 0; x < s.Width(); ++x) {
            p[y * s.Width() + x] = static_cast<std::uint32_t>(y * 1000 + x);
        }
    }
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

INSTANTIATE_TEST_SUITE_P(
    Sizes, SurfaceResize,
    ::testing::Values(ResizeCase{"Narrower", 600, 400, 450, 400}, ResizeCase{"Wider", 450, 400, 600, 300},
                      ResizeCase{"NarrowerAndTaller", 600, 300, 400, 420}, ResizeCase{"Shorter", 600, 400, 600, 250},
                      ResizeCase{"WiderThanTheBlock", 300, 300, 900, 700}, ResizeCase{"Small", 5, 4, 7, 3}),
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
    for (int i = 0; i < 640 * 400; ++i) {
        lit += p[i] != 0;
    }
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

struct Probe {
    int x, y;
    COLORREF want;
};

void ExpectPixels(const Canvas& canvas, std::initializer_list<Probe> probes, const char* when) {
    for (const Probe& p : probes) {
        EXPECT_EQ(canvas.At(p.x, p.y), p.want) << when << ": pixel (" << p.x << ", " << p.y << ")";
    }
}

// A cleared frame copied out, with and without something drawn on it.
TEST(Surface, BlitsOfAClearedBitmapCopyItsColour) {
    constexpr COLORREF kWhite = RGB(255, 255, 255), kBlack = RGB(0, 0, 0), kGrey = RGB(9, 9, 9);
    Canvas canvas(320, 200, kGrey);
    HDC memory = CreateCompatibleDC(canvas.dc());
    HBITMAP bitmap = CreateCompatibleBitmap(canvas.dc(), 320, 200);
    HGDIOBJ old = SelectObject(memory, bitmap);
    BitBlt(canvas.dc(), 0, 0, 320, 200, memory, 0, 0, SRCCOPY);
    ExpectPixels(canvas, {{10, 10, kBlack}}, "a new bitmap");
    HBRUSH white = CreateSolidBrush(kWhite);
    RECT all{0, 0, 320, 200};
    FillRect(memory, &all, white);
    BitBlt(canvas.dc(), 10, 20, 100, 50, memory, 0, 0, SRCCOPY);
    ExpectPixels(canvas, {{10, 20, kWhite}, {109, 69, kWhite}, {110, 70, kBlack}}, "cleared white");
    // Rows drawn on (here 50 to 120) are copied; the rows around them are the clear.
    SetPixel(memory, 5, 50, RGB(7, 8, 9));
    SetPixel(memory, 6, 120, RGB(10, 11, 12));
    canvas.Fill(kGrey);
    BitBlt(canvas.dc(), 0, 0, 320, 200, memory, 0, 0, SRCCOPY);
    ExpectPixels(canvas,
                 {{5, 50, RGB(7, 8, 9)}, {6, 120, RGB(10, 11, 12)}, {6, 50, kWhite}, {5, 0, kWhite}, {5, 199, kWhite}},
                 "two rows drawn on");
    // A part of the source that starts inside the drawn rows, copied elsewhere.
    canvas.Fill(kGrey);
    BitBlt(canvas.dc(), 100, 10, 50, 100, memory, 0, 100, SRCCOPY);
    ExpectPixels(
        canvas, {{106, 30, RGB(10, 11, 12)}, {105, 10, kWhite}, {105, 109, kWhite}, {105, 110, kGrey}, {99, 30, kGrey}},
        "a part copied elsewhere");
    SelectObject(memory, old);
    DeleteObject(white);
    DeleteObject(bitmap);
    DeleteDC(memory);
}

}  // namespace
