// A frame whose memory runs out part-way leaves nothing behind: every object made for it
// is released and the target's own selections are intact, whichever allocation failed,
// and the next frame draws.
//
// This binary replaces operator new so that the n-th allocation of a given size fails:
// the size of a GDI object wrapper, which is what the framework makes for an object
// handed back by SelectObject the first times a handle is seen.
#include "frame_fixture.h"

#include "cbitmap.h"
#include "cexception.h"

#include "replaced_new.h"

#include <atomic>

namespace {

std::atomic<std::size_t> g_failSize{0};
std::atomic<int> g_failCountdown{0};  // the allocation of that size that fails, 1-based
std::atomic<bool> g_failed{false};

bool FailTheChosenOne(std::size_t size) {
    if (size != g_failSize.load() || g_failCountdown.load() <= 0 || g_failCountdown.fetch_sub(1) != 1) {
        return false;
    }
    g_failed = true;
    return true;
}

}  // namespace

TEST_F(FrameTest, OutOfMemoryAnywhereInAFrameLeaksNoObject) {
    const Trail trail{{100, 100, RGB(255, 0, 0)}, {110, 100, RGB(0, 255, 0)}, {120, 100, RGB(0, 0, 255)}};
    const HGDIOBJ targetFont = GetCurrentObject(m_target.GetSafeHdc(), OBJ_FONT);
    const HGDIOBJ targetBrush = GetCurrentObject(m_target.GetSafeHdc(), OBJ_BRUSH);
    // Each frame makes new handles, so each of the first frames of a thread makes new
    // wrappers; failing the n-th one in turn covers every place one is made.
    for (int n = 1; n <= 12; ++n) {
        SCOPED_TRACE(n);
        const std::size_t before = winapi::LiveGdiObjectCount();
        g_failed = false;
        g_failSize = sizeof(CBitmap);
        g_failCountdown = n;
        testalloc::g_shouldFail = &FailTheChosenOne;
        bool thrown = false;
        try {
            Compose(trail);
        } catch (CException* e) {  // NOLINT: caught as a pointer, as in MFC
            thrown = true;
            e->Delete();
        } catch (const std::bad_alloc&) {
            thrown = true;
        }
        testalloc::g_shouldFail = nullptr;
        g_failCountdown = 0;
        g_failSize = 0;
        // A failure may be absorbed where it costs nothing (a freed handle's slot not
        // being reused); one that is not must come out of the frame as an exception.
        if (!g_failed) {
            EXPECT_FALSE(thrown);
        }
        EXPECT_EQ(winapi::LiveGdiObjectCount(), before);
        EXPECT_EQ(GetCurrentObject(m_target.GetSafeHdc(), OBJ_FONT), targetFont);
        EXPECT_EQ(GetCurrentObject(m_target.GetSafeHdc(), OBJ_BRUSH), targetBrush);
    }
    EXPECT_TRUE(Compose(trail));
    EXPECT_EQ(At(100, 100), RGB(255, 0, 0));
}
