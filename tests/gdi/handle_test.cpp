// The handle table: stale and wrong-kind handles fail cleanly, selected objects are not
// freed, stock objects survive deletion, and nothing leaks.
#include "gdi/object.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

TEST(GdiHandles, StaleHandleIsRefusedEverywhere) {
    HBRUSH brush = CreateSolidBrush(RGB(1, 2, 3));
    ASSERT_NE(brush, nullptr);
    // Deleting frees the slot in the handle table, and the next CreateSolidBrush may take that
    // slot.
    ASSERT_TRUE(DeleteObject(brush));
    // The slot is reused by the next object; the old handle must not reach it.
    HBRUSH reused = CreateSolidBrush(RGB(4, 5, 6));
    // The error is cleared first so that ERROR_INVALID_HANDLE can only have come from this
    // GetObjectType call.
    SetLastError(0);
    EXPECT_EQ(GetObjectType(brush), 0);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
    EXPECT_FALSE(DeleteObject(brush));
    EXPECT_EQ(GetObjectType(reused), OBJ_BRUSH);
    HDC dc = CreateCompatibleDC(nullptr);
    // Neither SelectObject nor FillRect may act on the brush that now occupies the slot: the first
    // returns null and the second returns 0.
    EXPECT_EQ(SelectObject(dc, brush), nullptr);
    RECT rc{0, 0, 1, 1};
    EXPECT_EQ(FillRect(dc, &rc, brush), 0);
    DeleteDC(dc);
    DeleteObject(reused);
}

TEST(GdiHandles, WrongKindAndGarbageHandlesFail) {
    HPEN pen = CreatePen(PS_SOLID, 1, 0);
    HDC dc = CreateCompatibleDC(nullptr);
    // The list holds null, two small values, all bits set, an arbitrary value, and a live pen,
    // which is the wrong kind of object for every DC call below.
    const std::vector<HANDLE> bad = {nullptr, reinterpret_cast<HANDLE>(1), reinterpret_cast<HANDLE>(~std::uintptr_t{0}),
                                     reinterpret_cast<HANDLE>(0x12345678), pen};
    for (HANDLE h : bad) {
        EXPECT_FALSE(DeleteDC(static_cast<HDC>(h)));
        EXPECT_EQ(SetBkColor(static_cast<HDC>(h), 0), CLR_INVALID);
        EXPECT_FALSE(Ellipse(static_cast<HDC>(h), 0, 0, 4, 4));
        // The destination is valid, so this failure can only come from checking the bad source DC.
        EXPECT_FALSE(BitBlt(dc, 0, 0, 1, 1, static_cast<HDC>(h), 0, 0, SRCCOPY));
    }
    // A live handle with bits set above its 32 names no object either, for every kind of
    // call: the calls of a frame's dots check handles their own quick way.
    HBRUSH brush = CreateSolidBrush(RGB(7, 8, 9));
    // The three patterns are bit 32 alone, bit 47, and all upper 32 bits. The lambda ORs them onto
    // a live handle, so its low 32 bits still match an object in the table.
    for (const std::uintptr_t high : {std::uintptr_t{1} << 32, std::uintptr_t{1} << 47, ~std::uintptr_t{0} << 32}) {
        const auto widened = [&](HANDLE h) {
            return reinterpret_cast<HANDLE>(reinterpret_cast<std::uintptr_t>(h) | high);
        };
        EXPECT_EQ(GetObjectType(widened(brush)), 0);
        EXPECT_EQ(SelectObject(dc, widened(brush)), nullptr);
        EXPECT_FALSE(DeleteObject(widened(brush)));
        EXPECT_FALSE(DeleteObject(widened(pen)));
        EXPECT_EQ(SetBkColor(static_cast<HDC>(widened(dc)), 0), CLR_INVALID);
        EXPECT_FALSE(Ellipse(static_cast<HDC>(widened(dc)), 0, 0, 4, 4));
    }
    // None of the widened calls reached the brush, so it is still a brush and can be deleted once.
    EXPECT_EQ(GetObjectType(brush), OBJ_BRUSH);
    EXPECT_TRUE(DeleteObject(brush));
    // A DC is not an object that DeleteObject takes.
    EXPECT_FALSE(DeleteObject(dc));
    EXPECT_EQ(GetObjectType(dc), OBJ_MEMDC);
    EXPECT_TRUE(DeleteDC(dc));
    EXPECT_FALSE(DeleteDC(dc));
    EXPECT_TRUE(DeleteObject(pen));
}

