// The icon group of the compiled mirel.res and the choice of an image for a size.
#include <windows.h>
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "gdi/dpi.h"
#include "res/icon_dir.h"
#include "res/module_resources.h"
#include "res_test_util.h"
#include "resource.h"

using winapi::res::ByteReader;

namespace {

// Registers the compiled mirel.res before each test, so that FindResourceW and LoadResource with a
// null module find its resources.
class CompiledIcons : public ::testing::Test {
protected:
    void SetUp() override {
        auto status = winapi::RegisterModuleResources(restest::CompiledRes().data(), restest::CompiledRes().size());
        ASSERT_TRUE(status.ok()) << status.error().Describe();
    }
    // Returns the raw RT_GROUP_ICON bytes of ICON_MAIN, as a span over the loaded resource whose
    // length comes from SizeofResource. It returns an empty span if the group is not found.
    static winapi::res::Bytes Group() {
        HRSRC h = FindResourceW(nullptr, MAKEINTRESOURCEW(ICON_MAIN), RT_GROUP_ICON);
        if (h == nullptr) {
            return {};
        }
        return winapi::res::Bytes(static_cast<const std::byte*>(LockResource(LoadResource(nullptr, h))),
                                  SizeofResource(nullptr, h));
    }
};

// One image of the group: size is both its width and its height in pixels, and bits is its colour
// depth.
struct Image {
    int size;
    int bits;
};
// In the order the group lists them.
const Image kImages[] = {{48, 4}, {32, 4},   {24, 4},  {16, 4},  {48, 8},  {32, 8}, {24, 8},
                         {16, 8}, {256, 32}, {48, 32}, {32, 32}, {24, 32}, {16, 32}};

TEST_F(CompiledIcons, GroupListsThirteenImages) {
    // true parses the data as an icon group; the cursor test below passes false.
    auto group = winapi::res::ParseIconGroup(Group(), true);
    ASSERT_TRUE(group.ok()) << group.error().Describe();
    ASSERT_EQ(group->size(), std::size(kImages));
    for (std::size_t i = 0; i < std::size(kImages); ++i) {
        SCOPED_TRACE("image " + std::to_string(i));
        const auto& e = (*group)[i];
        EXPECT_EQ(e.width, kImages[i].size);
        EXPECT_EQ(e.height, kImages[i].size);
        EXPECT_EQ(e.bitCount, kImages[i].bits);
        EXPECT_EQ(e.planes, 1);
        // Only the 4-bit images give a palette count (16); the 8-bit and 32-bit entries are
        // expected to carry 0.
        EXPECT_EQ(e.colourCount, kImages[i].bits == 4 ? 16 : 0);

        // Each entry names an RT_ICON resource of the stated size whose image agrees.
        HRSRC h = FindResourceExW(nullptr, RT_ICON, MAKEINTRESOURCEW(e.id), 0x0804);
        // The RT_ICON image is looked up under language 0x0804, and its stored size must equal the
        // group's bytesInRes.
        ASSERT_NE(h, nullptr);
        ASSERT_EQ(SizeofResource(nullptr, h), e.bytesInRes);
        auto* p = static_cast<const std::byte*>(LockResource(LoadResource(nullptr, h)));
        ByteReader in(winapi::res::Bytes(p, e.bytesInRes));
        if (kImages[i].size == 256) {
            // The large image is PNG: signature, then IHDR with width and height.
            static const unsigned char sig[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
            ASSERT_GE(e.bytesInRes, 24u);
            EXPECT_EQ(std::memcmp(p, sig, 8), 0);
            // In a PNG the width is big-endian at bytes 16 to 19, after the 8-byte signature, the
            // chunk length and the IHDR tag. Bytes 18 and 19 are its low half, and 256 is 0x0100.
            // The 24-byte minimum covers the width and the height.
            EXPECT_EQ(std::to_integer<int>(p[18]) << 8 | std::to_integer<int>(p[19]), 256);
        } else {
            EXPECT_EQ(*in.u32(), 40u);                               // BITMAPINFOHEADER
            EXPECT_EQ(*in.u32(), static_cast<DWORD>(e.width));       // width
            // The height is doubled because the DIB holds the colour image and the AND mask
            // stacked one above the other.
            EXPECT_EQ(*in.u32(), static_cast<DWORD>(e.height * 2));  // image and AND mask
            EXPECT_EQ(*in.u16(), 1);                                 // planes
            EXPECT_EQ(*in.u16(), kImages[i].bits);
            EXPECT_EQ(*in.u32(), 0u);  // BI_RGB
            // Header, palette, XOR bitmap and AND mask fill the image exactly.
            const std::size_t row = ((e.width * kImages[i].bits + 31) / 32) * 4;
            const std::size_t mask = ((e.width + 31) / 32) * 4;
            const std::size_t palette = kImages[i].bits <= 8 ? (std::size_t{1} << kImages[i].bits) * 4 : 0;
            EXPECT_EQ(e.bytesInRes, 40 + palette + (row + mask) * e.height);
        }
    }
}

// Every case names the image it expects by size and depth. The id that lookup returns is matched
// against the parsed group to find that image's width and depth. For 64, 48 is 16 away and 256 is
// 192 away, so 48 wins; any size above 256 falls to 256.
TEST_F(CompiledIcons, LookupChoosesClosestSizeThenDeepest) {
    struct Case {
        int cx, cy;
        UINT flags;
        Image want;
    };
    const Case cases[] = {
        {32, 32, LR_DEFAULTCOLOR, {32, 32}}, {16, 16, LR_DEFAULTCOLOR, {16, 32}},
        {48, 48, LR_DEFAULTCOLOR, {48, 32}}, {256, 256, LR_DEFAULTCOLOR, {256, 32}},
        {20, 20, LR_DEFAULTCOLOR, {24, 32}},  // 16 and 24 are as close: the larger wins
        {40, 40, LR_DEFAULTCOLOR, {48, 32}},  // same
        {64, 64, LR_DEFAULTCOLOR, {48, 32}}, {512, 512, LR_DEFAULTCOLOR, {256, 32}},
        {0, 0, LR_DEFAULTCOLOR, {32, 32}},  // the system icon size at 96 DPI
        {32, 32, LR_MONOCHROME, {32, 4}},   // no 1-bit image: the shallowest there is
    };
    auto group = Group();
    ASSERT_FALSE(group.empty());
    // The lookup API takes a non-const BYTE pointer, so the group is copied into a buffer of its
    // own.
    std::vector<BYTE> bits(group.size());
    std::memcpy(bits.data(), group.data(), group.size());
    auto parsed = winapi::res::ParseIconGroup(group, true);
    ASSERT_TRUE(parsed.ok());
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.cx) + "x" + std::to_string(c.cy) + " flags " + std::to_string(c.flags));
        int id = LookupIconIdFromDirectoryEx(bits.data(), TRUE, c.cx, c.cy, c.flags);
        ASSERT_NE(id, 0);
        bool found = false;
        for (const auto& e : *parsed) {
            if (e.id != id) {
                continue;
            }
            found = true;
            EXPECT_EQ(e.width, c.want.size);
            EXPECT_EQ(e.bitCount, c.want.bits);
        }
        EXPECT_TRUE(found);
    }
    // LookupIconIdFromDirectory must choose the same image as a 32x32 lookup with no flags.
    EXPECT_EQ(LookupIconIdFromDirectory(bits.data(), TRUE), LookupIconIdFromDirectoryEx(bits.data(), TRUE, 32, 32, 0));
}

