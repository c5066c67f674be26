// The system menu and the About box of the real program, run by mirel-replay on the
// null driver. Each test writes a script, runs it with a stand-in xdg-open in the folder
// the program is told to take it from, and looks at the snapshots it asked for.
#include <windows.h>

#include <gtest/gtest.h>
#include <png.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <spawn.h>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <vector>

extern char** environ;

namespace fs = std::filesystem;

namespace {

struct Image {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgb;
    [[nodiscard]] COLORREF At(int x, int y) const {
        if (x < 0 || y < 0 || x >= width || y >= height) {
            return CLR_INVALID;
        }
        const std::size_t i = (static_cast<std::size_t>(y) * width + x) * 3;
        return RGB(rgb[i], rgb[i + 1], rgb[i + 2]);
    }
};

std::optional<Image> ReadPng(const fs::path& path) {
    png_image png{};
    png.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&png, path.c_str())) {
        return std::nullopt;
    }
    png.format = PNG_FORMAT_RGB;
    Image img;
    img.width = static_cast<int>(png.width);
    img.height = static_cast<int>(png.height);
    img.rgb.resize(PNG_IMAGE_SIZE(png));
    if (!png_image_finish_read(&png, nullptr, img.rgb.data(), 0, nullptr)) {
        return std::nullopt;
    }
    return img;
}

std::string ReadFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// Rows of column x that have colour c: [first, last], or {-1, -1}.
std::pair<int, int> RunInColumn(const Image& img, int x, int y0, int y1, COLORREF c) {
    int first = -1;
    int last = -1;
    for (int y = y0; y < y1; ++y) {
        if (img.At(x, y) == c) {
            if (first < 0) {
                first = y;
            }
            last = y;
        }
    }
    return {first, last};
}

// The bounding box of every pixel of colour c within `area`.
RECT BoxOf(const Image& img, RECT area, COLORREF c) {
    RECT box{area.right, area.bottom, -1, -1};
    for (int y = area.top; y < area.bottom; ++y) {
        for (int x = area.left; x < area.right; ++x) {
            if (img.At(x, y) != c) {
                continue;
            }
            box.left = std::min<LONG>(box.left, x);
            box.top = std::min<LONG>(box.top, y);
            box.right = std::max<LONG>(box.right, x + 1);
            box.bottom = std::max<LONG>(box.bottom, y + 1);
        }
    }
    return box;
}

// The About box on a snapshot: the button-face rectangle around its link, found from the
// link's underline (the bottom row in the link colour, which the icon above does not
// reach). Empty when there is no link.
RECT AboutBoxOf(const Image& img) {
    const COLORREF linkColour = GetSysColor(COLOR_HOTLIGHT);
    const RECT all = BoxOf(img, RECT{0, 0, img.width, img.height}, linkColour);
    if (all.right <= all.left) {
        return RECT{0, 0, 0, 0};
    }
    const int y = all.bottom - 1;
    int x = all.left;
    while (x < all.right && img.At(x, y) != linkColour) {
        ++x;
    }
    // From the box's face just left of the underline out to its left edge; from there
    // along its empty margin up and down, and along the row below the underline (below
    // the link's text, above the OK button) to the right edge.
    x -= 2;
    const COLORREF face = GetSysColor(COLOR_BTNFACE);
    RECT box{x, y, x + 1, y + 1};
    while (img.At(box.left - 1, y) == face) {
        --box.left;
    }
    const int margin = box.left + 2;
    while (img.At(margin, box.top - 1) == face) {
        --box.top;
    }
    while (img.At(margin, box.bottom) == face) {
        ++box.bottom;
    }
    while (img.At(box.right, y + 2) == face) {
        ++box.right;
    }
    return box;
}

