// Long runs of dots, as a frame draws its trail (a brush created, selected, the old one
// deleted, an ellipse), with other drawing, reads, pen, clip and origin changes and a
// second DC in between: a compatible bitmap must end exactly as a DIB section that gets
// the same calls, and every read in between must see the same pixels. A GDI may paint a
// bitmap's dots later than it is asked to (ours notes them and paints them together)
// but nobody may see the difference.
#include "canvas.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace {

constexpr int kWidth = 160;
constexpr int kHeight = 120;

enum class Op {
    kDot,         // a 10-pixel dot, anywhere near or on the bitmap
    kOddDot,      // a dot of another size
    kFill,        // FillRect over part of the bitmap
    kFillAll,     // FillRect over all of it
    kReadPixel,   // GetPixel, compared between the two
    kSetPixel,    // SetPixel
    kNullPen,     // the null pen selected
    kBlackPen,    // the default pen back
    kColourPen,   // a red pen, made and deleted around the next dots
    kOrigin,      // the viewport origin moved
    kClip,        // ExcludeClipRect of a small box
    kClipBox,     // IntersectClipRect to an inner box
    kNoClip,      // the clip removed
    kOtherDc,     // dots on a second bitmap through a second DC
    kSaveRestore  // SaveDC, a pen and an origin change, RestoreDC
};

// The two ends of a comparison: a DC and its bitmap, plus a second pair for kOtherDc.
struct Target {
    HDC dc = nullptr;
    HDC other = nullptr;
    HPEN pen = nullptr;
};

void Dot(HDC dc, int x, int y, int size, COLORREF colour) {
    HBRUSH brush = CreateSolidBrush(colour);
    HGDIOBJ old = SelectObject(dc, brush);
    Ellipse(dc, x - size / 2, y - size / 2, x - size / 2 + size, y - size / 2 + size);
    SelectObject(dc, old);
    DeleteObject(brush);
}

// Applies step `op` with its random values to one target; returns what a read saw.
COLORREF Apply(Target& t, Op op, int a, int b, COLORREF colour) {
    switch (op) {
    case Op::kDot: Dot(t.dc, a, b, 10, colour); break;
    case Op::kOddDot: Dot(t.dc, a, b, 3 + a % 20, colour); break;
    case Op::kFill: {
        RECT rc{a, b, a + 17, b + 9};
        HBRUSH brush = CreateSolidBrush(colour);
        FillRect(t.dc, &rc, brush);
        DeleteObject(brush);
        break;
    }
    case Op::kFillAll: {
        RECT rc{-5, -5, kWidth + 5, kHeight + 5};
        HBRUSH brush = CreateSolidBrush(colour);
        FillRect(t.dc, &rc, brush);
        DeleteObject(brush);
        break;
    }
    case Op::kReadPixel: return GetPixel(t.dc, a, b);
    case Op::kSetPixel: SetPixel(t.dc, a, b, colour); break;
    case Op::kNullPen: SelectObject(t.dc, GetStockObject(NULL_PEN)); break;
    case Op::kBlackPen: SelectObject(t.dc, GetStockObject(BLACK_PEN)); break;
    case Op::kColourPen: {
        HPEN pen = CreatePen(PS_SOLID, 1, RGB(200, 10, 10));
        HGDIOBJ old = SelectObject(t.dc, pen);
        for (int i = 0; i < 5; ++i) {
            Dot(t.dc, a + 3 * i, b - 2 * i, 10, colour);
        }
        SelectObject(t.dc, old);
        DeleteObject(pen);
        break;
    }
    case Op::kOrigin: SetViewportOrgEx(t.dc, a % 13 - 6, b % 11 - 5, nullptr); break;
    case Op::kClip: ExcludeClipRect(t.dc, a, b, a + 12, b + 7); break;
    case Op::kClipBox: IntersectClipRect(t.dc, 4, 6, kWidth - 9, kHeight - 3); break;
    case Op::kNoClip: SelectClipRgn(t.dc, nullptr); break;
    case Op::kOtherDc:
        for (int i = 0; i < 3; ++i) {
            Dot(t.other, b + i, a - i, 10, colour);
            Dot(t.dc, a - i, b + i, 10, colour ^ 0x00FFFFFF);
        }
        return GetPixel(t.other, b, a);
    case Op::kSaveRestore: {
        const int saved = SaveDC(t.dc);
        SelectObject(t.dc, GetStockObject(WHITE_PEN));
        SetViewportOrgEx(t.dc, 3, -2, nullptr);
        Dot(t.dc, a, b, 10, colour);
        RestoreDC(t.dc, saved);
        break;
    }
    }
    return CLR_INVALID;
}

struct Scenario {
    const char* name;
    int steps;
    std::vector<Op> ops;  // drawn from at random; kDot is always among them, weighted
};

