/*
 * Starts a private Xorg server for the tests and inspects it through Xlib. RealServer::Start
 * checks what the machine needs, then makes a temporary directory holding one FIFO per panel and a
 * generated configuration. It spawns the server through Child with a pipe on descriptor 3, reads
 * the display number from that pipe, connects, and, when asked, spawns openbox and waits for it to
 * claim the screen. The query helpers all use the one connection m_dpy, so they work only between
 * a successful Start and KillServer or Stop. Run spawns short-lived tools against the same
 * display, and Stop tears everything down in order.
 */
#include <X11/Xlib.h>

#include "real_server.h"

#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <X11/extensions/XInput2.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <thread>

// Read by Environment to build the environment handed to posix_spawnp.
extern char** environ;

namespace realx {
namespace {

// Polling limits: the server's start is awaited in Start's pipe loop, the manager's through
// WaitUntil, and kToolLimit bounds both tool runs and Reattach's check of the hierarchy.
constexpr milliseconds kServerStartLimit{20000};
constexpr milliseconds kManagerStartLimit{10000};
constexpr milliseconds kToolLimit{10000};
// Copied and edited for openbox; when reading it yields nothing, no --config-file is passed at
// all.
constexpr char kOpenboxConfig[] = "/etc/xdg/openbox/rc.xml";

// Builds the null-terminated argv/envp array for posix_spawnp. The pointers point into `strings`,
// so that vector must outlive the spawn and stay unresized; the non-const reference gives data() a
// writable char*.
std::vector<char*> Pointers(std::vector<std::string>& strings) {
    std::vector<char*> out;
    for (std::string& s : strings) {
        out.push_back(s.data());
    }
    out.push_back(nullptr);
    return out;
}

// Merges `extra` into the inherited environment: an inherited entry is dropped when any extra
// entry has the same name (text before the first '='), then all extras are appended. E.g.
// inherited DISPLAY=:0 with extra DISPLAY=:5 leaves only DISPLAY=:5.
std::vector<std::string> Environment(const std::vector<std::string>& extra) {
    std::vector<std::string> env;
    for (char** e = environ; *e != nullptr; ++e) {
        const std::string entry = *e;
        const std::string name = entry.substr(0, entry.find('='));
        bool replaced = false;
        for (const std::string& x : extra) {
            replaced = replaced || x.substr(0, x.find('=')) == name;
        }
        if (!replaced) {
            env.push_back(entry);
        }
    }
    env.insert(env.end(), extra.begin(), extra.end());
    return env;
}

// Any successful stat counts, so directories and FIFOs pass as well as regular files.
bool Exists(const std::string& path) {
    struct stat st {};
    return stat(path.c_str(), &st) == 0;
}

// A missing or unreadable file gives an empty string, not an error; Start's openbox step tests for
// exactly that.
std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// The configuration of the server: nothing is added from udev or hot-plugging, so the
// panels are the only input devices besides the XTEST ones xdotool uses. Every panel is
// a slave of the core pointer, as the hot-plugged touch screens of a real machine are.
std::string Config(const std::vector<std::string>& fifos, bool softwareCursor) {
    std::string devices;
    std::string layout;
    // Each FIFO becomes an evdev device named by PanelName, and only the first is marked
    // CorePointer in the layout. E.g. two FIFOs give "touchpanel" (CorePointer) and "touchpanel2".
    for (std::size_t i = 0; i < fifos.size(); ++i) {
        const std::string name = RealServer::PanelName(static_cast<int>(i));
        devices +=
            "Section \"InputDevice\"\n"
            "  Identifier \"" +
            name +
            "\"\n"
            "  Driver \"evdev\"\n"
            "  Option \"Device\" \"" +
            fifos[i] +
            "\"\n"
            "EndSection\n";
        layout += "  InputDevice \"" + name + "\"" + (i == 0 ? " \"CorePointer\"" : "") + "\n";
    }
    // Automatic adding of devices and GPUs is off, so only the devices listed below exist. The
    // SWcursor option appears only when SetSoftwareCursor(true) was called before Start. Virtual
    // equals the single mode, so the root window Shoot reads has exactly that size.
    return "Section \"ServerFlags\"\n"
           "  Option \"AutoAddDevices\" \"false\"\n"
           "  Option \"AutoEnableDevices\" \"false\"\n"
           "  Option \"AutoAddGPU\" \"false\"\n"
           "  Option \"DontVTSwitch\" \"true\"\n"
           "EndSection\n"
           "Section \"Device\"\n"
           "  Identifier \"dummy\"\n"
           "  Driver \"dummy\"\n"
           "  VideoRam 16384\n" +
           std::string(softwareCursor ? "  Option \"SWcursor\" \"true\"\n" : "") +
           "EndSection\n"
           "Section \"Monitor\"\n"
           "  Identifier \"monitor\"\n"
           "  HorizSync 5.0-1000.0\n"
           "  VertRefresh 5.0-200.0\n"
           "  Modeline \"1280x800\" 83.46 1280 1344 1480 1680 800 801 804 828\n"
           "EndSection\n"
           "Section \"Screen\"\n"
           "  Identifier \"screen\"\n"
           "  Device \"dummy\"\n"
           "  Monitor \"monitor\"\n"
           "  DefaultDepth 24\n"
           "  SubSection \"Display\"\n"
           "    Depth 24\n"
           "    Modes \"1280x800\"\n"
           "    Virtual 1280 800\n"
           "  EndSubSection\n"
           "EndSection\n" +
           devices +
           "Section \"ServerLayout\"\n"
           "  Identifier \"layout\"\n"
           "  Screen \"screen\"\n" +
           layout + "EndSection\n";
}

// Reads a property holding one window id. It returns 0 when the property is absent, has another
// type or format, or holds other than exactly one item. Format-32 data comes back as an array of
// unsigned long, hence the cast.
Window WindowProperty(Display* dpy, Window w, Atom property) {
    Atom type = None;
    int format = 0;
    unsigned long count = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    Window result = 0;
    if (XGetWindowProperty(dpy, w, property, 0, 1, False, XA_WINDOW, &type, &format, &count, &after, &data) ==
            Success &&
        data != nullptr) {
        if (type == XA_WINDOW && format == 32 && count == 1) {
            result = static_cast<Window>(*reinterpret_cast<unsigned long*>(data));
        }
        XFree(data);
    }
    return result;
}

// Prefers _NET_WM_NAME as UTF-8; its length argument counts 32-bit units, so 256 means up to 1024
// bytes. It falls back to WM_NAME converted to UTF-8 and returns empty when neither yields text.
std::string NameOf(Display* dpy, Window w) {
    const Atom netName = XInternAtom(dpy, "_NET_WM_NAME", False);
    const Atom utf8 = XInternAtom(dpy, "UTF8_STRING", False);
    Atom type = None;
    int format = 0;
    unsigned long count = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    std::string name;
    if (XGetWindowProperty(dpy, w, netName, 0, 256, False, utf8, &type, &format, &count, &after, &data) == Success &&
        data != nullptr) {
        if (type == utf8 && format == 8) {
            name.assign(reinterpret_cast<char*>(data), count);
        }
        XFree(data);
    }
    if (!name.empty()) {
        return name;
    }
    XTextProperty text{};
    if (XGetWMName(dpy, w, &text) != 0 && text.value != nullptr) {
        char** list = nullptr;
        int n = 0;
        if (Xutf8TextPropertyToTextList(dpy, &text, &list, &n) >= Success && n > 0 && list != nullptr) {
            name = list[0];
        }
        if (list != nullptr) {
            XFreeStringList(list);
        }
        XFree(text.value);
    }
    return name;
}

// Depth-first search: depth 0 is the root, which is never matched itself. Below it, a window that
// is not viewable prunes its whole subtree. Windows are checked down to depth 3 but not descended
// from there, so a client inside a frame (root, frame, client) is still reached.
Window Find(Display* dpy, Window w, const std::string& title, int depth) {
    XWindowAttributes a{};
    if (depth > 0 && (XGetWindowAttributes(dpy, w, &a) == 0 || a.map_state != IsViewable)) {
        return 0;
    }
    if (depth > 0 && NameOf(dpy, w) == title) {
        return w;
    }
    if (depth >= 3) {
        return 0;
    }
    Window root = 0;
    Window parent = 0;
    Window* children = nullptr;
    unsigned n = 0;
    Window found = 0;
    if (XQueryTree(dpy, w, &root, &parent, &children, &n) != 0) {
        // Topmost first: a fresh window is what the tests look for.
        for (unsigned i = n; i-- > 0 && found == 0;) {
            found = Find(dpy, children[i], title, depth + 1);
        }
        if (children != nullptr) {
            XFree(children);
        }
    }
    return found;
}

// Installed as the Xlib error handler once connected, so an error such as querying a window that
// has just gone is swallowed; the query simply reports failure instead of Xlib's default handler
// ending the process.
int IgnoreErrors(Display*, XErrorEvent*) { return 0; }

}  // namespace

// `done` is tested before the clock, so it runs at least once even with a zero limit. The 10 ms
// sleep sets the polling rate.
bool WaitUntil(const std::function<bool()>& done, milliseconds limit) {
    const auto end = Clock::now() + limit;
    for (;;) {
        if (done()) {
            return true;
        }
        if (Clock::now() >= end) {
            return false;
        }
        std::this_thread::sleep_for(milliseconds(10));
    }
}

// Spawns with a PATH lookup. Stdin comes from /dev/null, and stdout and stderr both append to
// logFile, which is created 0644 if needed. When keepFd is given, the child gets it as descriptor
// 3, which is what the server's -displayfd 3 names.
std::string Child::Start(const std::vector<std::string>& argv, const std::vector<std::string>& env,
                         const std::string& logFile, int keepFd) {
    std::vector<std::string> args = argv;
    std::vector<std::string> envs = Environment(env);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, logFile.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    int kept = -1;
    if (keepFd >= 0) {
        // dup2 onto itself would leave close-on-exec set, so move it out of the way.
        kept = fcntl(keepFd, F_DUPFD_CLOEXEC, 10);
        posix_spawn_file_actions_adddup2(&actions, kept, 3);
    }
    // Both pointer arrays are temporaries that last until the end of this full expression, which
    // covers the spawn. rc is an error number, not -1 with errno.
    const int rc =
        posix_spawnp(&m_pid, args[0].c_str(), &actions, nullptr, Pointers(args).data(), Pointers(envs).data());
    posix_spawn_file_actions_destroy(&actions);
    if (kept >= 0) {
        close(kept);
    }
    // m_pid goes back to 0 so that Running and Stop treat the child as absent.
    if (rc != 0) {
        m_pid = 0;
        return "cannot start " + args[0] + ": " + std::strerror(rc);
    }
    // Clears any status left from an earlier child of this object.
    m_status = -1;
    return {};
}

// Reaps without blocking. Once the child has ended, its wait status is kept and m_pid becomes 0,
// so later calls return false without waiting again. Any other waitpid result counts as still
// running.
bool Child::Running() {
    if (m_pid <= 0) {
        return false;
    }
    int status = 0;
    if (waitpid(m_pid, &status, WNOHANG) == m_pid) {
        m_status = status;
        m_pid = 0;
        return false;
    }
    return true;
}

// Sends SIGTERM and polls Running for up to 3000 ms. A child still there then gets SIGKILL and a
// blocking waitpid, so it is reaped and ExitStatus is set either way.
void Child::Stop() {
    if (m_pid <= 0) {
        return;
    }
    kill(m_pid, SIGTERM);
    if (!WaitUntil([this] { return !Running(); }, milliseconds(3000))) {
        kill(m_pid, SIGKILL);
        int status = 0;
        waitpid(m_pid, &status, 0);
        m_status = status;
        m_pid = 0;
    }
}

// Row-major lookup: in a 1280-wide shot, (3, 2) is pixels[2*1280+3] = pixels[2563]. The
// out-of-range value has its top byte set, which Shoot's 24-bit masking never produces.
std::uint32_t Screenshot::At(int x, int y) const {
    if (x < 0 || y < 0 || x >= width || y >= height) {
        return 0xFFFFFFFFu;  // no colour of the screen
    }
    return pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)];
}

