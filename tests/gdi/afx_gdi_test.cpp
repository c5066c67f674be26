// The framework's drawing classes: ownership, temporary wrappers, exceptions, CRect.
#include "cbrush.h"
#include "cdc.h"
#include "cexception.h"
#include "cgdiobject.h"
#include "cinvalidargexception.h"
#include "cmemoryexception.h"
#include "cpen.h"
#include "crect.h"
#include "cresourceexception.h"
#include "gdi/object.h"

#include <gtest/gtest.h>

// A default-built CDC has no HDC, so FillSolidRect throws a CInvalidArgException by pointer, and
// the handler has to Delete it.
TEST(AfxGdi, FillSolidRectWithoutADcRaisesInvalidArg) {
    CDC dc;
    CRect rc(0, 0, 4, 4);
    bool thrown = false;
    try {
        dc.FillSolidRect(&rc, RGB(255, 255, 255));
    } catch (CInvalidArgException* e) {  // NOLINT: caught as a pointer, as in MFC
        thrown = true;
        e->Delete();
    }
    EXPECT_TRUE(thrown);
}

// FailNextBrushCreations(1) makes just one creation fail, so the constructor throws, and the brush
// built afterwards succeeds once the count is used up.
TEST(AfxGdi, BrushThatCannotBeMadeRaisesResourceException) {
    winapi::FailNextBrushCreations(1);
    bool thrown = false;
    try {
        CBrush brush(RGB(1, 2, 3));
    } catch (CResourceException* e) {  // NOLINT: caught as a pointer, as in MFC
        thrown = true;
        WCHAR text[32] = {};
        // The message must fit in 32 WCHARs and be nonempty.
        EXPECT_TRUE(e->GetErrorMessage(text, 32));
        EXPECT_NE(text[0], 0);
        e->Delete();
    }
    EXPECT_TRUE(thrown);
    CBrush ok(RGB(1, 2, 3));
    EXPECT_NE(ok.GetSafeHandle(), nullptr);
}

// Each throw hands out the same exception object, and Delete does not free it, so second can still
// be used after its Delete.
TEST(AfxGdi, MemoryExceptionIsStaticAndSurvivesDelete) {
    CException* first = nullptr;
    CException* second = nullptr;
    try {
        AfxThrowMemoryException();
    } catch (CException* e) {  // NOLINT: caught as a pointer, as in MFC
        first = e;
        e->Delete();
    }
    try {
        AfxThrowMemoryException();
    } catch (CMemoryException* e) {  // NOLINT: caught as a pointer, as in MFC
        second = e;
        e->Delete();
    }
    EXPECT_EQ(first, second);
    // With room for 3 WCHARs, the message is cut to two characters and the terminator is kept in
    // the last slot.
    WCHAR small[3] = {};
    EXPECT_TRUE(second->GetErrorMessage(small, 3));
    EXPECT_EQ(small[2], 0);  // truncated, still terminated
}

TEST(AfxGdi, ObjectsAreDeletedWithTheirWrappers) {
    // The brush, the pen and the DC each add one live object, and their destructors bring the
    // count back to before.
    const std::size_t before = winapi::LiveGdiObjectCount();
    {
        CBrush brush(RGB(9, 9, 9));
        CPen pen(PS_SOLID, 1, RGB(0, 0, 0));
        CDC dc;
        ASSERT_TRUE(dc.CreateCompatibleDC(nullptr));
        EXPECT_EQ(winapi::LiveGdiObjectCount(), before + 3);
    }
    EXPECT_EQ(winapi::LiveGdiObjectCount(), before);
    CBrush detached(RGB(1, 1, 1));
    // Detach leaves the wrapper without a handle, so its destructor skips the brush and the test
    // has to delete it itself.
    HGDIOBJ h = detached.Detach();
    EXPECT_EQ(detached.GetSafeHandle(), nullptr);
    EXPECT_EQ(GetObjectType(h), OBJ_BRUSH);
    DeleteObject(h);
}