// The default icon size is 32 scaled by DPI / 96: 144 gives 48 and 120 gives 40. A 0x0 lookup at
// 144 DPI then picks the 48-pixel image. The last step sets 96 DPI again, so the default goes back
// to 32 for later tests.
TEST_F(CompiledIcons, DefaultSizeFollowsTheSystemDpi) {
    auto group = Group();
    std::vector<BYTE> bits(group.size());
    std::memcpy(bits.data(), group.data(), group.size());
    auto parsed = winapi::res::ParseIconGroup(group, true);
    ASSERT_TRUE(parsed.ok());
    auto widthOf = [&](int id) {
        for (const auto& e : *parsed) {
            if (e.id == id) {
                return e.width;
            }
        }
        return -1;
    };
    winapi::SetSystemDpi(144);
    EXPECT_EQ(winapi::DefaultIconSize(), 48);
    EXPECT_EQ(widthOf(LookupIconIdFromDirectoryEx(bits.data(), TRUE, 0, 0, 0)), 48);
    winapi::SetSystemDpi(120);
    EXPECT_EQ(winapi::DefaultIconSize(), 40);
    winapi::SetSystemDpi(96);
    EXPECT_EQ(widthOf(LookupIconIdFromDirectoryEx(bits.data(), TRUE, 0, 0, 0)), 32);
}

