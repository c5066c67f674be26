// Icons from resource images (DIB at 4, 8 and 32 bits with AND masks, PNG), from
// bitmaps, drawn with and without scaling; malformed images are refused.
#include "canvas.h"
#include "gdi/object.h"
#include "gdi/png_writer.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <vector>

namespace {

// The tests expect a canvas made without a colour to start this white; that white is what stays
// visible where an icon is masked out.
constexpr COLORREF kWhite = RGB(255, 255, 255);

// A DIB icon image of w x h: header, palette, XOR rows, AND rows, bottom-up.
std::vector<BYTE> DibIcon(int w, int h, int bpp, const std::vector<RGBQUAD>& palette,
                          const std::vector<std::uint32_t>& pixels, const std::vector<bool>& transparent) {
    BITMAPINFOHEADER hdr{};
    hdr.biSize = sizeof hdr;
    hdr.biWidth = w;
    // The height is doubled because the XOR image and the AND mask are stacked in one bitmap, h
    // rows each.
    hdr.biHeight = 2 * h;
    hdr.biPlanes = 1;
    hdr.biBitCount = static_cast<WORD>(bpp);
    hdr.biClrUsed = static_cast<DWORD>(palette.size());
    std::vector<BYTE> out(sizeof hdr);
    std::memcpy(out.data(), &hdr, sizeof hdr);
    for (const RGBQUAD& q : palette) {
        const BYTE* b = reinterpret_cast<const BYTE*>(&q);
        out.insert(out.end(), b, b + 4);
    }
    // Rows are padded to whole 4-byte words. For w=2 at 4 bits, (8+31)/32*4 gives 4 bytes; the
    // 1-bit mask row for w=2 is also 4 bytes.
    const std::size_t xorStride = ((static_cast<std::size_t>(w) * bpp + 31) / 32) * 4;
    const std::size_t andStride = ((static_cast<std::size_t>(w) + 31) / 32) * 4;
    for (int y = h - 1; y >= 0; --y) {
        std::vector<BYTE> row(xorStride, 0);
        for (int x = 0; x < w; ++x) {
            const std::uint32_t v = pixels[static_cast<std::size_t>(y) * w + x];
            if (bpp == 32) {
                std::memcpy(&row[4 * x], &v, 4);
            } else {
                // The first pixel goes in the highest bits. At 4 bits, x=0 shifts by 4 into the
                // high nibble and x=1 shifts by 0 into the low nibble.
                const int perByte = 8 / bpp;
                row[x / perByte] |= static_cast<BYTE>(v << ((perByte - 1 - x % perByte) * bpp));
            }
        }
        out.insert(out.end(), row.begin(), row.end());
    }
    for (int y = h - 1; y >= 0; --y) {
        std::vector<BYTE> row(andStride, 0);
        for (int x = 0; x < w; ++x) {
            if (transparent[static_cast<std::size_t>(y) * w + x]) {
                // A set AND bit marks a transparent pixel, and the bits are filled from the most
                // significant one down.
                row[x / 8] |= static_cast<BYTE>(0x80 >> (x % 8));
            }
        }
        out.insert(out.end(), row.begin(), row.end());
    }
    return out;
}

HICON FromBytes(std::vector<BYTE>& bytes, int cx = 0, int cy = 0) {
    // TRUE asks for an icon rather than a cursor, and 0x00030000 is the resource format version
    // passed to CreateIconFromResourceEx. A cx or cy of 0 keeps the image's own size.
    return CreateIconFromResourceEx(bytes.data(), static_cast<DWORD>(bytes.size()), TRUE, 0x00030000, cx, cy, 0);
}

}  // namespace

TEST(GdiIcon, PalettedImagesWithMaskAtFourAndEightBits) {
    const std::vector<RGBQUAD> palette = {{0, 0, 255, 0}, {255, 0, 0, 0}};  // red, blue
    for (int bpp : {4, 8}) {
        // Pixel values 0 and 1 index the palette. Only the bottom-right pixel is transparent, so
        // that one must stay white.
        std::vector<BYTE> bytes = DibIcon(2, 2, bpp, palette, {0, 1, 1, 0}, {false, false, false, true});
        const std::size_t icons = winapi::LiveIconCount();
        HICON icon = FromBytes(bytes);
        ASSERT_NE(icon, nullptr) << bpp;
        EXPECT_EQ(winapi::LiveIconCount(), icons + 1);
        Canvas c(4, 4);
        // Width and height of 0 draw the icon at its own 2x2 size, so it covers pixels (1..2,
        // 1..2).
        ASSERT_TRUE(DrawIconEx(c.dc(), 1, 1, icon, 0, 0, 0, nullptr, DI_NORMAL));
        EXPECT_EQ(c.At(1, 1), RGB(255, 0, 0)) << bpp;
        EXPECT_EQ(c.At(2, 1), RGB(0, 0, 255)) << bpp;
        EXPECT_EQ(c.At(1, 2), RGB(0, 0, 255)) << bpp;
        EXPECT_EQ(c.At(2, 2), kWhite) << bpp;  // masked out
        EXPECT_EQ(c.At(0, 0), kWhite) << bpp;
        EXPECT_TRUE(DestroyIcon(icon));
        // After the first destroy the handle no longer names an icon, so the second destroy fails
        // and the live count is back where it started.
        EXPECT_FALSE(DestroyIcon(icon));
        EXPECT_EQ(winapi::LiveIconCount(), icons);
    }
}

