// Windows' rules for a contact's life, as the user library keeps them for every driver:
// raw reports of the kind both drivers give (device, the driver's touch ID, phase,
// position, window, the pointer-emulating and grab flags) go in through the null
// driver's event queue, and the WM_TOUCH records of a registered window come out,
// written as short strings.
#include <windows.h>

#include "batch_text.h"
#include "null/null_driver.h"
#include "user/driver.h"
#include "user/touch/input.h"
#include "user/touch/route.h"
#include "win_test_env.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace nd = winapi::null;
using winapi::DriverContact;
using winapi::DriverTouchPhase;

namespace {

// Short names for the phases keep each case of the table to a few lines.
constexpr DriverTouchPhase kBegin = DriverTouchPhase::Begin;
constexpr DriverTouchPhase kUpdate = DriverTouchPhase::Update;
constexpr DriverTouchPhase kEnd = DriverTouchPhase::End;

// One contact of a report, at screen pixel (x, y): flags "e" (it emulates the pointer),
// "g" (a grab holds it), "x" (it is reported for a window that has gone since).
struct Raw {
    int device;
    // The driver's own ID; two devices may report the same one, and the library, not the driver,
    // makes the WM_TOUCH IDs unique.
    std::uint32_t touchId;
    DriverTouchPhase phase;
    // Screen pixels; Run multiplies x and y by 100 for the driver, and Describe divides the
    // records' coordinates by 100 again.
    int x;
    int y;
    // Run looks only for the letters 'e', 'g' and 'x' in this string; any other character is
    // ignored.
    const char* flags = "";
};

// One thing that happens: a report, the device `gone` goes away, or (windowGone) the
// driver says that nothing more comes of the gone window's touches.
struct Step {
    // Used only when `gone` is negative and `windowGone` is false, because Run checks those two
    // first.
    std::vector<Raw> report;
    // A device number of 0 or more makes that device go away; a step written as {{}, 0} removes
    // device 0.
    int gone = -1;
    bool windowGone = false;
};

// The driver window the "x" contacts are reported for: none of ours, any more.
constexpr winapi::DriverWindow kGoneWindow = 0xDEAD;

// One scenario of the table: its steps run in order, and all the registered window's batches are
// compared with `batches` at the end.
struct Case {
    const char* what;
    std::vector<Step> steps;
    // The registered window's batches, "|" between them; each record as
    // "<ID><D|M|U>[P]@x,y" (screen pixels).
    const char* batches;
};

// The lift flag is tested before the landing flag, so a record carrying both reads as 'U'. A
// record at x 15000 and y 15000 is written as "@150,150".
std::string Describe(const TOUCHINPUT& r) {
    const char kind = (r.dwFlags & TOUCHEVENTF_UP) ? 'U' : (r.dwFlags & TOUCHEVENTF_DOWN) ? 'D' : 'M';
    return std::to_string(r.dwID) + kind + ((r.dwFlags & TOUCHEVENTF_PRIMARY) ? "P" : "") + "@" +
           std::to_string(r.x / 100) + "," + std::to_string(r.y / 100);
}

class TouchContacts : public ::testing::Test {
protected:
    // Resetting first clears any contacts, windows and events left by an earlier test before this
    // one builds its own.
    void SetUp() override {
        wintest::ResetEnvironment();
        WNDCLASSW wc{};
        wc.lpfnWndProc = Proc;
        wc.lpszClassName = u"MirelTouchContacts";
        RegisterClassW(&wc);
        // The window covers the screen from (100, 100) to (500, 400), so every position the cases
        // land on lies inside it.
        m_main = CreateWindowExW(0, u"MirelTouchContacts", u"touch", WS_POPUP | WS_VISIBLE, 100, 100, 400, 300, nullptr,
                                 nullptr, nullptr, nullptr);
        ASSERT_NE(m_main, nullptr);
        ASSERT_TRUE(RegisterTouchWindow(m_main, 0));
        wintest::DrainMessages();
        // The null driver's window under the screen point (150, 150), which is inside the main
        // window; Run reports contacts for this window.
        m_window = nd::WindowAt(150, 150);
        ASSERT_NE(m_window, 0u);
        // The batch list is static and outlives each test, so anything collected while the window
        // was created and registered is dropped here.
        Batches().clear();
    }
    void TearDown() override {
        DestroyWindow(m_main);
        wintest::ResetEnvironment();
        // After the environment is reset, no contact may still be down and no mark of an ended one
        // may remain.
        EXPECT_EQ(winapi::LiveTouchContactCount(), 0u);
        EXPECT_EQ(winapi::EndedTouchContactCount(), 0u);
    }

