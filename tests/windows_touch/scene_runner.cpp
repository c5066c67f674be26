// The scene runner: a thread of the stand-in DLL that plays the scene file named by
// MIREL_TOUCH_SCENES against the program's window and writes what held, scene by scene,
// to MIREL_TOUCH_RESULT. The commands are described in scenes/touch.scenes.
#include "scene_runner.h"

#include "scene_text.h"
#include "screen.h"
#include "standin.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace standin {
namespace {

// Dialog control ID of the button that Clear presses with BM_CLICK; Button() finds it in the
// program's window with GetDlgItem.
constexpr UINT kClearButton = 1001;
// Control ID looked up inside the About box, whose screen rectangle About captures to judge the
// link's colours.
constexpr UINT kLinkControl = 1002;
constexpr WPARAM kAboutCommand = 0x0010;
// The redraw period, in milliseconds, that ExpectText holds a batch's text to: with the default
// slack of 150 the limit is 100 + 150 = 250 ms, and Patience() gives 20 * (150 + 100) + 2000 =
// 7000 ms.
constexpr DWORD kTick = 100;

// How long the program may take beyond what it promises (a redraw within its 100 ms tick):
// an emulated processor needs more.
DWORD Slack() {
    // Read again on every call; text that strtoul cannot parse yields 0, leaving no slack at all.
    const char* s = std::getenv("MIREL_TOUCH_SLACK_MS");
    return s != nullptr ? static_cast<DWORD>(std::strtoul(s, nullptr, 10)) : 150;
}
// How long a wait for the program's answer lasts before it counts as none.
DWORD Patience() { return 20 * (Slack() + kTick) + 2000; }

// Set by RunScenes before anything else is written; FinishScenes appends nothing while it is still
// empty.
std::string g_resultPath;
// True only when every scene run held and at least one ran; FinishScenes adds the "; all held"
// suffix that the injector looks for only when this is set.
bool g_scenesHeld = false;

// Plays the scene file one command at a time. Each check appends to m_failures, each posted touch
// handle is kept in m_posted, and EndScene turns both into one verdict line per scene. Failures
// recorded before the first scene command are dropped by BeginScene's clear.
class Runner {
public:
    // The stream and the FILE belong to RunScenes, which closes the file after Run returns.
    Runner(std::ifstream& scenes, FILE* result, std::wstring shotPrefix)
        : m_scenes(scenes), m_result(result), m_shotPrefix(std::move(shotPrefix)) {}

    void Run();

private:
    // Flushing after each line keeps every verdict already written in the file, even if the
    // process ends before fclose.
    void Say(const std::string& line) {
        std::fprintf(m_result, "%s\n", line.c_str());
        std::fflush(m_result);
    }
    void Fail(const std::string& why) { m_failures.push_back(why); }
    void EndScene();
    void BeginScene(const std::string& name);
    bool Command(const std::string& verb, std::istringstream& args, const std::string& rest);

    HWND Button() const { return GetDlgItem(m_window, kClearButton); }
    // SendMessageTimeoutW returns only after the window's thread has handled WM_NULL, so every
    // message posted to it earlier has been handled too; the wait is capped at Patience().
    void Settle() {
        // Whatever the program's thread was doing when this returns is done.
        DWORD_PTR ignored = 0;
        SendMessageTimeoutW(m_window, WM_NULL, 0, 0, SMTO_NORMAL, Patience(), &ignored);
    }
    void Post(HTOUCHINPUT handle, UINT count, const std::string& what);
    void Batch(const std::string& records);
    void LiftAll();
    void Clear();
    void MoveWindow(int x, int y);
    void ExpectText(const std::wstring& text, const std::string& shown, bool whole = true);
    void ExpectDot(LONG x, LONG y, std::uint32_t colour);
    void ExpectWhite(LONG x, LONG y);
    void ExpectDotSize(LONG x, LONG y, int size);
    void About();
    // Polls every 20 ms and gives up after Patience(), returning false. The unsigned tick
    // difference stays correct across GetTickCount wraparound.
    template <typename Check>
    bool Until(Check check) {
        const DWORD start = GetTickCount();
        while (!check()) {
            if (GetTickCount() - start > Patience()) {
                return false;
            }
            Sleep(20);
        }
        return true;
    }