TEST(GdiIcon, ThirtyTwoBitAlphaBlends) {
    // The top byte is alpha: 0xFF is opaque black, while 0x80 is about half. Black at alpha 128
    // over white gives about 127, and the tolerance of 2 allows for rounding.
    std::vector<BYTE> bytes = DibIcon(2, 1, 32, {}, {0xFF000000u, 0x80000000u}, {false, false});
    HICON icon = FromBytes(bytes);
    ASSERT_NE(icon, nullptr);
    Canvas c(2, 1);
    DrawIconEx(c.dc(), 0, 0, icon, 0, 0, 0, nullptr, DI_NORMAL);
    EXPECT_EQ(c.At(0, 0), RGB(0, 0, 0));
    EXPECT_NEAR(GetRValue(c.At(1, 0)), 127, 2);
    DestroyIcon(icon);
}

TEST(GdiIcon, ScaledDrawingAndDefaultSize) {
    std::vector<BYTE> bytes =
        DibIcon(2, 2, 32, {}, {0xFFFF0000u, 0xFFFF0000u, 0xFFFF0000u, 0xFFFF0000u}, {false, false, false, false});
    HICON icon = FromBytes(bytes);
    Canvas c(40, 40);
    // An 8x8 size stretches the 2x2 image over pixels 0..7 and no further.
    DrawIconEx(c.dc(), 0, 0, icon, 8, 8, 0, nullptr, DI_NORMAL);
    EXPECT_EQ(c.At(7, 7), RGB(255, 0, 0));
    EXPECT_EQ(c.At(8, 8), kWhite);
    c.Fill(kWhite);
    DrawIcon(c.dc(), 0, 0, icon);  // the system icon size, 32 at 96 DPI
    EXPECT_EQ(c.At(31, 31), RGB(255, 0, 0));
    EXPECT_EQ(c.At(32, 32), kWhite);
    DestroyIcon(icon);
}

TEST(GdiIcon, PngImage) {
    Canvas src(3, 2, RGB(0, 128, 0));
    const std::string path = ::testing::TempDir() + "icon_test.png";
    // The PNG is written to a temporary file only to get its bytes, and the file is removed once
    // they are read.
    ASSERT_TRUE(winapi::WritePng(src.bitmap(), path.c_str()));
    std::ifstream in(path, std::ios::binary);
    std::vector<BYTE> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::remove(path.c_str());
    HICON icon = FromBytes(bytes);
    ASSERT_NE(icon, nullptr);
    ICONINFO info{};
    // info's two bitmaps are deleted by the test itself at the end, after CreateIconIndirect has
    // used them.
    ASSERT_TRUE(GetIconInfo(icon, &info));
    BITMAP bm{};
    GetObjectW(info.hbmColor, sizeof bm, &bm);
    EXPECT_EQ(bm.bmWidth, 3);
    EXPECT_EQ(bm.bmHeight, 2);
    // The bitmaps make the same icon again.
    HICON copy = CreateIconIndirect(&info);
    ASSERT_NE(copy, nullptr);
    Canvas c(3, 2);
    DrawIconEx(c.dc(), 0, 0, copy, 0, 0, 0, nullptr, DI_NORMAL);
    EXPECT_EQ(c.At(2, 1), RGB(0, 128, 0));
    DeleteObject(info.hbmColor);
    DeleteObject(info.hbmMask);
    DestroyIcon(copy);
    DestroyIcon(icon);
}

TEST(GdiIcon, MalformedImagesAreRefused) {
    // The image starts with the 40-byte BITMAPINFOHEADER. Cuts at 0, 3 and 39 end inside it, while
    // the last cut loses only the final mask byte.
    std::vector<BYTE> good = DibIcon(2, 2, 8, {{0, 0, 0, 0}}, {0, 0, 0, 0}, {false, false, false, false});
    for (std::size_t cut : {std::size_t{0}, std::size_t{3}, std::size_t{39}, good.size() - 1}) {
        std::vector<BYTE> part(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(cut));
        part.push_back(0);  // keep data() valid for an empty cut
        SetLastError(0);
        // The size passed is cut, not part.size(), so the padding byte is never counted as data.
        EXPECT_EQ(CreateIconFromResourceEx(part.data(), static_cast<DWORD>(cut), TRUE, 0x00030000, 0, 0, 0), nullptr)
            << cut;
    }
    // A palette index past the palette.
    std::vector<BYTE> badIndex = DibIcon(2, 2, 8, {{0, 0, 0, 0}}, {0, 5, 0, 0}, {false, false, false, false});
    // Index 5 points past the one-entry palette, so the image is refused.
    EXPECT_EQ(FromBytes(badIndex), nullptr);
    // The bytes begin like a PNG but end before any chunk.
    std::vector<BYTE> notPng = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A, 1, 2, 3};
    EXPECT_EQ(FromBytes(notPng), nullptr);
    EXPECT_EQ(CreateIconFromResourceEx(nullptr, 10, TRUE, 0x00030000, 0, 0, 0), nullptr);
    // A null DC with a null icon must fail rather than draw.
    EXPECT_FALSE(DrawIconEx(nullptr, 0, 0, nullptr, 0, 0, 0, nullptr, DI_NORMAL));
}
