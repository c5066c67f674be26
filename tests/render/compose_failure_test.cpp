// Failures inside a frame raise the framework's exceptions, release everything made for
// the frame and leave the target as it was.
#include "frame_fixture.h"

#include "cexception.h"

TEST_F(FrameTest, BrushThatCannotBeMadeRaisesResourceException) {
    Trail trail{{100, 100, RGB(255, 0, 0)}, {110, 100, RGB(0, 255, 0)}, {120, 100, RGB(0, 0, 255)}};
    const std::size_t before = winapi::LiveGdiObjectCount();
    bool thrown = false;
    winapi::FailNextBrushCreations(1);
    try {
        Compose(trail);
    } catch (CResourceException* e) {
        thrown = true;
        e->Delete();
    } catch (CException* e) {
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
}

TEST_F(FrameTest, MemoryDcThatCannotBeMadeRaisesInvalidArgAtTheFill) {
    const std::size_t before = winapi::LiveGdiObjectCount();
    winapi::FailNextDcCreations(1);
    bool thrown = false;
    try {
        Compose(Trail{{100, 100, RGB(255, 0, 0)}});
    } catch (CInvalidArgException* e) {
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
