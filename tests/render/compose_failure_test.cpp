// Failures inside a frame raise the framework's exceptions, release everything made for
// the frame and leave the target as it was.
#include "frame_fixture.h"

#include "cexception.h"
#include "cinvalidargexception.h"
#include "cresourceexception.h"

// The first dot's brush replaces the memory DC's own; a later dot's brush replaces the
// previous dot's, which is then already released. Either way nothing may be left
// selected or alive when the frame stops.
TEST_F(FrameTest, BrushThatCannotBeMadeRaisesResourceException) {
    const Trail trail{{100, 100, RGB(255, 0, 0)}, {120, 100, RGB(0, 255, 0)}, {140, 100, RGB(0, 0, 255)}};
    for (int failingDot = 0; failingDot < 3; ++failingDot) {
        SCOPED_TRACE(failingDot);
        m_target.FillSolidRect(&m_client, kMarker);
        const std::size_t before = winapi::LiveGdiObjectCount();
        bool thrown = false;
        winapi::FailNextBrushCreations(1, failingDot);
        try {
            Compose(trail);
        } catch (CResourceException* e) {  // NOLINT: caught as a pointer, as in MFC
            thrown = true;
            e->Delete();
        } catch (CException* e) {  // NOLINT: caught as a pointer, as in MFC
            e->Delete();
            ADD_FAILURE() << "wrong exception";
        }
        winapi::FailNextBrushCreations(0);
        EXPECT_TRUE(thrown);
        EXPECT_EQ(winapi::LiveGdiObjectCount(), before);
        EXPECT_EQ(At(100, 100), kMarker);
        // The next frame draws normally.
        EXPECT_TRUE(Compose(trail));
        EXPECT_EQ(At(100, 100), RGB(255, 0, 0));
        EXPECT_EQ(At(140, 100), RGB(0, 0, 255));
    }
}

TEST_F(FrameTest, MemoryDcThatCannotBeMadeRaisesInvalidArgAtTheFill) {
    const std::size_t before = winapi::LiveGdiObjectCount();
    winapi::FailNextDcCreations(1);
    bool thrown = false;
    try {
        Compose(Trail{{100, 100, RGB(255, 0, 0)}});
    } catch (CInvalidArgException* e) {  // NOLINT: caught as a pointer, as in MFC
        thrown = true;
        WCHAR text[64] = {};
        EXPECT_TRUE(e->GetErrorMessage(text, 64));
        e->Delete();
    }
    winapi::FailNextDcCreations(0);
    EXPECT_TRUE(thrown);
    EXPECT_EQ(winapi::LiveGdiObjectCount(), before);
    // The window was not drawn on.
    EXPECT_EQ(At(100, 100), kMarker);
}