TEST(AfxGdi, SelectObjectHandsBackThePreviousObject) {
    CDC dc;
    dc.CreateCompatibleDC(nullptr);
    CBrush red(RGB(255, 0, 0));
    // A fresh memory DC starts with the stock white brush, and SelectObject returns a wrapper for
    // the brush it replaces.
    CBrush* old = dc.SelectObject(&red);
    ASSERT_NE(old, nullptr);
    EXPECT_EQ(old->GetSafeHandle(), GetStockObject(WHITE_BRUSH));
    CBrush* back = dc.SelectObject(old);
    EXPECT_EQ(back->GetSafeHandle(), red.GetSafeHandle());
    // The same handle gives the same temporary wrapper.
    EXPECT_EQ(CBrush::FromHandle(static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH))), old);
    // A null handle gives no wrapper at all, not one around null.
    EXPECT_EQ(CBrush::FromHandle(nullptr), nullptr);
}

TEST(AfxGdi, TemporaryDcWrapperNeverDeletesTheDc) {
    HDC raw = CreateCompatibleDC(nullptr);
    CDC* temp = CDC::FromHandle(raw);
    ASSERT_NE(temp, nullptr);
    EXPECT_EQ(temp->GetSafeHdc(), raw);
    // Wrapping many other handles recycles the wrapper but leaves the DC alone.
    for (int i = 0; i < 200; ++i) {
        (void)CDC::FromHandle(reinterpret_cast<HDC>(static_cast<std::uintptr_t>(0x1000 + i)));
    }
    // Recycling the temporary wrapper 200 times never destroyed raw, so it is still a memory DC
    // and DeleteDC succeeds.
    EXPECT_EQ(GetObjectType(raw), OBJ_MEMDC);
    EXPECT_TRUE(DeleteDC(raw));
}

// CRect excludes its right and bottom edges: width 30-10=20, and points on x=30 or y=60 are
// outside.
TEST(AfxGeometry, RectHelpers) {
    CRect r(10, 20, 30, 60);
    EXPECT_EQ(r.Width(), 20);
    EXPECT_EQ(r.Height(), 40);
    EXPECT_TRUE(r.PtInRect(CPoint(10, 20)));
    EXPECT_FALSE(r.PtInRect(CPoint(30, 20)));
    EXPECT_FALSE(r.PtInRect(CPoint(10, 60)));
    r.OffsetRect(-10, 5);
    EXPECT_EQ(r, CRect(0, 25, 20, 65));
    CRect i;
    EXPECT_TRUE(i.IntersectRect(&r, CRect(10, 0, 100, 30)));
    EXPECT_EQ(i, CRect(10, 25, 20, 30));
    // With no overlap IntersectRect returns false and sets i to all zeros, which IsRectNull
    // confirms.
    EXPECT_FALSE(i.IntersectRect(&r, CRect(50, 50, 60, 60)));
    EXPECT_TRUE(i.IsRectNull());
    // | makes the bounding union and & makes the intersection; adding a CPoint shifts all four
    // edges.
    EXPECT_EQ(r | CRect(0, 0, 1, 1), CRect(0, 0, 20, 65));
    EXPECT_EQ(r & CRect(5, 30, 8, 100), CRect(5, 30, 8, 65));
    EXPECT_EQ(r + CPoint(1, 1), CRect(1, 26, 21, 66));
    LPCRECT p = r;
    EXPECT_EQ(p->left, 0);
    CRect n(5, 5, 0, 0);
    // NormalizeRect swaps reversed edges, so (5,5,0,0) becomes (0,0,5,5).
    n.NormalizeRect();
    EXPECT_EQ(n, CRect(0, 0, 5, 5));
    EXPECT_EQ(CPoint(1, 2) + CSize(3, 4), CPoint(4, 6));
    EXPECT_EQ(CSize(3, 4) - CSize(1, 1), CSize(2, 3));
    // The centre of (0,25,20,65) is ((0+20)/2, (25+65)/2) = (10, 45).
    EXPECT_EQ(r.CenterPoint(), CPoint(10, 45));
}