// Writes the header, then three bytes per pixel: red from bits 16–23, green from 8–15, blue from
// 0–7. The result is false if opening or any write failed.
bool Screenshot::Save(const std::string& path) const {
    std::ofstream out(path, std::ios::binary);
    out << "P6\n" << width << " " << height << "\n255\n";
    for (std::uint32_t p : pixels) {
        const char rgb[3] = {static_cast<char>(p >> 16), static_cast<char>(p >> 8), static_cast<char>(p)};
        out.write(rgb, 3);
    }
    return static_cast<bool>(out);
}

RealServer::~RealServer() { Stop(); }

// Order matters: the manager stops while the server is still up, our connection closes before the
// server ends, and only then is the directory with the FIFOs and logs removed. Each step checks
// its own state, so after KillServer or a failed Start only what is left gets undone.
void RealServer::Stop() {
    m_wm.Stop();
    if (m_dpy != nullptr) {
        XCloseDisplay(m_dpy);
        m_dpy = nullptr;
    }
    m_xorg.Stop();
    if (!m_dir.empty()) {
        std::error_code ignored;
        std::filesystem::remove_all(m_dir, ignored);
        m_dir.clear();
    }
    m_fifos.clear();
}

// Unlike Stop, keeps m_dir, the FIFOs and the logs. The manager is stopped only after the server
// has gone.
void RealServer::KillServer() {
    // Our own connection goes first: Xlib would end this process when it broke.
    if (m_dpy != nullptr) {
        XCloseDisplay(m_dpy);
        m_dpy = nullptr;
    }
    m_xorg.Stop();
    m_wm.Stop();
}