    // A function-local static, because Proc is a static window procedure that has no fixture to
    // write into.
    static std::vector<std::string>& Batches() {
        static std::vector<std::string> batches;
        return batches;
    }
    static LRESULT CALLBACK Proc(HWND h, UINT msg, WPARAM wParam, LPARAM lParam) {
        if (msg != WM_TOUCH) {
            return DefWindowProcW(h, msg, wParam, lParam);
        }
        // The batch's records are read while the message is handled, and the handle is closed at
        // once, so the open-handle count returns to zero after each case.
        Batches().push_back(touchtest::BatchText(wParam, lParam, Describe));
        CloseTouchInputHandle(reinterpret_cast<HTOUCHINPUT>(lParam));
        return 0;
    }

    // A step is exactly one driver event: a device going away, the gone window being released, or
    // a report of contacts.
    void Run(const Step& step) {
        winapi::DriverEvent ev;
        if (step.gone >= 0) {
            ev.payload = winapi::TouchDeviceGoneEvent{step.gone};
        } else if (step.windowGone) {
            ev.payload = winapi::TouchWindowGoneEvent{};
            // The release names kGoneWindow, the window that the 'x' contacts were reported for.
            ev.window = kGoneWindow;
        } else {
            winapi::TouchReportEvent report;
            ev.window = m_window;
            for (const Raw& r : step.report) {
                const std::string flags = r.flags;
                const bool gone = flags.find('x') != std::string::npos;
                // Each contact names its own window: kGoneWindow when the 'x' flag is set,
                // otherwise the window under test.
                report.contacts.push_back(
                    DriverContact{r.device, r.touchId, r.phase, r.x * 100, r.y * 100, gone ? kGoneWindow : m_window,
                                  flags.find('e') != std::string::npos, flags.find('g') != std::string::npos, 0});
            }
            ev.payload = std::move(report);
        }
        nd::PostEvent(std::move(ev));
        // Draining after each post delivers the step's batch before the next step, so each report
        // gives at most one batch.
        wintest::DrainMessages();
    }
    static std::string All() {
        std::string out;
        for (const std::string& b : Batches()) {
            out += (out.empty() ? "" : "|") + b;
        }
        return out;
    }