TEST(GdiHandles, SelectedObjectIsNotFreedUntilDeselected) {
    HDC dc = CreateCompatibleDC(nullptr);
    HBRUSH brush = CreateSolidBrush(RGB(9, 9, 9));
    HGDIOBJ old = SelectObject(dc, brush);
    EXPECT_EQ(old, GetStockObject(WHITE_BRUSH));
    // While the brush is selected, the delete fails and the brush stays alive. Selecting the old
    // brush back returns this brush, after which the delete works.
    EXPECT_FALSE(DeleteObject(brush));
    EXPECT_EQ(GetObjectType(brush), OBJ_BRUSH);
    EXPECT_EQ(SelectObject(dc, old), brush);
    EXPECT_TRUE(DeleteObject(brush));
    DeleteDC(dc);
}

TEST(GdiHandles, DeletingADcReleasesItsSelections) {
    HDC dc = CreateCompatibleDC(nullptr);
    HBRUSH brush = CreateSolidBrush(RGB(9, 9, 9));
    SelectObject(dc, brush);
    // DeleteDC drops the DC's hold on the brush, so the brush can be deleted afterwards.
    DeleteDC(dc);
    EXPECT_TRUE(DeleteObject(brush));
}

TEST(GdiHandles, StockObjectsIgnoreDeletion) {
    const int stock[] = {WHITE_BRUSH, LTGRAY_BRUSH, GRAY_BRUSH, DKGRAY_BRUSH, BLACK_BRUSH,     NULL_BRUSH,
                         WHITE_PEN,   BLACK_PEN,    NULL_PEN,   SYSTEM_FONT,  DEFAULT_GUI_FONT};
    for (int index : stock) {
        HGDIOBJ h = GetStockObject(index);
        ASSERT_NE(h, nullptr) << index;
        // For stock objects, DeleteObject reports success but frees nothing: the handle keeps its
        // type, and GetStockObject returns the same handle again.
        EXPECT_TRUE(DeleteObject(h)) << index;
        EXPECT_NE(GetObjectType(h), 0) << index;
        EXPECT_EQ(GetStockObject(index), h) << index;
    }
    EXPECT_EQ(GetObjectType(GetStockObject(BLACK_PEN)), OBJ_PEN);
    EXPECT_EQ(GetObjectType(GetStockObject(SYSTEM_FONT)), OBJ_FONT);
    // Indexes outside the stock set yield null.
    EXPECT_EQ(GetStockObject(-1), nullptr);
    EXPECT_EQ(GetStockObject(99), nullptr);
}

TEST(GdiHandles, GetObjectDescribesObjects) {
    HBRUSH brush = CreateSolidBrush(RGB(10, 20, 30));
    LOGBRUSH lb{};
    EXPECT_EQ(GetObjectW(brush, sizeof lb, &lb), static_cast<int>(sizeof lb));
    EXPECT_EQ(lb.lbStyle, static_cast<UINT>(BS_SOLID));
    EXPECT_EQ(lb.lbColor, RGB(10, 20, 30));
    // A null buffer with size 0 asks for the size needed. A 2-byte buffer is too small for a
    // LOGBRUSH, so nothing is written and 0 comes back.
    EXPECT_EQ(GetObjectW(brush, 0, nullptr), static_cast<int>(sizeof lb));
    EXPECT_EQ(GetObjectW(brush, 2, &lb), 0);
    DeleteObject(brush);

    HDC dc = CreateCompatibleDC(nullptr);
    HBITMAP mono = static_cast<HBITMAP>(GetCurrentObject(dc, OBJ_BITMAP));
    BITMAP bm{};
    ASSERT_EQ(GetObjectW(mono, sizeof bm, &bm), static_cast<int>(sizeof bm));
    EXPECT_EQ(bm.bmWidth, 1);
    EXPECT_EQ(bm.bmHeight, 1);
    EXPECT_EQ(bm.bmBitsPixel, 1);
    DeleteDC(dc);
}

TEST(GdiHandles, ThousandsOfObjectsComeAndGoWithoutLeaks) {
    // The count is taken relative to its value here, so objects left by earlier tests do not
    // change the result.
    const std::size_t before = winapi::LiveGdiObjectCount();
    std::vector<HGDIOBJ> objects;
    for (int i = 0; i < 5000; ++i) {
        objects.push_back(CreateSolidBrush(static_cast<COLORREF>(i)));
    }
    EXPECT_EQ(winapi::LiveGdiObjectCount(), before + 5000);
    for (HGDIOBJ h : objects) {
        EXPECT_TRUE(DeleteObject(h));
    }
    EXPECT_EQ(winapi::LiveGdiObjectCount(), before);
}

TEST(GdiHandles, BrushFailureCanBeInjected) {
    // One injected failure: the first creation returns null with an error set, and the very next
    // one succeeds.
    winapi::FailNextBrushCreations(1);
    SetLastError(0);
    EXPECT_EQ(CreateSolidBrush(0), nullptr);
    EXPECT_NE(GetLastError(), 0u);
    HBRUSH ok = CreateSolidBrush(0);
    EXPECT_NE(ok, nullptr);
    DeleteObject(ok);
}