// Collects every line of the server's log and captured output that contains "(EE)". When there are
// none, it returns the last 2000 characters of the combined text instead; e.g. 5000 characters
// with no errors yield characters 3000 onward.
std::string RealServer::LogTail() const {
    const std::string log = ReadFile(m_dir + "/xorg.log") + ReadFile(m_dir + "/xorg.out");
    std::string errors;
    std::istringstream lines(log);
    for (std::string line; std::getline(lines, line);) {
        if (line.find("(EE)") != std::string::npos) {
            errors += line + "\n";
        }
    }
    return errors.empty() ? log.substr(log.size() > 2000 ? log.size() - 2000 : 0) : errors;
}

// Index 0 has no suffix and index i>0 gets i+1, the same rule Start uses for FIFO paths: index 1
// gives "touchpanel2".
std::string RealServer::PanelName(int index) {
    return index == 0 ? std::string("touchpanel") : "touchpanel" + std::to_string(index + 1);
}

// Any out-of-range index, negatives included, gets a function-local static empty string, so the
// returned reference stays valid.
const std::string& RealServer::Fifo(int index) const {
    static const std::string none;
    return index >= 0 && static_cast<std::size_t>(index) < m_fifos.size() ? m_fifos[static_cast<std::size_t>(index)]
                                                                          : none;
}

