#include "x_server.h"

#include <X11/Xlib.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

extern char** environ;

namespace mirel_test {
namespace {

pid_t g_xvfb = 0;
// One connection stays open for the whole run: an X server resets itself when its
// last client leaves, and a test connecting during the reset would fail.
Display* g_keepAlive = nullptr;

void StopXvfb() {
    if (g_keepAlive != nullptr) {
        XCloseDisplay(g_keepAlive);
        g_keepAlive = nullptr;
    }
    if (g_xvfb > 0) {
        kill(g_xvfb, SIGTERM);
        waitpid(g_xvfb, nullptr, 0);
        g_xvfb = 0;
    }
}

bool Answers(const std::string& name) {
    Display* dpy = XOpenDisplay(name.c_str());
    if (dpy == nullptr) {
        return false;
    }
    g_keepAlive = dpy;
    return true;
}

bool Exists(const std::string& path) {
    struct stat st {};
    return stat(path.c_str(), &st) == 0;
}

}  // namespace

std::string AcquireXServer(std::string& why) {
    static std::string name;
    if (!name.empty()) {
        return name;
    }
    if (const char* env = std::getenv("DISPLAY"); env != nullptr && *env != '\0' && Answers(env)) {
        name = env;
        return name;
    }
    for (int n = 140 + static_cast<int>(getpid() % 200); n < 400; ++n) {
        const std::string number = std::to_string(n);
        if (Exists("/tmp/.X11-unix/X" + number) || Exists("/tmp/.X" + number + "-lock")) {
            continue;
        }
        const std::string display = ":" + number;
        const char* argv[] = {"Xvfb",      display.c_str(), "-screen",  "0",    "1024x768x24",
                              "-nolisten", "tcp",           "-noreset", nullptr};
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
        pid_t pid = 0;
        const int rc = posix_spawnp(&pid, "Xvfb", &actions, nullptr, const_cast<char**>(argv), environ);
        posix_spawn_file_actions_destroy(&actions);
        if (rc != 0) {
            why = "Xvfb cannot be started (is it installed?) and $DISPLAY is not usable";
            return {};
        }
        g_xvfb = pid;
        std::atexit(StopXvfb);
        for (int i = 0; i < 100; ++i) {
            if (Answers(display)) {
                name = display;
                setenv("DISPLAY", display.c_str(), 1);
                return name;
            }
            int status = 0;
            if (waitpid(pid, &status, WNOHANG) == pid) {
                g_xvfb = 0;
                break;  // lost a race for the number: try the next one
            }
            usleep(50 * 1000);
        }
        StopXvfb();
    }
    why = "no X server: $DISPLAY does not answer and no Xvfb could be started";
    return {};
}

}  // namespace mirel_test
