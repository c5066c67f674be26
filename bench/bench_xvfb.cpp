#include "bench_support.h"

#include <X11/Xlib.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

extern char** environ;

namespace bench {
namespace {

pid_t g_xvfb = 0;

void StopXvfb() {
    if (g_xvfb > 0) {
        kill(g_xvfb, SIGTERM);
        waitpid(g_xvfb, nullptr, 0);
        g_xvfb = 0;
    }
}

}  // namespace

std::string StartXvfb(std::string& why) {
    static std::string name;
    if (!name.empty()) {
        return name;
    }
    // A server of the caller's (a real Xorg, say) instead of an Xvfb of our own.
    if (const char* given = std::getenv("MIREL_BENCH_DISPLAY"); given != nullptr && *given != '\0') {
        name = given;
        return name;
    }
    int fds[2];
    if (pipe(fds) != 0) {
        why = "no pipe for -displayfd";
        return {};
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The read end goes first: it may be descriptor 3 itself.
    posix_spawn_file_actions_addclose(&actions, fds[0]);
    posix_spawn_file_actions_adddup2(&actions, fds[1], 3);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    const char* argv[] = {"Xvfb",         "-displayfd", "3",   "-screen",  "0",
                          "1920x1080x24", "-nolisten",  "tcp", "-noreset", nullptr};
    pid_t pid = 0;
    const int rc = posix_spawnp(&pid, "Xvfb", &actions, nullptr, const_cast<char**>(argv), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(fds[1]);
    if (rc != 0) {
        close(fds[0]);
        why = "Xvfb cannot be started (is it installed?)";
        return {};
    }
    g_xvfb = pid;
    std::atexit(StopXvfb);
    // Xvfb writes its display number and a line feed once it accepts connections.
    std::string number;
    char c = 0;
    while (read(fds[0], &c, 1) == 1 && c != '\n') {
        number += c;
    }
    close(fds[0]);
    if (number.empty()) {
        why = "Xvfb did not say its display number";
        return {};
    }
    name = ":" + number;
    return name;
}

}  // namespace bench