// skip stays true through the checks on the machine (root, server binary, dummy and evdev modules,
// openbox when asked). It turns false once those pass, so any later failure fails the test instead
// of skipping it.
std::string RealServer::Start(Manager manager, bool& skip, int panels) {
    skip = true;
    const std::string xorg = REALX_XORG;
    if (geteuid() != 0) {
        return "the Xorg server itself runs only as root here";
    }
    for (const std::string& need : {xorg, std::string(REALX_XORG_MODULES "/drivers/dummy_drv.so"),
                                    std::string(REALX_XORG_MODULES "/input/evdev_drv.so")}) {
        if (!Exists(need)) {
            return need + " is not installed (xserver-xorg-core, -video-dummy, -input-evdev)";
        }
    }
    // Looks openbox up through the shell's PATH search; a nonzero status means it was not found.
    if (manager == Manager::kOpenbox && system("command -v openbox >/dev/null 2>&1") != 0) {
        return "openbox is not installed";
    }
    skip = false;
    // mkdtemp rewrites the trailing Xs in place, so this must be a writable array.
    char dir[] = "/tmp/mirel-realx-XXXXXX";
    if (mkdtemp(dir) == nullptr) {
        return std::string("mkdtemp: ") + std::strerror(errno);
    }
    m_dir = dir;
    std::string fifoList;
    // At least one FIFO is made even when panels is 0 or negative. The paths are joined with ':'
    // for the preloaded library: two panels give "<dir>/panel:<dir>/panel2".
    for (int i = 0; i < std::max(panels, 1); ++i) {
        m_fifos.push_back(m_dir + (i == 0 ? std::string("/panel") : "/panel" + std::to_string(i + 1)));
        // If this fails, m_dir already exists; Stop removes it later.
        if (mkfifo(m_fifos.back().c_str(), 0600) != 0) {
            return std::string("mkfifo: ") + std::strerror(errno);
        }
        fifoList += (i == 0 ? "" : ":") + m_fifos.back();
    }
    std::filesystem::create_directory(m_dir + "/conf.d");
    // An empty directory of its own, so that the system's snippets are not read.
    std::ofstream(m_dir + "/conf.d/00-none.conf") << "# nothing\n";
    std::ofstream(m_dir + "/xorg.conf") << Config(m_fifos, m_softwareCursor);

    // Both ends are close-on-exec, so only the copy Child::Start puts on descriptor 3 reaches the
    // server, which writes its display number and a newline there.
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0) {
        return std::string("pipe: ") + std::strerror(errno);
    }
    // -configdir points at the private directory, and -noreset keeps the server up when its last
    // client leaves. The preloaded library gets the FIFO list through its environment variable.
    const std::string error = m_xorg.Start(
        {xorg, "-displayfd", "3", "-config", m_dir + "/xorg.conf", "-configdir", m_dir + "/conf.d", "-logfile",
         m_dir + "/xorg.log", "-noreset", "-nolisten", "tcp", "-novtswitch", "-sharevts"},
        {"LD_PRELOAD=" REALX_FAKE_PANEL, "MIREL_FAKE_PANEL_FIFO=" + fifoList}, m_dir + "/xorg.out", fds[1]);
    // The parent drops its write end at once, so a read of 0 below can only mean the server closed
    // its end or ended.
    close(fds[1]);
    if (!error.empty()) {
        close(fds[0]);
        return error;
    }
    std::string number;
    const auto end = Clock::now() + kServerStartLimit;
    // Reads until a newline arrives, the time limit passes, the pipe ends or the server exits.
    // Each poll waits at most 100 ms, so an early exit is noticed quickly.
    while (number.find('\n') == std::string::npos && Clock::now() < end) {
        pollfd p{fds[0], POLLIN, 0};
        if (poll(&p, 1, 100) > 0) {
            char buf[32];
            const ssize_t n = read(fds[0], buf, sizeof buf);
            if (n <= 0) {
                break;  // the server closed it: it has ended
            }
            number.append(buf, static_cast<std::size_t>(n));
        }
        if (!m_xorg.Running()) {
            break;
        }
    }
    close(fds[0]);
    // Without a full line the number is unusable, so the error carries LogTail's excerpt.
    if (number.find('\n') == std::string::npos) {
        return "Xorg did not report a display within " + std::to_string(kServerStartLimit.count()) +
               " ms; its log says:\n" + LogTail();
    }
    // E.g. "7\n" from the pipe gives ":7".
    m_display = ":" + number.substr(0, number.find('\n'));
    m_dpy = XOpenDisplay(m_display.c_str());
    if (m_dpy == nullptr) {
        return "cannot connect to Xorg on " + m_display;
    }
    XSetErrorHandler(IgnoreErrors);

    if (manager == Manager::kOpenbox) {
        // openbox runs its --startup command once it has taken the screen and
        // managed what was there, just before it starts handling events: a client
        // mapped after that is managed like any other.
        const std::string ready = m_dir + "/openbox-ready";
        // The startup command creates a marker file in the directory; the wait below looks for it.
        std::vector<std::string> argv = {"openbox", "--sm-disable", "--startup", "touch " + ready};
        // Debian's configuration as it is, but for Alt+Space: openbox binds it to its
        // own window menu, and it is how a keyboard reaches the program's system menu.
        std::string rc = ReadFile(kOpenboxConfig);
        if (!rc.empty()) {
            // The lazy [\s\S]*? matches across newlines but stops at the first </keybind>, so only
            // the A-space binding is cut.
            rc = std::regex_replace(rc, std::regex(R"(<keybind key="A-space">[\s\S]*?</keybind>)"), "");
            std::ofstream(m_dir + "/rc.xml") << rc;
            argv.insert(argv.end(), {"--config-file", m_dir + "/rc.xml"});
        }
        // HOME and XDG_CONFIG_HOME point into the temporary directory, so openbox's per-user
        // lookups land there.
        if (std::string e = m_wm.Start(argv, {"DISPLAY=" + m_display, "HOME=" + m_dir, "XDG_CONFIG_HOME=" + m_dir},
                                       m_dir + "/openbox.log");
            !e.empty()) {
            return e;
        }
        const Window root = DefaultRootWindow(m_dpy);
        const Atom check = XInternAtom(m_dpy, "_NET_SUPPORTING_WM_CHECK", False);
        // Ready means two things hold together: the root's _NET_SUPPORTING_WM_CHECK names a window
        // whose own property names itself, and the marker file exists.
        const bool managed = WaitUntil(
            [&] {
                const Window w = WindowProperty(m_dpy, root, check);
                return w != 0 && WindowProperty(m_dpy, w, check) == w && Exists(ready);
            },
            kManagerStartLimit);
        if (!managed) {
            return "openbox did not take _NET_SUPPORTING_WM_CHECK and run its startup command within " +
                   std::to_string(kManagerStartLimit.count()) + " ms:\n" + ReadFile(m_dir + "/openbox.log");
        }
    }
    return {};
}

