#include "path_runner.h"

#include "path_dialog.h"

#include <X11/Xlib.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <sstream>

namespace touchpath {
namespace {

// The windows of the sequence before go away once the server notices that its client has
// gone; until then they may still be on top where this one's touches land. The test's
// own server has no other clients.
void WaitForAnEmptyScreen(const std::string& display) {
    Display* dpy = XOpenDisplay(display.c_str());
    if (dpy == nullptr) {
        return;
    }
    for (int i = 0; i < 2000; ++i) {
        Window root = 0;
        Window parent = 0;
        Window* children = nullptr;
        unsigned count = 0;
        if (!XQueryTree(dpy, DefaultRootWindow(dpy), &root, &parent, &children, &count)) {
            break;
        }
        if (children != nullptr) {
            XFree(children);
        }
        if (count == 0) {
            break;
        }
        usleep(1000);
    }
    XCloseDisplay(dpy);
}

// What goes through the pipe: ok, step, skip, kind and detail, one a line.
std::string Encode(const Outcome& o) {
    std::string detail = o.detail;
    for (char& c : detail) {
        if (c == '\n') {
            c = ' ';
        }
    }
    return std::string(o.ok ? "1" : "0") + "\n" + std::to_string(o.step) + "\n" + o.skip + "\n" + o.kind + "\n" +
           detail + "\n";
}

Outcome Decode(const std::string& text) {
    std::istringstream in(text);
    Outcome o;
    std::string ok;
    std::string step;
    std::getline(in, ok);
    std::getline(in, step);
    std::getline(in, o.skip);
    std::getline(in, o.kind);
    std::getline(in, o.detail);
    o.ok = ok == "1";
    o.step = step.empty() ? -1 : std::atoi(step.c_str());
    return o;
}

}  // namespace

Outcome RunInChild(const std::string& display, const Ops& ops) {
    int fds[2];
    if (pipe(fds) != 0) {
        return Outcome{false, "test: no pipe", "", -1, {}};
    }
    std::fflush(nullptr);
    const pid_t pid = fork();
    if (pid < 0) {
        close(fds[0]);
        close(fds[1]);
        return Outcome{false, "test: fork failed", "", -1, {}};
    }
    if (pid == 0) {
        close(fds[0]);
        // A sequence that hangs ends as a failure of its own.
        alarm(20);
        WaitForAnEmptyScreen(display);
        const std::string text = Encode(RunHere(display, ops));
        const char* p = text.data();
        std::size_t left = text.size();
        while (left > 0) {
            const ssize_t n = write(fds[1], p, left);
            if (n <= 0) {
                break;
            }
            p += n;
            left -= static_cast<std::size_t>(n);
        }
        // No exit handlers: the parent's (its X server's stop among them) are not ours.
        _exit(0);
    }
    close(fds[1]);
    std::string text;
    char buf[4096];
    for (;;) {
        const ssize_t n = read(fds[0], buf, sizeof buf);
        if (n <= 0) {
            break;
        }
        text.append(buf, static_cast<std::size_t>(n));
    }
    close(fds[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    if (WIFSIGNALED(status)) {
        const int sig = WTERMSIG(status);
        return Outcome{
            false, sig == SIGALRM ? "crash: the sequence hung" : "crash: signal " + std::to_string(sig), "", -1, {}};
    }
    if (text.empty()) {
        return Outcome{false, "crash: the child said nothing", "", -1, {}};
    }
    return Decode(text);
}

}  // namespace touchpath
