// The replay runner with a small program of the tests' own: timing, routing, the
// end-of-script rule, snapshots and failures.
#include "replay_runner.h"

#include <windows.h>

#include <gtest/gtest.h>
#include <png.h>

#include "null/null_driver.h"

#include <cstdio>
#include <sstream>

namespace {

// Runs a small window program under the replay runner and checks what reached it. TestProc stores
// each click position, each click's time since start, each typed character and the moment the
// window was destroyed in the global g_seen. Replay resets g_seen and runs a script through
// replay::RunScriptText with Program as the program. Program's result is g_seen.exitCode, 9 by
// default, so the tests expect 9 from runs that end normally. A click turns the window red, and
// the snapshot tests read the colour back with PngPixel.
struct Seen {
    std::vector<POINT> clicks;
    // Milliseconds from startTime to the time stamped on each click message, kept in step with
    // clicks.
    std::vector<DWORD> clickTimes;
    std::u16string typed;
    // When set, WM_CLOSE is ignored and the message loop never ends, which is what the death test
    // needs.
    bool refuseClose = false;
    // Passed to PostQuitMessage, so it becomes Program's return value.
    int exitCode = 9;
    // Set only when Program starts. It stays 0 when the runner refuses the script, and
    // BadScriptRunsNothing relies on that.
    DWORD startTime = 0;
    DWORD endTime = 0;
    // Background colour used by WM_ERASEBKGND. It is white until the first click.
    COLORREF colour = RGB(255, 255, 255);
};
// Shared by TestProc and the tests. Each run must start from Seen{}, and Replay does this.
Seen g_seen;

LRESULT CALLBACK TestProc(HWND h, UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
    case WM_LBUTTONDOWN:
        // Client coordinates. A click at screen (150, 130) is expected to arrive as (50, 30).
        g_seen.clicks.push_back(POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
        // GetMessageTime is the message's own time stamp, not the handling time, so "wait 250"
        // followed by a click records 250.
        g_seen.clickTimes.push_back(GetMessageTime() - g_seen.startTime);
        g_seen.colour = RGB(255, 0, 0);
        // Erasing on invalidation makes the next paint send WM_ERASEBKGND, which fills the window
        // with the new red.
        InvalidateRect(h, nullptr, TRUE);
        return 0;
    // WM_CHAR arrives through TranslateMessage in Program's loop. Each UTF-16 unit is appended.
    case WM_CHAR: g_seen.typed.push_back(static_cast<char16_t>(wParam)); return 0;
    case WM_ERASEBKGND: {
        RECT rc;
        GetClientRect(h, &rc);
        // A brush is created for each erase and deleted straight after, so repeated repaints leak
        // nothing.
        HBRUSH b = CreateSolidBrush(g_seen.colour);
        FillRect(reinterpret_cast<HDC>(wParam), &rc, b);
        DeleteObject(b);
        // A nonzero return reports the background as erased.
        return 1;
    }
    case WM_CLOSE:
        if (!g_seen.refuseClose) {
            DestroyWindow(h);
        }
        return 0;
    case WM_DESTROY:
        // The test expects this to equal the script's total wait plus replay::kGraceMs.
        g_seen.endTime = GetTickCount() - g_seen.startTime;
        PostQuitMessage(g_seen.exitCode);
        return 0;
    default: return DefWindowProcW(h, msg, wParam, lParam);
    }
}

// The program: one window at (100, 100), 200 × 100, until it is closed.
int Program() {
    g_seen.startTime = GetTickCount();
    WNDCLASSW wc{};
    wc.lpfnWndProc = TestProc;
    // The class is registered on every run and unregistered at the end, so later runs in the same
    // process can register it again.
    wc.lpszClassName = TEXT("ReplayTest");
    RegisterClassW(&wc);
    // This geometry puts screen (150, 150) inside the window and (99, 150) one pixel left of it.
    HWND h = CreateWindowExW(0, TEXT("ReplayTest"), TEXT("t"), WS_POPUP | WS_CAPTION | WS_VISIBLE, 100, 100, 200, 100,
                             nullptr, nullptr, nullptr, nullptr);
    if (h == nullptr) {
        return -1;
    }
    MSG m;
    // GetMessageW returns 0 for WM_QUIT and -1 on error, so "> 0" ends the loop on both.
    while (GetMessageW(&m, nullptr, 0, 0) > 0) {
        TranslateMessage(&m);
        DispatchMessageW(&m);
    }
    UnregisterClassW(TEXT("ReplayTest"), nullptr);
    // WM_QUIT's wParam carries the code given to PostQuitMessage.
    return static_cast<int>(m.wParam);
}

int Replay(const std::string& script, std::string* errors = nullptr) {
    g_seen = Seen{};
    std::ostringstream err;
    // Runner messages go to err and are copied out only when the caller passed errors.
    const int code = replay::RunScriptText(script, "test.txt", Program, err);
    if (errors != nullptr) {
        *errors = err.str();
    }
    return code;
}

// The colour at a pixel of a PNG file, or -1.
long PngPixel(const std::string& path, int x, int y) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str())) {
        return -1;
    }
    // Requests three bytes per pixel, R, G, B, whatever the file's own format is.
    image.format = PNG_FORMAT_RGB;
    std::vector<png_byte> buf(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, buf.data(), 0, nullptr)) {
        return -1;
    }
    // Row-major offset. At (5, 5) in an image 640 wide this is (5*640+5)*3 = 9615.
    const std::size_t i = (static_cast<std::size_t>(y) * image.width + x) * 3;
    // Packs the bytes as 0xRRGGBB, so pure red reads 0xFF0000.
    return (static_cast<long>(buf[i]) << 16) | (buf[i + 1] << 8) | buf[i + 2];
}