// Reads the whole root as a ZPixmap and keeps the low 24 bits of each pixel value. If XGetImage
// fails, the shot is empty (0 by 0), and At then answers the out-of-range value everywhere.
Screenshot RealServer::Shoot() const {
    Screenshot shot;
    const Window root = DefaultRootWindow(m_dpy);
    XWindowAttributes a{};
    XGetWindowAttributes(m_dpy, root, &a);
    XImage* image = XGetImage(m_dpy, root, 0, 0, static_cast<unsigned>(a.width), static_cast<unsigned>(a.height),
                              AllPlanes, ZPixmap);
    if (image == nullptr) {
        return shot;
    }
    shot.width = a.width;
    shot.height = a.height;
    shot.pixels.resize(static_cast<std::size_t>(a.width) * static_cast<std::size_t>(a.height));
    for (int y = 0; y < a.height; ++y) {
        for (int x = 0; x < a.width; ++x) {
            shot.pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(a.width) + static_cast<std::size_t>(x)] =
                static_cast<std::uint32_t>(XGetPixel(image, x, y) & 0xFFFFFFu);
        }
    }
    XDestroyImage(image);
    return shot;
}

// Starts at depth 0, so the root itself is never returned.
Window RealServer::FindWindow(const std::string& title) const {
    return Find(m_dpy, DefaultRootWindow(m_dpy), title, 0);
}