class ReplayTest : public ::testing::Test {
protected:
    void SetUp() override {
        char templ[] = "/tmp/mirel-replay-XXXXXX";
        ASSERT_NE(mkdtemp(templ), nullptr);
        m_dir = templ;
        fs::create_directories(m_dir / "bin");
        const fs::path standIn = m_dir / "bin" / "xdg-open";
        std::ofstream(standIn) << "#!/bin/sh\nprintf '%s\\n' \"$#:$1\" >> \"" << (m_dir / "opened").string() << "\"\n";
        chmod(standIn.c_str(), 0755);
    }
    void TearDown() override {
        std::error_code ec;
        if (!HasFailure()) {
            fs::remove_all(m_dir, ec);
        }
    }
    // Runs the program with `script` (snapshot names are relative to the test's
    // directory) and returns mirel-replay's exit code.
    int Run(const std::string& name, const std::string& script) {
        const fs::path file = m_dir / (name + ".txt");
        std::ofstream(file) << script;
        std::string exe = MIREL_REPLAY_EXE;
        std::string option = "--xdg-open-dir";
        std::string bin = (m_dir / "bin").string();
        std::string arg = file.string();
        char* argv[] = {exe.data(), option.data(), bin.data(), arg.data(), nullptr};
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addchdir_np(&actions, m_dir.c_str());
        pid_t pid = -1;
        const int e = posix_spawn(&pid, exe.c_str(), &actions, nullptr, argv, environ);
        posix_spawn_file_actions_destroy(&actions);
        if (e != 0) {
            return -1;
        }
        int status = 0;
        waitpid(pid, &status, 0);
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    Image Snapshot(const std::string& name) {
        auto img = ReadPng(m_dir / name);
        EXPECT_TRUE(img.has_value()) << name;
        return img.value_or(Image{});
    }
    std::vector<std::string> Opened() {
        std::vector<std::string> lines;
        std::istringstream in(ReadFile(m_dir / "opened"));
        for (std::string line; std::getline(in, line);) {
            lines.push_back(line);
        }
        return lines;
    }
    fs::path m_dir;
};

// The script's end: Escape on the main window ends the program.
const char* kEnd = "key escape\nwait 300\n";

TEST_F(ReplayTest, SystemMenuOpensByKeyboardAndRightClickAndItsLastItemIsAbout) {
    const std::string script = std::string(
                                   "wait 300\n"
                                   "snapshot before.png\n"
                                   "key alt+space\n"
                                   "wait 100\n"
                                   "snapshot menu.png\n"
                                   "key up\nkey up\n"  // from Move over the greyed Restore, wrapping to the last item
                                   "wait 100\n"
                                   "snapshot last.png\n"
                                   "key return\n"
                                   "wait 300\n"
                                   "snapshot about.png\n"
                                   "key escape\n"
                                   "wait 300\n"
                                   "snapshot closed.png\n"
                                   "rclick 200 150\n"
                                   "wait 100\n"
                                   "snapshot rclick.png\n"
                                   "key escape\n"
                                   "wait 100\n") +
                               kEnd;
    ASSERT_EQ(Run("menu", script), 0);
    const Image before = Snapshot("before.png");
    const Image menu = Snapshot("menu.png");
    const Image last = Snapshot("last.png");
    const Image about = Snapshot("about.png");
    const Image closed = Snapshot("closed.png");
    const Image rclick = Snapshot("rclick.png");

    // Alt+Space: the menu at the client origin, Move highlighted.
    EXPECT_EQ(menu.At(0, 0), GetSysColor(COLOR_3DLIGHT));
    const auto moveRow = RunInColumn(menu, 10, 0, 300, GetSysColor(COLOR_HIGHLIGHT));
    ASSERT_GT(moveRow.first, 3);
    // The menu's bottom edge, then the last item highlighted just above it.
    const auto bottom = RunInColumn(menu, 10, moveRow.second, 400, GetSysColor(COLOR_3DDKSHADOW));
    ASSERT_GT(bottom.first, moveRow.second);
    const auto lastRow = RunInColumn(last, 10, 0, 400, GetSysColor(COLOR_HIGHLIGHT));
    EXPECT_EQ(lastRow.second, bottom.first - 3) << "the last item should be highlighted";
    // A separator right above the last item.
    const auto sep = RunInColumn(menu, 60, lastRow.first - 12, lastRow.first, GetSysColor(COLOR_3DSHADOW));
    EXPECT_GE(sep.first, 0) << "no separator above the About item";

    // Choosing it opened the About box over the white main window; Escape closed it.
    const COLORREF face = GetSysColor(COLOR_BTNFACE);
    const COLORREF white = RGB(255, 255, 255);
    EXPECT_EQ(before.At(280, 140), white);
    EXPECT_EQ(about.At(280, 140), face);
    EXPECT_EQ(closed.At(280, 140), white);
    // Its picture: a link underlined in the link colour, and the icon where the template
    // puts it (14,14 dialog units, 20 square; the box is 179 x 91): not all face there.
    const RECT box = AboutBoxOf(about);
    const RECT link = BoxOf(about, box, GetSysColor(COLOR_HOTLIGHT));
    EXPECT_GT(link.right - link.left, 60) << "no link drawn";
    const auto du = [&](int x, int y) {
        return POINT{box.left + x * (box.right - box.left) / 179, box.top + y * (box.bottom - box.top) / 91};
    };
    const POINT iconFrom = du(14, 14);
    const POINT iconTo = du(34, 34);
    int drawn = 0;
    for (int y = iconFrom.y; y < iconTo.y; ++y) {
        for (int x = iconFrom.x; x < iconTo.x; ++x) {
            drawn += about.At(x, y) != face ? 1 : 0;
        }
    }
    EXPECT_GT(drawn, 100) << "no icon at the box's top left";

    // The right click opened it where the pointer was.
    EXPECT_EQ(rclick.At(200, 150), GetSysColor(COLOR_3DLIGHT));
    EXPECT_TRUE(Opened().empty());
}

TEST_F(ReplayTest, AboutBoxTwiceLinkOpensTheSiteOncePerClick) {
    // A first run finds where the link and the OK button are.
    ASSERT_EQ(Run("find", std::string("wait 300\nkey alt+space\nwait 50\nkey a\nwait 300\nsnapshot about.png\n"
                                      "key escape\nwait 200\n") +
                              kEnd),
              0);
    const Image about = Snapshot("about.png");
    const RECT box = AboutBoxOf(about);
    ASSERT_GT(box.right - box.left, 100);
    // The template makes the box 179 x 91 dialog units, with the link's centre at 82,49
    // and the OK button's at 147,77.
    const double kx = (box.right - box.left) / 179.0;
    const double ky = (box.bottom - box.top) / 91.0;
    const int okX = box.left + static_cast<int>(147 * kx);
    const int okY = box.top + static_cast<int>(77 * ky);
    const int linkX = box.left + static_cast<int>(82 * kx);
    const int linkY = box.top + static_cast<int>(49 * ky);

    std::ostringstream s;
    s << "wait 300\n"
      << "key alt+space\nwait 50\nkey a\nwait 300\n"
      << "click " << linkX << " " << linkY << "\nwait 300\n"
      << "click " << linkX << " " << linkY << "\nwait 300\n"
      << "snapshot still-open.png\n"
      << "click " << okX << " " << okY << "\nwait 300\n"
      << "snapshot after-ok.png\n"
      << "rclick 200 150\nwait 50\nkey a\nwait 300\n"
      << "snapshot again.png\n"
      << "click " << linkX << " " << linkY << "\nwait 300\n"
      << "key escape\nwait 300\n"
      << "snapshot after-escape.png\n"
      << kEnd;
    ASSERT_EQ(Run("link", s.str()), 0);
    const COLORREF face = GetSysColor(COLOR_BTNFACE);
    const COLORREF white = RGB(255, 255, 255);
    EXPECT_EQ(Snapshot("still-open.png").At(280, 140), face) << "clicking the link leaves the box open";
    EXPECT_EQ(Snapshot("after-ok.png").At(280, 140), white) << "OK closes the box";
    EXPECT_EQ(Snapshot("again.png").At(280, 140), face) << "the box opens a second time";
    EXPECT_EQ(Snapshot("after-escape.png").At(280, 140), white) << "Escape closes the box";
    const std::vector<std::string> expected(3, "1:http://www.mirel-touch.org");
    EXPECT_EQ(Opened(), expected) << "one xdg-open per click, with the address as its one argument";
}

// The framework centres the modal About box over the main window, wherever that is;
// the main window itself opens where its template puts it, at the screen's origin.
TEST_F(ReplayTest, AboutBoxOpensCentredOverTheMainWindowAlsoAfterItWasMoved) {
    ASSERT_EQ(Run("centred", std::string("wait 300\nsnapshot main.png\n"
                                         "key alt+space\nwait 50\nkey a\nwait 300\nsnapshot first.png\n"
                                         "key escape\nwait 200\nmove-window 900 420\nwait 200\n"
                                         "snapshot moved.png\n"
                                         "key alt+space\nwait 50\nkey a\nwait 300\nsnapshot second.png\n"
                                         "key escape\nwait 200\n") +
                                 kEnd),
              0);
    const COLORREF white = RGB(255, 255, 255);
    const struct {
        const char* window;  // the main window alone
        const char* about;   // with the About box open
        POINT origin;        // where the main window is
    } cases[] = {
        {"main.png", "first.png", {0, 0}},
        {"moved.png", "second.png", {900, 420}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.about);
        const Image window = Snapshot(c.window);
        const Image about = Snapshot(c.about);
        // The main window's client area is white up to its corners.
        const RECT main = BoxOf(window, RECT{0, 0, window.width, window.height}, white);
        EXPECT_EQ(main.left, c.origin.x);
        EXPECT_EQ(main.top, c.origin.y);
        const RECT box = AboutBoxOf(about);
        ASSERT_GT(box.right - box.left, 100);
        ASSERT_GT(box.bottom - box.top, 50);
        EXPECT_LE(std::abs((box.left + box.right) - (main.left + main.right)), 1)
            << "box " << box.left << ".." << box.right << ", main window " << main.left << ".." << main.right;
        EXPECT_LE(std::abs((box.top + box.bottom) - (main.top + main.bottom)), 1)
            << "box " << box.top << ".." << box.bottom << ", main window " << main.top << ".." << main.bottom;
    }
}

TEST_F(ReplayTest, EscapeEndsTheProgramAfterTheAboutBoxIsClosed) {
    // Escape on the main window ends the program, so the snapshot after it is never
    // taken; it only appears if the key reached no one because the main window was
    // left without the activation and the focus when the About box went.
    const struct {
        const char* name;
        const char* open;
        const char* close;
    } cases[] = {
        {"keyboard-escape", "key alt+space\nwait 50\nkey a\n", "key escape\n"},
        {"rclick-return", "rclick 200 150\nwait 50\nkey a\n", "key return\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string after = std::string(c.name) + "-after.png";
        const std::string script = std::string("wait 300\n") + c.open + "wait 300\nsnapshot " + c.name +
                                   "-about.png\n" + c.close + "wait 300\nsnapshot " + c.name + "-closed.png\n" +
                                   "key escape\nwait 300\nsnapshot " + after + "\n";
        ASSERT_EQ(Run(c.name, script), 0);
        EXPECT_EQ(Snapshot(std::string(c.name) + "-about.png").At(280, 140), GetSysColor(COLOR_BTNFACE));
        EXPECT_EQ(Snapshot(std::string(c.name) + "-closed.png").At(280, 140), RGB(255, 255, 255));
        EXPECT_FALSE(fs::exists(m_dir / after)) << "Escape did not end the program";
    }
}

}  // namespace