    std::ifstream& m_scenes;
    FILE* m_result;
    std::wstring m_shotPrefix;
    HWND m_window = nullptr;
    std::string m_scene;
    std::vector<std::string> m_failures;
    std::vector<std::pair<HTOUCHINPUT, UINT>> m_posted;  // the scene's handles and their counts
    std::set<DWORD> m_down;                              // contacts the scene has down
    DWORD m_actedAt = 0;                                 // when the program handled the last action
    // Scenes that held and scenes ended, reported by Run as "m_held of m_scenesRun".
    int m_held = 0;
    int m_scenesRun = 0;
    // The last nonzero TOUCHINPUT size seen across the scenes' handles, reported at the end of
    // Run.
    int m_recordSize = 0;
    bool m_changed = false;  // the last action was meant to change the text
    DWORD m_slowest = 0;     // the longest time from a batch to its text in this scene
};

// The close count is snapshotted before posting, so success means this post produced a new close.
// The close time then becomes m_actedAt, the baseline ExpectText measures from; on timeout the
// current tick is used instead.
void Runner::Post(HTOUCHINPUT handle, UINT count, const std::string& what) {
    const HandleUse before = UseOf(handle);
    // The count goes in the low word of wParam and may differ from the handle's real record count,
    // as it does for refused and empty batches.
    PostMessageW(m_window, WM_TOUCH, MAKEWPARAM(count, 0), reinterpret_cast<LPARAM>(handle));
    m_posted.emplace_back(handle, count);
    if (!Until([&] { return UseOf(handle).closes > before.closes; })) {
        Fail(what + ": the handle was never closed");
        m_actedAt = GetTickCount();
        return;
    }
    m_actedAt = UseOf(handle).closedAt;
    Settle();
}

// Parses records such as "1 10.5 20 dp; 2 30 40 m" into TOUCHINPUTs, with positions in hundredths
// of a pixel. A malformed record abandons the whole batch unposted, though m_down already holds
// the changes made by the records before it.
void Runner::Batch(const std::string& text) {
    std::vector<TOUCHINPUT> records;
    std::istringstream all(text);
    std::string one;
    while (std::getline(all, one, ';')) {
        std::istringstream fields(one);
        unsigned long id = 0;
        std::string xs, ys, flags;
        if (!(fields >> id >> xs >> ys >> flags)) {
            Fail("a record that is not \"ID X Y FLAGS\": " + one);
            return;
        }
        TOUCHINPUT r{};
        if (!Hundredths(xs, r.x) || !Hundredths(ys, r.y)) {
            Fail("a position that is no number: " + one);
            return;
        }
        r.dwID = static_cast<DWORD>(id);
        r.hSource = reinterpret_cast<HANDLE>(static_cast<ULONG_PTR>(0x5A));
        r.dwTime = GetTickCount();
        // Each letter ORs in one flag: "dp" gives TOUCHEVENTF_DOWN | TOUCHEVENTF_PRIMARY. Unknown
        // letters add nothing.
        for (const char f : flags) {
            r.dwFlags |= f == 'd'   ? TOUCHEVENTF_DOWN
                         : f == 'm' ? TOUCHEVENTF_MOVE
                         : f == 'u' ? TOUCHEVENTF_UP
                         : f == 'p' ? TOUCHEVENTF_PRIMARY
                                    : 0;
        }
        // Any record without an up flag, a move included, counts its contact as down, so that
        // LiftAll can release it later.
        if ((r.dwFlags & TOUCHEVENTF_UP) != 0) {
            m_down.erase(r.dwID);
        } else {
            m_down.insert(r.dwID);
        }
        records.push_back(r);
    }
    Post(IssueHandle(records), static_cast<UINT>(records.size()), "batch \"" + text + "\"");
}

// For contacts 3 and 7 this builds "3 0 0 u; 7 0 0 u", in the set's ascending order. Batch then
// removes each one from m_down.
void Runner::LiftAll() {
    std::string ups;
    for (const DWORD id : m_down) {
        ups += (ups.empty() ? "" : "; ") + std::to_string(id) + " 0 0 u";
    }
    if (!ups.empty()) {
        Batch(ups);
    }
}

void Runner::Clear() {
    // A click closes no handle, so the time of the action is taken before sending it.
    m_actedAt = GetTickCount();
    SendMessageTimeoutW(Button(), BM_CLICK, 0, 0, SMTO_NORMAL, Patience(), nullptr);
    Settle();
}

void Runner::MoveWindow(int x, int y) {
    // Changes only the position; the flags keep the size, the z-order and the activation as they
    // are.
    SetWindowPos(m_window, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    RECT r{};
    if (!Until([&] { return GetWindowRect(m_window, &r) && r.left == x && r.top == y; })) {
        Fail("the window did not move to " + std::to_string(x) + "," + std::to_string(y));
    }
    Settle();
    // Leaves the program time to repaint at the new place before the screen is checked.
    Sleep(Slack());
}

// Looks through the texts drawn since the last action, matching all of a text or, when whole is
// false, just its start. With the defaults it stops looking 250 + 7000 / 4 = 2000 ms after the
// action.
void Runner::ExpectText(const std::wstring& text, const std::string& shown, bool whole) {
    const DWORD since = m_actedAt;
    const DWORD limit = kTick + Slack();
    bool drawn = false;
    Until([&] {
        for (const Drawn& d : DrawnSince(since)) {
            if (whole ? d.text == text : d.text.compare(0, text.size(), text) == 0) {
                drawn = true;
                // Timing is judged only when the last action was meant to change the text, so a
                // text drawn earlier and only confirmed later is not timed.
                if (m_changed && d.at - since > m_slowest) {
                    m_slowest = d.at - since;
                }
                if (m_changed && d.at - since > limit) {
                    Fail("\"" + shown + "\" was drawn " + std::to_string(d.at - since) +
                         " ms after the batch, not within " + std::to_string(limit));
                }
                return true;
            }
        }
        return GetTickCount() - since > limit + Patience() / 4;
    });
    // The failure quotes the most recent text drawn since the action, escaped, or "nothing".
    if (!drawn) {
        const std::vector<Drawn> all = DrawnSince(since);
        Fail("\"" + shown +
             "\" was not drawn; last drawn: " + (all.empty() ? "nothing" : "\"" + Escaped(all.back().text) + "\""));
    }
    // The frame's copy to the screen follows the text, in the same handler.
    Settle();
}

// Polls until every captured pixel equals the colour, which Command parses from hex such as
// "FF0000".
void Runner::ExpectDot(LONG x, LONG y, std::uint32_t colour) {
    // The dot's box is (x-5, y-5)..(x+5, y+5): its middle four pixels are its fill.
    const RECT area{x - 1, y - 1, x + 1, y + 1};
    ScreenShot shot;
    const bool held = Until([&] {
        shot = Capture(area);
        for (const std::uint32_t px : shot.pixels) {
            if (px != colour) {
                return false;
            }
        }
        return true;
    });
    if (!held) {
        Fail("no " + Hex(colour) + " dot at screen " + std::to_string(x) + "," + std::to_string(y) +
             " (there: " + Hex(shot.At(x, y)) + ")");
    }
}

void Runner::ExpectWhite(LONG x, LONG y) {
    // A 12 x 12 square around the point covers the whole dot box of x-5..x+5, so any part of a dot
    // left behind fails the check.
    const RECT area{x - 6, y - 6, x + 6, y + 6};
    ScreenShot shot;
    const bool held = Until([&] {
        shot = Capture(area);
        for (const std::uint32_t px : shot.pixels) {
            if (px != 0xFFFFFF) {
                return false;
            }
        }
        return true;
    });
    if (!held) {
        Fail("not white around screen " + std::to_string(x) + "," + std::to_string(y) +
             " (there: " + Hex(shot.At(x, y)) + ")");
    }
}

// Captured once, without polling. The dot's edge must be exactly size pixels along row y-1 and
// along column x-1, counted over 4 * size pixels: for size 10 that is i = -20..19 around the
// middle. Both 0xFFFFFF and 0xFFFFFFFF count as white.
void Runner::ExpectDotSize(LONG x, LONG y, int size) {
    const RECT area{x - 2 * size, y - 2 * size, x + 2 * size, y + 2 * size};
    const ScreenShot shot = Capture(area);
    // The row and the column through the dot's middle: the run of non-white pixels there.
    auto run = [&](int dx, int dy) {
        int n = 0;
        for (int i = -2 * size; i < 2 * size; ++i) {
            const std::uint32_t px = shot.At(x - 1 + (dx != 0 ? i : 0), y - 1 + (dy != 0 ? i : 0));
            if (px != 0xFFFFFF && px != 0xFFFFFFFF) {
                ++n;
            }
        }
        return n;
    };
    const int across = run(1, 0);
    const int down = run(0, 1);
    if (across != size || down != size) {
        Fail("the dot at " + std::to_string(x) + "," + std::to_string(y) + " is " + std::to_string(across) + "x" +
             std::to_string(down) + " pixels, not " + std::to_string(size) + "x" + std::to_string(size));
    }
}

// Opens the About box by its system command, waits until a window with that title is visible,
// checks the link's underline and colours, then closes the box with OK.
void Runner::About() {
    PostMessageW(m_window, WM_SYSCOMMAND, kAboutCommand, 0);
    HWND about = nullptr;
    Until([&] {
        about = FindWindowW(nullptr, L"关于Mirel");
        return about != nullptr && IsWindowVisible(about);
    });
    if (about == nullptr) {
        Fail("the About item opened no window named 关于Mirel");
        return;
    }
    // Gives the box time to paint before it is captured.
    Sleep(3 * Slack());
    const HWND link = GetDlgItem(about, kLinkControl);
    RECT r{};
    GetWindowRect(link, &r);
    const ScreenShot shot = Capture(r);
    // The face is the commonest colour; the underline the longest run of one other colour.
    std::uint32_t face = shot.At(r.right - 1, r.top);
    std::uint32_t line = face;
    int longest = 0;
    for (LONG y = r.top; y < r.bottom; ++y) {
        int n = 0;
        for (LONG x = r.left; x < r.right; ++x) {
            const std::uint32_t px = shot.At(x, y);
            // n counts neighbouring equal pixels that are not the face colour, so longest = 20
            // means a run of 21 equal pixels in one row.
            n = px != face && px == shot.At(x - 1, y) ? n + 1 : 0;
            if (n > longest) {
                longest = n;
                line = px;
            }
        }
    }
    const std::uint32_t theme = GetSysColor(COLOR_HOTLIGHT);
    // GetSysColor returns 0x00BBGGRR; the bytes are swapped to 0xRRGGBB as in the captures:
    // 0x00FF8000 becomes 0x0080FF.
    const std::uint32_t themeRgb = ((theme & 0xFF) << 16) | (theme & 0xFF00) | ((theme >> 16) & 0xFF);
    const double ratio = ContrastRatio(line, face);
    const double themeRatio = ContrastRatio(themeRgb, face);
    char figures[200];
    std::snprintf(figures, sizeof figures, "link %s on %s (%.2f:1), the theme's hot-tracking colour %s (%.2f:1)",
                  Hex(line).c_str(), Hex(face).c_str(), ratio, Hex(themeRgb).c_str(), themeRatio);
    Say("  " + std::string(figures));
    // The checks run in order: an underline, then a link contrast of at least 3:1, and only then,
    // if the theme's own colour is readable, that colour itself.
    if (longest < 20) {
        Fail("the link shows no underline");
    } else if (ratio < 3.0) {
        Fail(std::string("the link is not readable: ") + figures);
    } else if (themeRatio >= 3.0 && line != themeRgb) {
        Fail(std::string("the link does not keep the theme's readable colour: ") + figures);
    }
    PostMessageW(about, WM_COMMAND, IDOK, 0);
    if (!Until([&] { return !IsWindow(about); })) {
        Fail("OK did not close the About box");
    }
    Settle();
}

// The previous scene is ended first. m_posted is cleared again after the reset, so the lift batch
// and the click made here are not judged as part of the scene.
void Runner::BeginScene(const std::string& name) {
    EndScene();
    m_scene = name;
    m_failures.clear();
    m_posted.clear();
    // A fresh start for the scene: no finger down, no dots, the window at its place.
    LiftAll();
    Clear();
    MoveWindow(40, 40);
    m_posted.clear();
    m_changed = false;
    m_slowest = 0;
}

// Each handle the scene posted must be closed exactly once and never read after its close. One
// with a nonzero count must be read once, for exactly that many records. The refused handle is
// exempt.
void Runner::EndScene() {
    if (m_scene.empty()) {
        return;
    }
    for (const auto& [handle, count] : m_posted) {
        const HandleUse use = UseOf(handle);
        if (handle == RefusedHandle()) {
            continue;
        }
        if (use.closes != 1) {
            Fail("a handle was closed " + std::to_string(use.closes) + " times");
        }
        if (use.readsAfterClose != 0) {
            Fail("a handle was read after it was closed");
        }
        if (count != 0 && (use.reads != 1 || use.countRead != count)) {
            Fail("a batch of " + std::to_string(count) + " was read " + std::to_string(use.reads) + " times, for " +
                 std::to_string(use.countRead) + " records");
        }
        if (use.recordSize != 0) {
            m_recordSize = use.recordSize;
        }
    }
    if (StrayCalls() != 0) {
        Fail(std::to_string(StrayCalls()) + " calls on handles that were never posted");
    }
    ++m_scenesRun;
    if (m_failures.empty()) {
        ++m_held;
        Say("scene " + m_scene + ": held" +
            (m_slowest > 0 ? " (each text drawn within " + std::to_string(m_slowest) + " ms of its batch)" : ""));
    } else {
        std::string all;
        for (const std::string& f : m_failures) {
            all += (all.empty() ? "" : "; ") + f;
        }
        Say("scene " + m_scene + ": FAILED: " + all);
    }
    // The screen as the scene left it, to look at.
    WriteBmp(CaptureScreen(), m_shotPrefix + Widen(m_scene) + L".bmp");
    m_scene.clear();
}

// Returns false for an unknown verb or a missing required number; Run then records the line as no
// command. move-window and expect-white with bad numbers land in the final else.
bool Runner::Command(const std::string& verb, std::istringstream& args, const std::string& rest) {
    LONG x = 0;
    LONG y = 0;
    if (verb == "scene") {
        std::string name;
        args >> name;
        BeginScene(name);
    } else if (verb == "batch") {
        m_changed = true;
        Batch(rest);
    } else if (verb == "refused-batch" || verb == "empty-batch") {
        UINT count = 0;
        args >> count;
        m_changed = true;
        // The posted count is read from the scene line, independent of the handle's records: the
        // refused handle and a zero-record handle are both posted with it.
        Post(verb == "refused-batch" ? RefusedHandle() : IssueHandle({}), count, verb);
    } else if (verb == "clear") {
        Clear();
    } else if (verb == "move-window" && (args >> x >> y)) {
        MoveWindow(static_cast<int>(x), static_cast<int>(y));
    } else if (verb == "expect-text") {
        ExpectText(Widen(Unescaped(rest)), rest);
        // Cleared so that only the first text expected after a change is held to the time limit.
        m_changed = false;
    } else if (verb == "expect-hint") {
        // The hint's first line says enough: no batch text starts so.
        ExpectText(L"请触摸屏幕，这里会显示触摸点信息\n", "the hint", false);
        m_changed = false;
    } else if (verb == "expect-dot") {
        std::string colour;
        if (!(args >> x >> y >> colour)) {
            return false;
        }
        ExpectDot(x, y, static_cast<std::uint32_t>(std::strtoul(colour.c_str(), nullptr, 16)));
    } else if (verb == "expect-white" && (args >> x >> y)) {
        ExpectWhite(x, y);
    } else if (verb == "expect-dot-size") {
        int size = 0;
        if (!(args >> x >> y >> size)) {
            return false;
        }
        ExpectDotSize(x, y, size);
    } else if (verb == "expect-dpi") {
        int dpi = 0;
        // A missing number leaves dpi at 0, which then fails the comparison.
        args >> dpi;
        const HDC screen = GetDC(nullptr);
        const int actual = GetDeviceCaps(screen, LOGPIXELSX);
        ReleaseDC(nullptr, screen);
        if (actual != dpi) {
            Fail("the screen has " + std::to_string(actual) + " dpi, not " + std::to_string(dpi));
        }
    } else if (verb == "about") {
        About();
    } else if (verb == "set-hotlight") {
        std::string colour;
        args >> colour;
        // Converts an RRGGBB hex string into a COLORREF. The change is system-wide, and Run
        // restores the original colour after the last scene.
        const auto rgb = static_cast<std::uint32_t>(std::strtoul(colour.c_str(), nullptr, 16));
        const INT element = COLOR_HOTLIGHT;
        const COLORREF value = RGB((rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF);
        SetSysColors(1, &element, &value);
    } else {
        return false;
    }
    return true;
}

void Runner::Run() {
    // Under emulation the program may take minutes to come up.
    const DWORD started = GetTickCount();
    // Waits up to 300000 ms for the program to register a window for touch.
    while (RegisteredWindow() == nullptr && GetTickCount() - started < 300000) {
        Sleep(100);
    }
    if (RegisteredWindow() == nullptr) {
        Say("error: the program registered no window for touch");
        return;
    }
    m_window = RegisteredWindow();
    // The first frame: the hint, once the window is up.
    if (!Until([] { return !DrawnSince(0).empty(); })) {
        Say("error: the program drew no text");
    }
    Say(std::string("window registered for touch with flags ") + std::to_string(RegisteredFlags()));
    MoveWindow(40, 40);
    RECT client{};
    GetClientRect(m_window, &client);
    POINT origin{0, 0};
    ClientToScreen(m_window, &origin);
    Say("client area " + std::to_string(client.right) + "x" + std::to_string(client.bottom) + " at screen " +
        std::to_string(origin.x) + "," + std::to_string(origin.y) + " with the window at 40,40");
    const COLORREF originalHotlight = GetSysColor(COLOR_HOTLIGHT);
    std::string line;
    int number = 0;
    while (std::getline(m_scenes, line)) {
        ++number;
        // Removes a trailing carriage return, so CRLF scene files parse the same as LF ones.
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        const std::size_t start = line.find_first_not_of(' ');
        if (start == std::string::npos || line[start] == '#') {
            continue;
        }
        std::istringstream args(line.substr(start));
        std::string verb;
        args >> verb;
        std::string rest;
        // rest is everything after the verb, with leading spaces skipped. batch and expect-text
        // use it raw; the other verbs read numbers from it as a stream.
        std::getline(args >> std::ws, rest);
        std::istringstream parsed(rest);
        if (!Command(verb, parsed, rest)) {
            Fail("line " + std::to_string(number) + " is not a command: " + line);
        }
    }
    // Gives the last scene its verdict, since no further scene command will end it.
    EndScene();
    const INT element = COLOR_HOTLIGHT;
    SetSysColors(1, &element, &originalHotlight);
    Say("records read as " + std::to_string(m_recordSize) + "-byte TOUCHINPUT in a " +
        std::to_string(8 * sizeof(void*)) + "-bit program");
    Say("scenes: " + std::to_string(m_held) + " of " + std::to_string(m_scenesRun) + " held");
    // A file with no scenes does not count as held.
    g_scenesHeld = m_held == m_scenesRun && m_scenesRun > 0;
    // The program's own ending: its dialog's Cancel. The verdict on it is written as the
    // process ends (FinishScenes).
    PostMessageW(m_window, WM_COMMAND, IDCANCEL, 0);
}

}  // namespace

// The thread's entry point. Without either environment variable it returns 1 and writes nothing;
// the result file is opened with "w", so any previous contents are replaced.
DWORD WINAPI RunScenes(LPVOID) {
    const char* scenes = std::getenv("MIREL_TOUCH_SCENES");
    const char* result = std::getenv("MIREL_TOUCH_RESULT");
    if (scenes == nullptr || result == nullptr) {
        return 1;
    }
    g_resultPath = result;
    FILE* out = std::fopen(result, "w");
    if (out == nullptr) {
        return 1;
    }
    std::ifstream in(scenes);
    if (!in) {
        std::fprintf(out, "error: the scene file %s cannot be read\n", scenes);
        std::fclose(out);
        return 1;
    }
    std::string prefix = result;
    // The screenshot prefix drops the text from the last dot on: "C:\r\result.txt" gives
    // "C:\r\result-".
    const std::size_t dot = prefix.rfind('.');
    if (dot != std::string::npos) {
        prefix.resize(dot);
    }
    Runner runner(in, out, Widen(prefix + "-"));
    runner.Run();
    std::fclose(out);
    return 0;
}

// Appends the closing line as the process ends. It carries the "; all held" suffix only when touch
// was unregistered while the window was still alive and every scene held.
void FinishScenes() {
    if (g_resultPath.empty()) {
        return;
    }
    if (FILE* out = std::fopen(g_resultPath.c_str(), "a")) {
        const bool unregistered = UnregisteredLiveWindow();
        std::fprintf(out, "closing: %s%s\n",
                     unregistered ? "touch unregistered before the window went" : "touch was never unregistered",
                     unregistered && g_scenesHeld ? "; all held" : "");
        std::fclose(out);
    }
}

}  // namespace standin