// Keeps XQueryTree's stacking order, bottom first. Children whose attributes cannot be read are
// left out.
std::vector<Window> RealServer::MappedTopLevels() const {
    std::vector<Window> out;
    Window root = 0;
    Window parent = 0;
    Window* children = nullptr;
    unsigned n = 0;
    if (XQueryTree(m_dpy, DefaultRootWindow(m_dpy), &root, &parent, &children, &n) == 0) {
        return out;
    }
    for (unsigned i = 0; i < n; ++i) {
        XWindowAttributes a{};
        if (XGetWindowAttributes(m_dpy, children[i], &a) != 0 && a.map_state == IsViewable) {
            out.push_back(children[i]);
        }
    }
    if (children != nullptr) {
        XFree(children);
    }
    return out;
}

// Translates the window's origin to root coordinates, so x and y are absolute even when the window
// sits inside a frame. Width and height exclude the border, and every field is 0 when the window
// cannot be read.
Geometry RealServer::GeometryOf(Window w) const {
    Geometry g;
    XWindowAttributes a{};
    if (XGetWindowAttributes(m_dpy, w, &a) == 0) {
        return g;
    }
    Window child = 0;
    XTranslateCoordinates(m_dpy, w, DefaultRootWindow(m_dpy), 0, 0, &g.x, &g.y, &child);
    g.width = a.width;
    g.height = a.height;
    return g;
}

// Anything but exactly four format-32 items leaves all four at 0. Format-32 items come back as an
// array of long, hence the cast.
std::vector<long> RealServer::FrameExtents(Window w) const {
    std::vector<long> extents(4, 0);
    Atom type = None;
    int format = 0;
    unsigned long count = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    const Atom property = XInternAtom(m_dpy, "_NET_FRAME_EXTENTS", False);
    if (XGetWindowProperty(m_dpy, w, property, 0, 4, False, XA_CARDINAL, &type, &format, &count, &after, &data) ==
            Success &&
        data != nullptr) {
        if (format == 32 && count == 4) {
            const long* v = reinterpret_cast<const long*>(data);
            extents.assign(v, v + 4);
        }
        XFree(data);
    }
    return extents;
}