// A memory DC with a compatible bitmap, white, as a frame's.
struct MemoryBitmap {
    HDC dc = nullptr;
    HBITMAP bitmap = nullptr;
    HGDIOBJ old = nullptr;
    explicit MemoryBitmap(HDC like) {
        dc = CreateCompatibleDC(like);
        bitmap = CreateCompatibleBitmap(like, kWidth, kHeight);
        old = SelectObject(dc, bitmap);
        RECT rc{0, 0, kWidth, kHeight};
        FillRect(dc, &rc, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    }
    ~MemoryBitmap() {
        SelectObject(dc, old);
        DeleteObject(bitmap);
        DeleteDC(dc);
    }
    // Its pixels as a DIB section shows them (the whole bitmap, whatever origin the
    // steps left).
    void CopyTo(Canvas& canvas) const {
        SetViewportOrgEx(dc, 0, 0, nullptr);
        BitBlt(canvas.dc(), 0, 0, kWidth, kHeight, dc, 0, 0, SRCCOPY);
    }
};

std::string FirstDifference(const Canvas& expected, const Canvas& actual) {
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            if (expected.At(x, y) != actual.At(x, y)) {
                return "(" + std::to_string(x) + ", " + std::to_string(y) + "): " + std::to_string(actual.At(x, y)) +
                       " instead of " + std::to_string(expected.At(x, y));
            }
        }
    }
    return "";
}

void RunScenario(const Scenario& s, unsigned seed) {
    Canvas direct(kWidth, kHeight);
    Canvas directOther(kWidth, kHeight);
    // A 32-bit DC to make the bitmaps compatible with (a memory DC's own is monochrome).
    Canvas like(1, 1);
    MemoryBitmap memory(like.dc());
    MemoryBitmap memoryOther(like.dc());
    Target a{direct.dc(), directOther.dc()};
    Target b{memory.dc, memoryOther.dc};

    std::mt19937 random(seed);
    std::uniform_int_distribution<int> pickX(-12, kWidth + 12), pickY(-12, kHeight + 12);
    std::uniform_int_distribution<std::size_t> pickOp(0, s.ops.size() * 8);
    std::uniform_int_distribution<unsigned> pickColour(0, 0xFFFFFF);
    for (int i = 0; i < s.steps; ++i) {
        const std::size_t k = pickOp(random);
        // Dots most of the time, as in a frame.
        const Op op = k < s.ops.size() ? s.ops[k] : Op::kDot;
        const int x = pickX(random), y = pickY(random);
        const COLORREF colour = pickColour(random);
        const COLORREF seenDirect = Apply(a, op, x, y, colour);
        const COLORREF seenMemory = Apply(b, op, x, y, colour);
        ASSERT_EQ(seenDirect, seenMemory) << s.name << ": step " << i << " read another pixel";
    }
    Canvas shown(kWidth, kHeight, RGB(1, 2, 3));
    memory.CopyTo(shown);
    EXPECT_EQ(FirstDifference(direct, shown), "") << s.name;
    Canvas shownOther(kWidth, kHeight, RGB(1, 2, 3));
    memoryOther.CopyTo(shownOther);
    EXPECT_EQ(FirstDifference(directOther, shownOther), "") << s.name << " (the second bitmap)";
}

}  // namespace

TEST(GdiDotSequence, MemoryBitmapEndsAsTheSameCallsOnADibSection) {
    const Scenario scenarios[] = {
        {"a trail alone, longer than any batch of dots", 120000, {}},
        {"reads and single pixels between dots", 20000, {Op::kReadPixel, Op::kSetPixel}},
        {"fills of part and of all of the bitmap", 20000, {Op::kFill, Op::kFillAll, Op::kReadPixel}},
        {"pens change between dots", 20000, {Op::kNullPen, Op::kBlackPen, Op::kColourPen, Op::kReadPixel}},
        {"the origin and the clip change between dots",
         20000,
         {Op::kOrigin, Op::kClip, Op::kClipBox, Op::kNoClip, Op::kReadPixel}},
        {"dots of other sizes among them", 20000, {Op::kOddDot, Op::kReadPixel}},
        {"a second DC draws on a second bitmap in between", 20000, {Op::kOtherDc}},
        {"saved and restored states", 20000, {Op::kSaveRestore, Op::kReadPixel}},
        {"everything at once",
         40000,
         {Op::kOddDot, Op::kFill, Op::kFillAll, Op::kReadPixel, Op::kSetPixel, Op::kNullPen, Op::kBlackPen,
          Op::kColourPen, Op::kOrigin, Op::kClip, Op::kClipBox, Op::kNoClip, Op::kOtherDc, Op::kSaveRestore}},
    };
    unsigned seed = 29;
    for (const Scenario& s : scenarios) {
        SCOPED_TRACE(s.name);
        RunScenario(s, seed++);
    }
}

// A bitmap that goes away with dots drawn on it and not yet looked at takes them along:
// the next bitmap, made at once and likely in its place, shows none of them.
TEST(GdiDotSequence, BitmapDeletedWithUnseenDotsLeavesNothingBehind) {
    Canvas like(1, 1);
    HDC dc = CreateCompatibleDC(like.dc());
    for (int round = 0; round < 3; ++round) {
        HBITMAP bitmap = CreateCompatibleBitmap(like.dc(), kWidth, kHeight);
        HGDIOBJ old = SelectObject(dc, bitmap);
        RECT rc{0, 0, kWidth, kHeight};
        FillRect(dc, &rc, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
        EXPECT_EQ(GetPixel(dc, 50, 50), RGB(255, 255, 255)) << "round " << round;
        for (int i = 0; i < 500; ++i) {
            Dot(dc, 50 + i % 7, 50 + i % 5, 10, RGB(9, 8, 7));
        }
        SelectObject(dc, old);
        DeleteObject(bitmap);
    }
    DeleteDC(dc);
}
