// ShellExecuteW for web addresses: the address is handed to xdg-open, which starts
// the desktop's browser.
//
// xdg-open is started with posix_spawn, never through a shell, with the address as
// its one and only argument, so nothing in the address (spaces, quotes, $(...), ;) is
// ever interpreted. The child gets /dev/null as stdin, none of our other descriptors,
// default signal handling and an empty signal mask, and its own process group, so a
// Ctrl+C meant for us does not reach the browser.
//
// The user-interface thread must never wait for the browser. xdg-open may run for as
// long as the browser does, so each child gets a small detached thread that waits
// for exactly that pid and so leaves no zombie behind. No SIGCHLD handler is
// installed: that would steal the exit status of every other child of the process.
// Should a thread not be available, the pid is remembered and collected without
// blocking on the next call. Only a few children may be running at once, so that a
// finger tapping a link cannot fill the process table with browsers.
//
// xdg-open is looked for in fixed system folders, not along the inherited PATH.
#include <shellapi.h>

#include "kernel/shell_execute.h"
#include "neutral/utf.h"

#include <atomic>
#include <cerrno>
#include <fcntl.h>
#include <mutex>
#include <signal.h>
#include <spawn.h>
#include <string>
#include <string_view>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace {

using neutral::AppendUtf8;

// INTERNET_MAX_URL_LENGTH without its terminating zero.
constexpr std::size_t kMaxUrlLength = 2083;

// A value greater than 32: Windows returns 42 when the open succeeded.
constexpr INT_PTR kSuccess = 42;

HINSTANCE Fail(INT_PTR code, DWORD lastError) {
    SetLastError(lastError);
    return reinterpret_cast<HINSTANCE>(code);
}

bool IsEmpty(LPCWSTR s) { return s == nullptr || s[0] == 0; }

WCHAR LowerAscii(WCHAR c) { return (c >= u'A' && c <= u'Z') ? static_cast<WCHAR>(c - u'A' + u'a') : c; }

// Compares `s` with the lower-case ASCII `prefix`, ignoring ASCII case.
bool StartsWithNoCase(std::u16string_view s, std::u16string_view prefix) {
    if (s.size() < prefix.size()) {
        return false;
    }
    for (std::size_t i = 0; i < prefix.size(); ++i) {
        if (LowerAscii(s[i]) != prefix[i]) {
            return false;
        }
    }
    return true;
}

bool IsControl(char32_t c) { return c < 0x20 || (c >= 0x7F && c <= 0x9F); }

// Bounded length: an address longer than the limit is refused without reading the
// whole of a possibly huge string.
std::size_t BoundedLength(LPCWSTR s, std::size_t limit) {
    std::size_t n = 0;
    while (n <= limit && s[n] != 0) {
        ++n;
    }
    return n;
}

// UTF-8 form of the address, or false if it holds control characters or unpaired
// surrogates.
bool ToCleanUtf8(std::u16string_view s, std::string& out) {
    out.clear();
    out.reserve(s.size() * 3);
    for (std::size_t i = 0; i < s.size(); ++i) {
        char32_t c = s[i];
        if (c >= 0xD800 && c <= 0xDBFF) {
            if (i + 1 >= s.size() || s[i + 1] < 0xDC00 || s[i + 1] > 0xDFFF) {
                return false;
            }
            c = 0x10000 + ((c - 0xD800) << 10) + (s[i + 1] - 0xDC00);
            ++i;
        } else if (c >= 0xDC00 && c <= 0xDFFF) {
            return false;
        }
        if (IsControl(c)) {
            return false;
        }
        AppendUtf8(out, c);
    }
    return true;
}

// Children whose waiting thread could not be started.
std::mutex g_unreapedMutex;
std::vector<pid_t> g_unreaped;

// Started children that have not been reaped yet.
std::atomic<int> g_pending{0};

std::mutex g_searchMutex;
std::string g_searchPath = winapi::kShellSearchPath;

void ReapFinishedStragglers() {
    std::lock_guard lock(g_unreapedMutex);
    std::erase_if(g_unreaped, [](pid_t pid) {
        const pid_t r = waitpid(pid, nullptr, WNOHANG);
        const bool gone = r == pid || (r < 0 && errno == ECHILD);
        if (gone) {
            g_pending.fetch_sub(1);
        }
        return gone;
    });
}

void WaitFor(pid_t pid) {
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    g_pending.fetch_sub(1);
}

void ReapInBackground(pid_t pid) {
    try {
        std::thread(WaitFor, pid).detach();
    } catch (...) {
        std::lock_guard lock(g_unreapedMutex);
        try {
            g_unreaped.push_back(pid);
        } catch (...) {
            // Nothing is left to keep it in: it stays a zombie until we exit, which
            // is harmless compared to blocking the caller.
        }
    }
}

// RAII for the spawn attribute and file-action objects.
struct SpawnSetup {
    posix_spawn_file_actions_t actions{};
    posix_spawnattr_t attr{};
    bool haveActions = false;
    bool haveAttr = false;