// Sends the _NET_WM_STATE client message to the root with both redirect and notify masks, where a
// window manager listens for it. The flush sends it now, since nothing here waits for a reply.
void RealServer::Maximise(Window w, bool maximise) const {
    XEvent e{};
    e.xclient.type = ClientMessage;
    e.xclient.window = w;
    e.xclient.message_type = XInternAtom(m_dpy, "_NET_WM_STATE", False);
    e.xclient.format = 32;
    e.xclient.data.l[0] = maximise ? 1 : 0;  // add or remove
    e.xclient.data.l[1] = static_cast<long>(XInternAtom(m_dpy, "_NET_WM_STATE_MAXIMIZED_VERT", False));
    e.xclient.data.l[2] = static_cast<long>(XInternAtom(m_dpy, "_NET_WM_STATE_MAXIMIZED_HORZ", False));
    e.xclient.data.l[3] = 1;  // a normal application asks
    XSendEvent(m_dpy, DefaultRootWindow(m_dpy), False, SubstructureRedirectMask | SubstructureNotifyMask, &e);
    XFlush(m_dpy);
}

// The output file is removed first because Child appends to it, and a previous tool's text would
// otherwise come back. A tool still running after kToolLimit is stopped; its status, like that of
// a start failure or a death by signal, is -1.
std::string RealServer::Run(const std::vector<std::string>& argv, int* status) const {
    const std::string out = m_dir + "/tool.out";
    std::filesystem::remove(out);
    Child tool;
    if (std::string e = tool.Start(argv, {"DISPLAY=" + m_display}, out); !e.empty()) {
        if (status != nullptr) {
            *status = -1;
        }
        return e;
    }
    const bool ended = WaitUntil([&] { return !tool.Running(); }, kToolLimit);
    if (!ended) {
        tool.Stop();
    }
    if (status != nullptr) {
        *status = ended && WIFEXITED(tool.ExitStatus()) ? WEXITSTATUS(tool.ExitStatus()) : -1;
    }
    return ReadFile(out);
}

std::string RealServer::CreateMaster(const std::string& name) const {
    int status = 0;
    // Only exit status 0 counts as success; otherwise the tool's output becomes part of the
    // message.
    const std::string out = Run({"xinput", "create-master", name}, &status);
    return status == 0 ? std::string() : "xinput create-master " + name + " failed: " + out;
}

// Runs xinput, then polls MasterOf until the server reports `master`, so success means the change
// has taken effect.
std::string RealServer::Reattach(const std::string& device, const std::string& master) const {
    int status = 0;
    const std::string out = Run({"xinput", "reattach", device, master}, &status);
    if (status != 0) {
        return "xinput reattach " + device + " \"" + master + "\" failed: " + out;
    }
    // xinput ends without waiting for the server's answer to a hierarchy change.
    if (!WaitUntil([&] { return MasterOf(device) == master; }, kToolLimit)) {
        return device + " is attached to \"" + MasterOf(device) + "\", not to \"" + master + "\"";
    }
    return {};
}

// Finds the slave pointer named `device` and its attachment id, then the master pointer with that
// id. A floating slave or an unknown name leaves -1, which no master matches, so the result is
// empty; if several slaves share the name, the last one wins.
std::string RealServer::MasterOf(const std::string& device) const {
    int count = 0;
    XIDeviceInfo* devices = XIQueryDevice(m_dpy, XIAllDevices, &count);
    if (devices == nullptr) {
        return {};
    }
    int attachment = -1;
    for (int i = 0; i < count; ++i) {
        if (devices[i].use == XISlavePointer && device == devices[i].name) {
            attachment = devices[i].attachment;
        }
    }
    std::string master;
    for (int i = 0; i < count; ++i) {
        if (devices[i].use == XIMasterPointer && devices[i].deviceid == attachment) {
            master = devices[i].name;
        }
    }
    XIFreeDeviceInfo(devices);
    return master;
}

// Compares the core pointer's position on the root exactly, with no tolerance.
bool RealServer::PointerAt(int x, int y) const {
    Window root = 0;
    Window child = 0;
    int rootX = -1;
    int rootY = -1;
    int winX = 0;
    int winY = 0;
    unsigned mask = 0;
    XQueryPointer(m_dpy, DefaultRootWindow(m_dpy), &root, &child, &rootX, &rootY, &winX, &winY, &mask);
    return rootX == x && rootY == y;
}

}  // namespace realx