    HWND m_main = nullptr;
    winapi::DriverWindow m_window = 0;
};

// The cases run one after another in a single window, so the user library's state carries over:
// each case must end with every contact lifted, as checked after it. In the ID case, device 0's
// touch 0xFFFFFFFF keeps that ID; device 1's equal ID takes the next free one, wrapping past the
// top to 0; device 2's touch 0 then finds 0 taken and gets 1; once device 0's contact has lifted,
// device 3 gets 0xFFFFFFFF again.
TEST_F(TouchContacts, WindowsRulesForIdsPrimaryAndEnds) {
    // clang-format off
    const Case cases[] = {
        {"the primary contact is the first that lands while none is down, and keeps the role until it lifts",
         {{{{0, 1, kBegin, 150, 150, "e"}, {0, 2, kBegin, 160, 150}}},
          {{{0, 1, kUpdate, 151, 150}, {0, 2, kUpdate, 161, 150}}},
          {{{0, 1, kEnd, 151, 150}}},
          {{{0, 3, kBegin, 170, 150, "e"}}},  // 2 is still down: nobody inherits the role
          {{{0, 2, kEnd, 161, 150}, {0, 3, kEnd, 170, 150}}},
          {{{0, 4, kBegin, 180, 150, "e"}}}, {{{0, 4, kEnd, 180, 150}}}},
         "1DP@150,150 2D@160,150|1MP@151,150 2M@161,150|1UP@151,150|3D@170,150|2U@161,150 3U@170,150|"
         "4DP@180,150|4UP@180,150"},
        {"a second panel's touch that emulates its pointer is not primary while the first panel's is down",
         {{{{0, 1, kBegin, 150, 150, "e"}}}, {{{1, 1, kBegin, 200, 150, "e"}}},
          {{{0, 1, kEnd, 150, 150}}}, {{{1, 1, kEnd, 200, 150}}}},
         "1DP@150,150|2D@200,150|1UP@150,150|2U@200,150"},
        {"a touch that does not emulate the pointer is not primary, even with nothing of ours down",
         {{{{0, 5, kBegin, 150, 150}}}, {{{0, 5, kEnd, 150, 150}}}},
         "5D@150,150|5U@150,150"},
        {"the same touch ID on two devices: the later contact takes the next free ID, past the top",
         {{{{0, 0xFFFFFFFF, kBegin, 150, 150, "e"}}}, {{{1, 0xFFFFFFFF, kBegin, 160, 150}}},
          {{{2, 0, kBegin, 170, 150}}},
          {{{1, 0xFFFFFFFF, kUpdate, 161, 150}}},
          {{{0, 0xFFFFFFFF, kEnd, 150, 150}}}, {{{3, 0xFFFFFFFF, kBegin, 180, 150}}},
          {{{1, 0xFFFFFFFF, kEnd, 161, 150}}}, {{{2, 0, kEnd, 170, 150}}}, {{{3, 0xFFFFFFFF, kEnd, 180, 150}}}},
         "4294967295DP@150,150|0D@160,150|1D@170,150|0M@161,150|4294967295UP@150,150|4294967295D@180,150|"
         "0U@161,150|1U@170,150|4294967295U@180,150"},
        {"a lift is shown where the contact was last reported, whatever its end says",
         {{{{0, 1, kBegin, 150, 150, "e"}, {0, 2, kBegin, 300, 200}}},
          {{{0, 1, kUpdate, 155, 150}, {0, 2, kEnd, 155, 150}}}, {{{0, 1, kEnd, 10, 10}}}},
         "1DP@150,150 2D@300,200|1MP@155,150 2U@300,200|1UP@155,150"},
        {"a second begin of a touch that is down is one more position of it; a stray end is dropped",
         {{{{0, 1, kBegin, 150, 150, "e"}}}, {{{0, 1, kBegin, 152, 150, "e"}, {0, 9, kEnd, 160, 150}}},
          {{{0, 1, kEnd, 152, 150}}}},
         "1DP@150,150|1MP@152,150|1UP@152,150"},
        {"a touch first seen moving (it landed before the window asked) lands then",
         {{{{0, 7, kUpdate, 150, 150, "e"}}}, {{{0, 7, kEnd, 150, 150}}}},
         "7DP@150,150|7UP@150,150"},
        {"the device goes away: its contacts lift at their last positions, in one batch; another device's stay",
         {{{{0, 1, kBegin, 150, 150, "e"}, {0, 2, kBegin, 160, 150}}}, {{{1, 3, kBegin, 250, 150}}},
          {{{0, 1, kUpdate, 151, 151}}}, {{}, 0},
          {{{0, 2, kEnd, 160, 150}}},  // a late end of it is dropped
          {{{1, 3, kEnd, 250, 150}}}},
         "1DP@150,150 2D@160,150|3D@250,150|1MP@151,151|1UP@151,151 2U@160,150|3U@250,150"},
        {"a touch a grab holds reaches nobody, but holds the role back from others until it lifts",
         {{{{0, 1, kBegin, 150, 150, "eg"}}}, {{{1, 1, kBegin, 160, 150, "e"}}}, {{{0, 1, kEnd, 150, 150, "eg"}}},
          {{{1, 1, kEnd, 160, 150}}}, {{{1, 2, kBegin, 170, 150, "e"}}}, {{{1, 2, kEnd, 170, 150}}}},
         "2D@160,150|2U@160,150|2DP@170,150|2UP@170,150"},
        {"a touch reported for a window that has gone is down, reaching nobody, until the driver says it is gone",
         {{{{0, 1, kBegin, 150, 150, "ex"}}}, {{{1, 1, kBegin, 160, 150, "e"}}}, {{}, -1, true},
          {{{1, 1, kEnd, 160, 150}}}, {{{1, 2, kBegin, 170, 150, "e"}}}, {{{1, 2, kEnd, 170, 150}}}},
         "2D@160,150|2U@160,150|2DP@170,150|2UP@170,150"},
        {"a grab takes a contact the window has: it lifts there at once, where it was, and nothing more comes",
         {{{{0, 1, kBegin, 150, 150, "e"}}}, {{{0, 1, kUpdate, 155, 150, "eg"}}}, {{{0, 1, kUpdate, 160, 150, "eg"}}},
          {{{0, 1, kEnd, 160, 150, "eg"}}}},
         "1DP@150,150|1UP@150,150"},
    };
    // clang-format on
    for (const Case& c : cases) {
        // Only this case's batches are compared; the library's contact state is not reset between
        // cases.
        Batches().clear();
        for (const Step& s : c.steps) {
            Run(s);
        }
        EXPECT_EQ(All(), c.batches) << c.what;
        EXPECT_EQ(winapi::LiveTouchContactCount(), 0u) << c.what;
        EXPECT_EQ(winapi::OpenTouchHandleCount(), 0u) << c.what;
    }
}

// Checks 300 device numbers: each handle is non-null, the same on every call, and differs from
// every other number's handle, since the set ends up with 300 entries.
TEST(TouchSourceHandle, StablePerDeviceAndNeverNull) {
    std::set<HANDLE> seen;
    for (int id = 0; id < 300; ++id) {
        EXPECT_NE(winapi::TouchSourceHandle(id), nullptr);
        EXPECT_EQ(winapi::TouchSourceHandle(id), winapi::TouchSourceHandle(id));
        seen.insert(winapi::TouchSourceHandle(id));
    }
    EXPECT_EQ(seen.size(), 300u);
}

}  // namespace