TEST(ReplayRunner, ClicksArriveAtTheirTimeInClientCoordinates) {
    // Waits add up: the second click lands at 250 + 100 = 350 ms.
    EXPECT_EQ(Replay("wait 250\nclick 150 130\nwait 100\nclick 100 100\n"), 9);
    ASSERT_EQ(g_seen.clicks.size(), 2u);
    EXPECT_EQ(g_seen.clicks[0].x, 50);
    EXPECT_EQ(g_seen.clicks[0].y, 30);
    EXPECT_EQ(g_seen.clicks[1].x, 0);
    EXPECT_EQ(g_seen.clickTimes[0], 250u);
    EXPECT_EQ(g_seen.clickTimes[1], 350u);
}

TEST(ReplayRunner, ClicksOnTheDesktopReachNobody) {
    // (10, 10) is outside the window, so no click is recorded, yet the run still ends with the
    // program's 9.
    EXPECT_EQ(Replay("click 10 10\n"), 9);
    EXPECT_TRUE(g_seen.clicks.empty());
}

TEST(ReplayRunner, KeysAreTypedIntoTheFocusWindow) {
    EXPECT_EQ(Replay("key h\nkey i\nkey space\nkey 7\n"), 9);
    EXPECT_EQ(g_seen.typed, u"hi 7");
}

TEST(ReplayRunner, ProgramIsAskedToCloseOneGracePeriodAfterTheScript) {
    // After the last step the runner waits kGraceMs and then asks the window to close.
    EXPECT_EQ(Replay("wait 400\n"), 9);
    EXPECT_EQ(g_seen.endTime, 400u + replay::kGraceMs);
}

TEST(ReplayRunner, SnapshotShowsWhatTheStepsBeforeItCaused) {
    const std::string path = ::testing::TempDir() + "replay_snapshot_test.png";
    // Removing the file first stops a leftover file from an earlier run from passing the checks.
    std::remove(path.c_str());
    EXPECT_EQ(Replay("snapshot " + path + "\n"), 9);
    EXPECT_EQ(PngPixel(path, 5, 5), 0x008080);      // the desktop
    EXPECT_EQ(PngPixel(path, 150, 150), 0xFFFFFF);  // the window, erased white
    // The click repaints the window red; a snapshot straight after it shows that.
    EXPECT_EQ(Replay("click 150 150\nsnapshot " + path + "\n"), 9);
    EXPECT_EQ(PngPixel(path, 150, 150), 0xFF0000);
    EXPECT_EQ(PngPixel(path, 99, 150), 0x008080);
    std::remove(path.c_str());
}

TEST(ReplayRunner, BadScriptRunsNothing) {
    std::string errors;
    EXPECT_EQ(Replay("wait 10\nclick 1 2 3\n", &errors), replay::kExitScriptError);
    EXPECT_EQ(errors, "mirel-replay: test.txt:2: wrong number of arguments: usage: click X Y\n");
    EXPECT_EQ(g_seen.startTime, 0u);  // the program never started
}

TEST(ReplayRunner, UnwritableSnapshotFailsTheRunNamingTheLine) {
    std::string errors;
    EXPECT_EQ(Replay("wait 10\nsnapshot /nonexistent-dir/x.png\n", &errors), replay::kExitSnapshotFailed);
    EXPECT_NE(errors.find("line 2: cannot write /nonexistent-dir/x.png"), std::string::npos) << errors;
}

TEST(ReplayRunnerDeathTest, ProgramThatWillNotCloseIsGivenUpOn) {
    // The threadsafe style runs the death test in a fresh process.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The window never closes, so the runner has to end the process itself with kExitGaveUp and
    // print "giving up".
    EXPECT_EXIT(
        {
            g_seen = Seen{};
            g_seen.refuseClose = true;
            std::ostringstream err;
            replay::RunScriptText("wait 10\n", "t", Program, std::cerr);
        },
        ::testing::ExitedWithCode(replay::kExitGaveUp), "giving up");
}

}  // namespace
