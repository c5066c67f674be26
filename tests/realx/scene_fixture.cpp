#include "scene_fixture.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <set>
#include <sstream>
#include <vector>

namespace realx {
namespace {

std::string ReadAll(const std::string& path) {
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

constexpr milliseconds kMenuLimit{10000};

// How much of a text line the checks compare: wide enough for the longest first line
// (the hint) and a record row's label, narrow enough to stay clear of the dots the
// scenes draw further right and lower.
constexpr int kLineWidth = 260;

}  // namespace

std::string Hex(std::uint32_t rgb) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "#%06X", rgb);
    return buf;
}

std::string ManagerName(const ::testing::TestParamInfo<RealServer::Manager>& param) {
    return param.param == RealServer::Manager::kNone ? "NoWindowManager" : "Openbox";
}

Point ButtonCentre() {
    const DialogLayout& l = MainLayout();
    return {l.buttonRight / 2, l.buttonBottom / 2};
}

Point AboutOkButton(const RealServer& server, Window about) {
    const Geometry box = server.GeometryOf(about);
    const std::vector<int> ok = AboutUnitsToPixels(122, 70, 50, 14);
    return {box.x + ok[0] + ok[2] / 2, box.y + ok[1] + ok[3] / 2};
}

Point AboutItem(const Geometry& menu) { return {menu.x + menu.width / 2, menu.y + menu.height - 12}; }

std::u16string HeaderLine(int records) {
    std::u16string line = u"共 ";
    for (char c : std::to_string(records)) {
        line += static_cast<char16_t>(c);
    }
    return line + u" 点 ";
}

void SceneTest::SetUp() {
    bool skip = false;
    const std::string error = m_server.Start(ManagerOfScene(), skip, PanelsOfScene());
    if (!error.empty()) {
        if (skip) {
            GTEST_SKIP() << error;
        }
        FAIL() << error;
    }
    ASSERT_EQ(m_panel.Open(m_server.Fifo()), "");
    if (PanelsOfScene() > 1) {
        ASSERT_EQ(m_panel2.Open(m_server.Fifo(1)), "");
    }
    m_mirelLog = m_server.Dir() + "/mirel.log";
    StartMirel();
}

void SceneTest::StartMirel() {
    // MIREL_REALX_PROGRAM runs another build of the program (an older one, to compare).
    const char* program = std::getenv("MIREL_REALX_PROGRAM");
    const std::string path = program != nullptr && *program != 0 ? program : REALX_MIREL;
    ASSERT_EQ(m_mirel.Start({path}, {"DISPLAY=" + m_server.Name()}, m_mirelLog), "");
    ASSERT_TRUE(WaitWindow("Mirel", true, &m_main));
    // The first frame is up once the hint shows below the button.
    ASSERT_TRUE(WaitFirstLine(kHintFirstLine));
}

void SceneTest::RestartMirel() {
    m_mirel.Stop();
    ASSERT_TRUE(WaitWindow("Mirel", false)) << "the old window stayed";
    StartMirel();
}

void SceneTest::TearDown() {
    // A failing scene leaves its last screen beside the test; MIREL_REALX_SCREENS=DIR
    // keeps every scene's last screen in DIR, to look at what the passing ones showed.
    const char* keepDir = std::getenv("MIREL_REALX_SCREENS");
    const bool keep = keepDir != nullptr && *keepDir != 0;
    if ((HasFailure() || keep) && m_server.Dpy() != nullptr) {
        const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
        std::string name = std::string("realx-") + info->test_suite_name() + "-" + info->name() + ".ppm";
        for (char& c : name) {
            c = c == '/' ? '_' : c;
        }
        const std::string path = HasFailure() || !keep ? name : std::string(keepDir) + "/" + name;
        if (m_server.Shoot().Save(path)) {
            std::fprintf(stderr, "the screen %s: %s\n", HasFailure() ? "at the failure" : "at the end", path.c_str());
        }
        if (HasFailure()) {
            std::fprintf(stderr, "mirel's output:\n%s\n", ReadAll(m_mirelLog).c_str());
        }
    }
    m_mirel.Stop();
}

std::string SceneTest::MirelOutput() const { return ReadAll(m_mirelLog); }

Point SceneTest::Origin() const {
    const Geometry g = m_server.GeometryOf(m_main);
    return {g.x, g.y};
}

Point SceneTest::Screen(Point client) const {
    const Point o = Origin();
    return {o.x + client.x, o.y + client.y};
}