TEST(IconLookup, RejectsWrongDirectories) {
    // A cursor directory asked for as an icon, and the other way round, and none.
    restest::Bytes icon;
    // A one-entry icon directory: reserved 0, type 1, count 1, then a 14-byte entry for a 32x32
    // image of 32 bits, 100 bytes long, with id 7.
    icon.u16(0).u16(1).u16(1).u8(32).u8(32).u8(0).u8(0).u16(1).u16(32).u32(100).u16(7);
    std::vector<BYTE> bits(icon.size());
    std::memcpy(bits.data(), icon.data().data(), icon.size());
    EXPECT_EQ(LookupIconIdFromDirectoryEx(bits.data(), TRUE, 32, 32, 0), 7);
    SetLastError(0);
    EXPECT_EQ(LookupIconIdFromDirectoryEx(bits.data(), FALSE, 32, 32, 0), 0);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_DATA));
    bits[2] = 1;  // reserved must be 0
    // Byte 0 is the low byte of the reserved word, so setting it makes the directory invalid even
    // when it is read as an icon.
    bits[0] = 1;
    EXPECT_EQ(LookupIconIdFromDirectoryEx(bits.data(), TRUE, 32, 32, 0), 0);
    SetLastError(0);
    EXPECT_EQ(LookupIconIdFromDirectoryEx(nullptr, TRUE, 32, 32, 0), 0);
    // A null directory is reported as ERROR_INVALID_PARAMETER, whereas a directory of the wrong
    // kind gives ERROR_INVALID_DATA.
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
}

TEST(IconLookup, CursorGroupsCountTheMaskInTheirHeight) {
    // Cursor entries store 16-bit width and height, the height doubled.
    restest::Bytes cursor;
    cursor.u16(0).u16(2).u16(2);
    // Each cursor entry is width, height, planes and bits as 16-bit values, then a 32-bit size and
    // a 16-bit id, which is 14 bytes, the same as an icon entry. The stored height 64 must be
    // parsed as 32.
    cursor.u16(32).u16(64).u16(1).u16(1).u32(300).u16(3);
    cursor.u16(48).u16(96).u16(1).u16(1).u32(400).u16(4);
    auto parsed = winapi::res::ParseIconGroup(cursor.span(), false);
    ASSERT_TRUE(parsed.ok()) << parsed.error().Describe();
    EXPECT_EQ((*parsed)[0].height, 32);
    std::vector<BYTE> bits(cursor.size());
    std::memcpy(bits.data(), cursor.data().data(), cursor.size());
    EXPECT_EQ(LookupIconIdFromDirectoryEx(bits.data(), FALSE, 48, 48, 0), 4);
    // 30 is 2 away from 32 and 18 away from 48, so the 32-pixel cursor (id 3) is chosen.
    EXPECT_EQ(LookupIconIdFromDirectoryEx(bits.data(), FALSE, 30, 30, 0), 3);
}

}  // namespace
