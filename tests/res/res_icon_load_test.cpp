// LoadIconW and LoadImageW on the embedded icon: the image chosen for each size, the
// shared handle of LoadIconW, and the picture itself drawn onto a memory DC.
#include <windows.h>
#include <gtest/gtest.h>

#include "resource.h"

namespace {

// Gets the icon's width from its colour bitmap, or from the mask when there is none, and returns
// -1 if either GetIconInfo or GetObjectW fails. GetIconInfo hands the caller bitmaps it must
// delete, so both are freed before returning on every path past the first check.
int IconWidth(HICON icon) {
    ICONINFO info{};
    if (!GetIconInfo(icon, &info)) {
        return -1;
    }
    BITMAP bm{};
    HBITMAP colour = info.hbmColor ? info.hbmColor : info.hbmMask;
    int width = GetObjectW(colour, sizeof bm, &bm) ? bm.bmWidth : -1;
    if (info.hbmColor) {
        DeleteObject(info.hbmColor);
    }
    if (info.hbmMask) {
        DeleteObject(info.hbmMask);
    }
    return width;
}

// A second LoadIconW with the same instance and name must give back the very same handle, and the
// image it holds is 32 pixels wide.
TEST(IconLoad, LoadIconIsSharedAtTheSystemSize) {
    HINSTANCE self = GetModuleHandleW(nullptr);
    HICON icon = LoadIconW(self, MAKEINTRESOURCEW(ICON_MAIN));
    ASSERT_NE(icon, nullptr) << GetLastError();
    EXPECT_EQ(LoadIconW(self, MAKEINTRESOURCEW(ICON_MAIN)), icon) << "LoadIconW hands out one shared icon";
    EXPECT_EQ(IconWidth(icon), 32);
}

TEST(IconLoad, LoadImageSizes) {
    HINSTANCE self = GetModuleHandleW(nullptr);
    // 20 and 64 are not among the sizes the group holds, so those two check that the loaded icon
    // is scaled to the size asked for rather than left at the nearest stored size.
    for (int size : {16, 24, 32, 48, 256, 20, 64}) {
        SCOPED_TRACE(size);
        HANDLE h = LoadImageW(self, MAKEINTRESOURCEW(ICON_MAIN), IMAGE_ICON, size, size, LR_DEFAULTCOLOR);
        ASSERT_NE(h, nullptr) << GetLastError();
        EXPECT_EQ(IconWidth(static_cast<HICON>(h)), size) << "made at the size asked for";
        HANDLE again = LoadImageW(self, MAKEINTRESOURCEW(ICON_MAIN), IMAGE_ICON, size, size, LR_DEFAULTCOLOR);
        EXPECT_NE(again, h) << "not shared without LR_SHARED";
        // Both handles are destroyed on each pass, because without LR_SHARED each load is a
        // separate icon that the caller owns.
        EXPECT_TRUE(DestroyIcon(static_cast<HICON>(h)));
        EXPECT_TRUE(DestroyIcon(static_cast<HICON>(again)));
    }
    // No size and no LR_DEFAULTSIZE: the chosen image at its own size.
    HANDLE own = LoadImageW(self, MAKEINTRESOURCEW(ICON_MAIN), IMAGE_ICON, 0, 0, 0);
    ASSERT_NE(own, nullptr);
    EXPECT_EQ(IconWidth(static_cast<HICON>(own)), 32);
    DestroyIcon(static_cast<HICON>(own));
}

// SetLastError(0) before each call makes sure the error code checked afterwards was set by that
// call. Asking for a bitmap under an icon's name fails with ERROR_NOT_SUPPORTED, not with a
// not-found error.
TEST(IconLoad, Errors) {
    HINSTANCE self = GetModuleHandleW(nullptr);
    SetLastError(0);
    EXPECT_EQ(LoadIconW(self, MAKEINTRESOURCEW(999)), nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_RESOURCE_NAME_NOT_FOUND));
    SetLastError(0);
    EXPECT_EQ(LoadImageW(self, MAKEINTRESOURCEW(ICON_MAIN), IMAGE_BITMAP, 0, 0, 0), nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NOT_SUPPORTED));
    SetLastError(0);
    EXPECT_EQ(LoadIconW(nullptr, IDI_QUESTION), nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_RESOURCE_NAME_NOT_FOUND));
    // The application icon stands in for the system's IDI_APPLICATION.
    EXPECT_NE(LoadIconW(nullptr, IDI_APPLICATION), nullptr);
}

// Draws the icon at 32x32 into a memory bitmap compatible with the screen, then samples the centre
// pixel (16,16) and a pixel near the top edge (16,3). The colour checks use thresholds instead of
// exact values.
TEST(IconLoad, ThePictureIsTheTouchMark) {
    HICON icon = LoadIconW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(ICON_MAIN));
    ASSERT_NE(icon, nullptr);
    HDC screen = GetDC(nullptr);
    if (screen == nullptr) {
        GTEST_SKIP() << "no screen DC without a display driver";
    }
    HDC dc = CreateCompatibleDC(screen);
    HBITMAP bitmap = CreateCompatibleBitmap(screen, 32, 32);
    HGDIOBJ old = SelectObject(dc, bitmap);
    ASSERT_TRUE(DrawIconEx(dc, 0, 0, icon, 32, 32, 0, nullptr, DI_NORMAL));
    COLORREF centre = GetPixel(dc, 16, 16);
    COLORREF square = GetPixel(dc, 16, 3);
    // White dot in the middle, blue square around it.
    EXPECT_GT(GetRValue(centre), 230);
    EXPECT_GT(GetGValue(centre), 230);
    EXPECT_GT(GetBValue(centre), 230);
    EXPECT_GT(GetBValue(square), 180);
    EXPECT_LT(GetRValue(square), 100);
    SelectObject(dc, old);
    DeleteObject(bitmap);
    DeleteDC(dc);
    ReleaseDC(nullptr, screen);
}

}  // namespace