void SceneTest::Down(PanelWriter& panel, int slot, Point client) {
    const Point s = Screen(client);
    panel.Down(slot, s.x, s.y);
}

void SceneTest::Move(PanelWriter& panel, int slot, Point client) {
    const Point s = Screen(client);
    panel.Move(slot, s.x, s.y);
}

void SceneTest::Frame(PanelWriter& panel) { ASSERT_EQ(panel.Frame(), ""); }

void SceneTest::Tap(Point screen) {
    m_panel.Down(0, screen.x, screen.y);
    ASSERT_EQ(m_panel.Frame(), "");
    m_panel.Up(0);
    ASSERT_EQ(m_panel.Frame(), "");
}

std::string SceneTest::Describe(Point screen) const {
    const Screenshot shot = m_server.Shoot();
    std::string around;
    for (int dy = -1; dy <= 1; ++dy) {
        for (int dx = -1; dx <= 1; ++dx) {
            around += Hex(shot.At(screen.x + dx, screen.y + dy)) + (dx == 1 ? "\n" : " ");
        }
    }
    return around;
}

::testing::AssertionResult SceneTest::WaitPixel(Point screen, std::uint32_t rgb, milliseconds limit) {
    if (WaitUntil([&] { return m_server.Shoot().At(screen.x, screen.y) == rgb; }, limit)) {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure() << "the screen at (" << screen.x << ", " << screen.y << ") did not become "
                                         << Hex(rgb) << " within " << limit.count() << " ms; around it:\n"
                                         << Describe(screen);
}

::testing::AssertionResult SceneTest::WaitDot(Point screen, std::uint32_t& rgb, milliseconds limit) {
    if (WaitUntil(
            [&] {
                rgb = m_server.Shoot().At(screen.x, screen.y);
                return rgb != kWhite;
            },
            limit)) {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure() << "no dot at (" << screen.x << ", " << screen.y << ") within "
                                         << limit.count() << " ms; around it:\n"
                                         << Describe(screen);
}

bool SceneTest::LineIs(const Screenshot& shot, int line, const std::vector<std::uint32_t>& expected, int left,
                       int width) const {
    const DialogLayout& layout = MainLayout();
    const Point o = Origin();
    const int top = o.y + layout.textTop + line * layout.lineHeight;
    for (int y = 0; y < layout.lineHeight; ++y) {
        for (int x = left; x < width; ++x) {
            if (shot.At(o.x + x, top + y) !=
                expected[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)]) {
                return false;
            }
        }
    }
    return true;
}

bool SceneTest::FirstLineIs(const Screenshot& shot, const std::vector<std::uint32_t>& expected, int width) const {
    return LineIs(shot, 0, expected, 0, width);
}

::testing::AssertionResult SceneTest::WaitFirstLine(const std::u16string& line, milliseconds limit) {
    const int width = kLineWidth;
    const std::vector<std::uint32_t> expected = DrawLine(line, width);
    if (WaitUntil([&] { return FirstLineIs(m_server.Shoot(), expected, width); }, limit)) {
        return ::testing::AssertionSuccess();
    }
    // Say which of the likely lines it shows instead.
    std::string shown = "something else";
    const Screenshot shot = m_server.Shoot();
    if (FirstLineIs(shot, DrawLine(kHintFirstLine, width), width)) {
        shown = "the hint";
    }
    for (int n = 0; n <= 10; ++n) {
        if (FirstLineIs(shot, DrawLine(HeaderLine(n), width), width)) {
            shown = "the header of a batch of " + std::to_string(n);
        }
    }
    return ::testing::AssertionFailure() << "the first line below the button did not become the expected one within "
                                         << limit.count() << " ms; it shows " << shown;
}

::testing::AssertionResult SceneTest::WaitRowLabel(int row, const std::u16string& label, milliseconds limit) {
    // The label column alone, so that the row's ID and position need not be known; as
    // wide as the first line's check, for the same reason.
    const int width = kLineWidth;
    const int left = MainLayout().labelLeft;
    // The header and the column titles come first.
    const int line = 2 + row;
    const auto labelled = [&](const std::u16string& text) { return DrawLine(u"\t\t\t" + text, width); };
    const std::vector<std::uint32_t> expected = labelled(label);
    if (WaitUntil([&] { return LineIs(m_server.Shoot(), line, expected, left, width); }, limit)) {
        return ::testing::AssertionSuccess();
    }
    std::string shown = "something else";
    const Screenshot shot = m_server.Shoot();
    if (LineIs(shot, line, labelled(kLiftLabel), left, width)) {
        shown = "the lift label";
    } else if (LineIs(shot, line, labelled(kPrimaryLabel), left, width)) {
        shown = "the primary contact's label";
    } else if (LineIs(shot, line, labelled(u""), left, width)) {
        shown = "no label (another contact's row, or no row)";
    }
    return ::testing::AssertionFailure() << "record row " << row << " did not show the expected label within "
                                         << limit.count() << " ms; it shows " << shown;
}

bool SceneTest::RowShown(const std::u16string& text, int rows) const {
    const std::vector<std::uint32_t> expected = DrawLine(text, kLineWidth);
    const Screenshot shot = m_server.Shoot();
    for (int row = 0; row < rows; ++row) {
        // The header and the column titles come first.
        if (LineIs(shot, 2 + row, expected, 0, kLineWidth)) {
            return true;
        }
    }
    return false;
}

::testing::AssertionResult SceneTest::WaitRowText(const std::u16string& text, int rows, milliseconds limit) {
    if (WaitUntil([&] { return RowShown(text, rows); }, limit)) {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure() << "none of the first " << rows
                                         << " record rows showed the expected row within " << limit.count() << " ms";
}

::testing::AssertionResult SceneTest::WaitWindow(const std::string& title, bool shown, Window* found,
                                                 milliseconds limit) {
    Window w = 0;
    const bool ok = WaitUntil(
        [&] {
            w = m_server.FindWindow(title);
            return (w != 0) == shown;
        },
        limit);
    if (found != nullptr) {
        *found = w;
    }
    if (ok) {
        return ::testing::AssertionSuccess();
    }
    if (!m_mirel.Running()) {
        return ::testing::AssertionFailure()
               << "mirel ended (status " << m_mirel.ExitStatus() << "): " << ReadAll(m_mirelLog);
    }
    return ::testing::AssertionFailure() << "no window titled \"" << title << "\" "
                                         << (shown ? "appeared" : "went away") << " within " << limit.count()
                                         << " ms; the windows are:\n"
                                         << m_server.Run({"xwininfo", "-root", "-tree"});
}

std::string SceneTest::SendKeys(const std::string& keys) {
    // Without --clearmodifiers: xdotool counts a held mouse button as a modifier and
    // would release it (and press it again) around the keys, which for a finger that
    // is down is a click of xdotool's own.
    int status = 0;
    const std::string out = m_server.Run({"xdotool", "key", keys}, &status);
    return status == 0 ? std::string() : "xdotool key " + keys + ": " + out;
}

void SceneTest::Key(const std::string& keys) { ASSERT_EQ(SendKeys(keys), ""); }

::testing::AssertionResult SceneTest::OpenPopup(const std::vector<std::string>& xdotool, const std::string& how,
                                                Geometry& popup, Window* window) {
    const std::vector<Window> before = m_server.MappedTopLevels();
    const std::set<Window> known(before.begin(), before.end());
    std::vector<std::string> argv{"xdotool"};
    argv.insert(argv.end(), xdotool.begin(), xdotool.end());
    int status = 0;
    const std::string out = m_server.Run(argv, &status);
    if (status != 0) {
        return ::testing::AssertionFailure() << how << ": " << out;
    }
    Window menu = 0;
    const bool shown = WaitUntil(
        [&] {
            for (Window w : m_server.MappedTopLevels()) {
                if (known.count(w) == 0) {
                    menu = w;
                    return true;
                }
            }
            return false;
        },
        kMenuLimit);
    if (!shown) {
        return ::testing::AssertionFailure() << how << " showed no popup menu within " << kMenuLimit.count() << " ms";
    }
    popup = m_server.GeometryOf(menu);
    if (window != nullptr) {
        *window = menu;
    }
    return ::testing::AssertionSuccess();
}

::testing::AssertionResult SceneTest::OpenSystemMenu(Geometry& popup, Window* window) {
    // Without --clearmodifiers, as SendKeys says.
    return OpenPopup({"key", "alt+space"}, "Alt+Space", popup, window);
}

::testing::AssertionResult SceneTest::OpenSystemMenuAt(Point client, Geometry& popup, Window* window) {
    const Point at = Screen(client);
    return OpenPopup({"mousemove", std::to_string(at.x), std::to_string(at.y), "click", "3"},
                     "a right click at (" + std::to_string(at.x) + ", " + std::to_string(at.y) + ")", popup, window);
}

}  // namespace realx