    int Init() {
        if (int e = posix_spawn_file_actions_init(&actions)) {
            return e;
        }
        haveActions = true;
        if (int e = posix_spawnattr_init(&attr)) {
            return e;
        }
        haveAttr = true;
        if (int e = posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0)) {
            return e;
        }
        // Descriptors without close-on-exec (ours or a library's) stay with us.
        if (int e = posix_spawn_file_actions_addclosefrom_np(&actions, STDERR_FILENO + 1)) {
            return e;
        }
        sigset_t none;
        sigemptyset(&none);
        sigset_t all;
        sigfillset(&all);
        sigdelset(&all, SIGKILL);
        sigdelset(&all, SIGSTOP);
        if (int e = posix_spawnattr_setsigmask(&attr, &none)) {
            return e;
        }
        if (int e = posix_spawnattr_setsigdefault(&attr, &all)) {
            return e;
        }
        if (int e = posix_spawnattr_setpgroup(&attr, 0)) {
            return e;
        }
        return posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETPGROUP);
    }
    ~SpawnSetup() {
        if (haveAttr) {
            posix_spawnattr_destroy(&attr);
        }
        if (haveActions) {
            posix_spawn_file_actions_destroy(&actions);
        }
    }
};

HINSTANCE SpawnError(int error) {
    switch (error) {
    case ENOENT:
    case ENOTDIR: return Fail(SE_ERR_FNF, ERROR_FILE_NOT_FOUND);
    case EACCES:
    case EPERM: return Fail(SE_ERR_ACCESSDENIED, ERROR_ACCESS_DENIED);
    case ENOMEM:
    case EAGAIN: return Fail(SE_ERR_OOM, ERROR_NOT_ENOUGH_MEMORY);
    case ENOEXEC: return Fail(ERROR_BAD_FORMAT, ERROR_BAD_FORMAT);
    default: return Fail(SE_ERR_NOASSOC, ERROR_NO_ASSOCIATION);
    }
}

// Starts the first xdg-open found in the search folders. As execvp does, a folder
// where it is missing is passed over, and "not executable" is reported only if no
// later folder has one that runs.
int SpawnXdgOpen(SpawnSetup& setup, char* const argv[], pid_t& pid) {
    std::string folders;
    {
        std::lock_guard lock(g_searchMutex);
        folders = g_searchPath;
    }
    int result = ENOENT;
    std::size_t start = 0;
    while (start <= folders.size()) {
        std::size_t end = folders.find(':', start);
        if (end == std::string::npos) {
            end = folders.size();
        }
        const std::string folder = folders.substr(start, end - start);
        start = end + 1;
        if (folder.empty() || folder[0] != '/') {
            continue;
        }
        const std::string program = folder + "/xdg-open";
        const int e = posix_spawn(&pid, program.c_str(), &setup.actions, &setup.attr, argv, environ);
        if (e == 0) {
            return 0;
        }
        if (e == ENOENT || e == ENOTDIR) {
            continue;
        }
        result = e;
        if (e != EACCES && e != EPERM) {
            break;
        }
    }
    return result;
}

}  // namespace

namespace winapi {

void SetShellSearchPath(std::string folders) {
    std::lock_guard lock(g_searchMutex);
    g_searchPath = folders.empty() ? std::string(kShellSearchPath) : std::move(folders);
}

}  // namespace winapi

HINSTANCE WINAPI ShellExecuteW(HWND, LPCWSTR operation, LPCWSTR file, LPCWSTR parameters, LPCWSTR, INT) {
    ReapFinishedStragglers();

    if (!IsEmpty(operation)) {
        const std::u16string_view verb(operation, BoundedLength(operation, 8));
        if (verb.size() != 4 || !StartsWithNoCase(verb, u"open")) {
            return Fail(SE_ERR_NOASSOC, ERROR_NO_ASSOCIATION);
        }
    }
    if (IsEmpty(file)) {
        return Fail(SE_ERR_FNF, ERROR_FILE_NOT_FOUND);
    }

    const std::size_t length = BoundedLength(file, kMaxUrlLength);
    const std::u16string_view url(file, length);
    std::size_t schemeLength = 0;
    if (StartsWithNoCase(url, u"http://")) {
        schemeLength = 7;
    } else if (StartsWithNoCase(url, u"https://")) {
        schemeLength = 8;
    } else {
        return Fail(SE_ERR_NOASSOC, ERROR_NO_ASSOCIATION);
    }
    // A browser cannot be given arguments for a page; an address without a host, an
    // overlong one or one with control characters is not passed on.
    if (!IsEmpty(parameters) || length > kMaxUrlLength) {
        return Fail(SE_ERR_ACCESSDENIED, ERROR_ACCESS_DENIED);
    }
    if (length == schemeLength || url[schemeLength] == u'/' || url[schemeLength] == u'?' || url[schemeLength] == u'#') {
        return Fail(SE_ERR_ACCESSDENIED, ERROR_ACCESS_DENIED);
    }
    std::string utf8;
    try {
        if (!ToCleanUtf8(url, utf8)) {
            return Fail(SE_ERR_ACCESSDENIED, ERROR_ACCESS_DENIED);
        }
    } catch (const std::bad_alloc&) {
        return Fail(SE_ERR_OOM, ERROR_NOT_ENOUGH_MEMORY);
    }

    if (g_pending.load() >= winapi::kShellMaxPending) {
        return Fail(SE_ERR_DDEBUSY, ERROR_BUSY);
    }

    SpawnSetup setup;
    if (int e = setup.Init()) {
        return SpawnError(e);
    }
    char program[] = "xdg-open";
    char* argv[] = {program, utf8.data(), nullptr};
    pid_t pid = -1;
    try {
        if (int e = SpawnXdgOpen(setup, argv, pid)) {
            return SpawnError(e);
        }
    } catch (const std::bad_alloc&) {
        return Fail(SE_ERR_OOM, ERROR_NOT_ENOUGH_MEMORY);
    }
    g_pending.fetch_add(1);
    ReapInBackground(pid);
    return reinterpret_cast<HINSTANCE>(kSuccess);
}
