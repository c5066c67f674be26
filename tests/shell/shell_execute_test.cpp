// ShellExecuteW on web addresses, against a stand-in xdg-open that the fixture puts
// in the folder ShellExecuteW searches. The stand-in records how it was called: its argument count, its
// first argument byte for byte, its open descriptors and its pid.
#include <shellapi.h>

#include "kernel/shell_execute.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// The script run as xdg-open appends one line to calls per run, and writes argc and its first
// argument with no trailing newline, so tests can compare them exactly. It lists the targets of
// its open descriptors and its pid, and it creates started only after pid, so a reader that sees
// started can read the pid. With MIREL_TEST_WAIT set, it polls for release every 0.05 s, 200 times
// (10 s), and records released or timeout in state; it adds a line to ended as it exits.
constexpr char kStandIn[] = R"(#!/bin/sh
out="$MIREL_TEST_OUT"
echo x >> "$out/calls"
printf '%s' "$#" > "$out/argc"
printf '%s' "$1" > "$out/arg1"
for f in /proc/$$/fd/*; do readlink "$f"; done > "$out/fds" 2>/dev/null
echo $$ > "$out/pid"
: > "$out/started"
if [ -n "$MIREL_TEST_WAIT" ]; then
  i=0
  while [ ! -e "$out/release" ] && [ $i -lt 200 ]; do sleep 0.05; i=$((i+1)); done
  if [ -e "$out/release" ]; then echo released > "$out/state"; else echo timeout > "$out/state"; fi
fi
echo x >> "$out/ended"
)";

// A file that cannot be opened reads as an empty string, so Calls() gives 0 when the script never
// ran and never created calls.
std::string ReadFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// Polls 400 times at 25 ms intervals, so it gives up after about 10 s.
bool WaitForFile(const fs::path& p) {
    for (int i = 0; i < 400; ++i) {
        if (fs::exists(p)) {
            return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(25));
    }
    return false;
}

// True once the process is gone altogether; a zombie still answers kill(pid, 0).
bool WaitUntilReaped(pid_t pid) {
    for (int i = 0; i < 400; ++i) {
        // Success, or any other failure such as EPERM, means the pid still exists, so polling goes
        // on.
        if (kill(pid, 0) != 0 && errno == ESRCH) {
            return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(25));
    }
    return false;
}

// ShellExecuteW reports success as a value above 32 and failure as an SE_ERR code, both carried in
// the HINSTANCE.
INT_PTR Code(HINSTANCE h) { return reinterpret_cast<INT_PTR>(h); }

class ShellExecuteTest : public ::testing::Test {
protected:
    // Each test gets its own temporary root, with bin searched for xdg-open and out for the
    // script's records; PATH is saved because some tests replace it.
    void SetUp() override {
        char templ[] = "/tmp/mirel-shell-XXXXXX";
        ASSERT_NE(mkdtemp(templ), nullptr);
        m_root = templ;
        m_bin = m_root / "bin";
        m_out = m_root / "out";
        fs::create_directories(m_bin);
        fs::create_directories(m_out);
        InstallStandIn(0755);
        const char* path = std::getenv("PATH");
        m_oldPath = path ? path : "";
        // Points the launcher's xdg-open search at bin, where the script was just installed.
        winapi::SetShellSearchPath(m_bin.string());
        setenv("MIREL_TEST_OUT", m_out.c_str(), 1);
        // Without MIREL_TEST_WAIT the script returns at once; only tests that set it hold the
        // script open.
        unsetenv("MIREL_TEST_WAIT");
    }
    void TearDown() override {
        winapi::SetShellSearchPath({});
        setenv("PATH", m_oldPath.c_str(), 1);
        unsetenv("MIREL_TEST_OUT");
        unsetenv("MIREL_TEST_WAIT");
        std::error_code ec;
        // The error_code overload keeps a failed removal from throwing out of TearDown.
        fs::remove_all(m_root, ec);
    }
    void InstallStandIn(mode_t mode, const fs::path& folder = {}) {
        const fs::path script = (folder.empty() ? m_bin : folder) / "xdg-open";
        // The temporary stream closes at the end of this statement, so the script is complete
        // before chmod sets whether it may run.
        std::ofstream(script) << kStandIn;
        chmod(script.c_str(), mode);
    }
    // Waits for the stand-in to finish recording and to be reaped.
    void WaitForStandIn() {
        // A fatal assertion here returns from this helper only, and the test goes on with its
        // later checks.
        ASSERT_TRUE(WaitForFile(m_out / "started"));
        const pid_t pid = std::stoi(ReadFile(m_out / "pid"));
        EXPECT_TRUE(WaitUntilReaped(pid)) << "xdg-open was left as a zombie";
    }
    int Calls() const {
        const std::string s = ReadFile(m_out / "calls");
        return static_cast<int>(std::count(s.begin(), s.end(), '\n'));
    }

    fs::path m_root, m_bin, m_out;
    std::string m_oldPath;
};

struct PassedCase {
    const char16_t* url;
    const char* expected;  // what xdg-open must receive, UTF-8
};

TEST_F(ShellExecuteTest, AddressArrivesAsOneUninterpretedArgument) {
    const PassedCase cases[] = {
        {u"http://www.mirel-touch.org", "http://www.mirel-touch.org"},
        {u"HTTPS://Example.org/a b  c", "HTTPS://Example.org/a b  c"},
        {u"http://x/'\"$(touch pwned)`touch pwned`;touch pwned|&><*?~",
         "http://x/'\"$(touch pwned)`touch pwned`;touch pwned|&><*?~"},
        {u"http://x/ -n --help", "http://x/ -n --help"},
        {u"https://例子.测试/路径?q=中文#片段", "https://例子.测试/路径?q=中文#片段"},
        {u"http://x/\U0001F600", "http://x/\xF0\x9F\x98\x80"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.expected);
        // Clearing out for each case keeps an earlier case's started and arg1 from satisfying this
        // one.
        fs::remove_all(m_out);
        fs::create_directories(m_out);
        EXPECT_GT(Code(ShellExecuteW(nullptr, nullptr, c.url, nullptr, nullptr, 0)), 32);
        WaitForStandIn();
        // An argc of 1 shows that the spaces and the leading -n did not split the address into
        // several arguments.
        EXPECT_EQ(ReadFile(m_out / "argc"), "1");
        EXPECT_EQ(ReadFile(m_out / "arg1"), c.expected);
        // The addresses hold command substitutions and separators; a pwned file in out or in the
        // current folder would mean a shell interpreted them.
        EXPECT_FALSE(fs::exists(m_out / "pwned"));
        EXPECT_FALSE(fs::exists("pwned"));
    }
}

TEST_F(ShellExecuteTest, AcceptsOpenVerbAndIgnoresDirectoryAndShowCommand) {
    const char16_t* verbs[] = {nullptr, u"", u"open", u"OPEN"};
    for (const char16_t* verb : verbs) {
        fs::remove_all(m_out);
        fs::create_directories(m_out);
        // The verb is matched without regard to case and may be null or empty; an empty parameter
        // string, a nonexistent directory and the show value 5 do not stop the launch.
        EXPECT_GT(Code(ShellExecuteW(nullptr, verb, u"http://a.example", u"", u"/nonexistent", 5)), 32);
        WaitForStandIn();
        EXPECT_EQ(ReadFile(m_out / "arg1"), "http://a.example");
    }
}

TEST_F(ShellExecuteTest, LongestAddressIsAccepted) {
    std::u16string url = u"http://x/";
    // The 9 characters plus 2074 padding characters give exactly 2083 code units, all ASCII, so
    // arg1 holds 2083 bytes.
    url.append(2083 - url.size(), u'a');
    EXPECT_GT(Code(ShellExecuteW(nullptr, nullptr, url.c_str(), nullptr, nullptr, 0)), 32);
    WaitForStandIn();
    EXPECT_EQ(ReadFile(m_out / "arg1").size(), 2083u);
}

struct RefusedCase {
    const char* name;
    std::u16string url;
    const char16_t* verb;
    const char16_t* parameters;
    INT_PTR code;
    DWORD lastError;
};

TEST_F(ShellExecuteTest, RefusedInputsStartNothing) {
    // The 9 characters plus 2075 padding characters give 2084 code units, one more than
    // LongestAddressIsAccepted launches.
    const std::u16string tooLong = u"http://x/" + std::u16string(2083 - 8, u'a');
    const RefusedCase cases[] = {
        {"empty", u"", nullptr, nullptr, SE_ERR_FNF, ERROR_FILE_NOT_FOUND},
        {"no scheme", u"www.mirel-touch.org", nullptr, nullptr, SE_ERR_NOASSOC, ERROR_NO_ASSOCIATION},
        {"ftp", u"ftp://x.example/", nullptr, nullptr, SE_ERR_NOASSOC, ERROR_NO_ASSOCIATION},
        {"file", u"file:///etc/passwd", nullptr, nullptr, SE_ERR_NOASSOC, ERROR_NO_ASSOCIATION},
        {"mailto", u"mailto:a@b.example", nullptr, nullptr, SE_ERR_NOASSOC, ERROR_NO_ASSOCIATION},
        {"javascript", u"javascript:alert(1)", nullptr, nullptr, SE_ERR_NOASSOC, ERROR_NO_ASSOCIATION},
        {"path", u"/usr/bin/xterm", nullptr, nullptr, SE_ERR_NOASSOC, ERROR_NO_ASSOCIATION},
        {"option", u"--help", nullptr, nullptr, SE_ERR_NOASSOC, ERROR_NO_ASSOCIATION},
        {"leading space", u" http://x.example", nullptr, nullptr, SE_ERR_NOASSOC, ERROR_NO_ASSOCIATION},
        {"one slash", u"http:/x.example", nullptr, nullptr, SE_ERR_NOASSOC, ERROR_NO_ASSOCIATION},
        {"verb edit", u"http://x.example", u"edit", nullptr, SE_ERR_NOASSOC, ERROR_NO_ASSOCIATION},
        {"verb print", u"http://x.example", u"print", nullptr, SE_ERR_NOASSOC, ERROR_NO_ASSOCIATION},
        {"verb openx", u"http://x.example", u"openx", nullptr, SE_ERR_NOASSOC, ERROR_NO_ASSOCIATION},
        {"verb runas", u"http://x.example", u"runas", nullptr, SE_ERR_NOASSOC, ERROR_NO_ASSOCIATION},
        {"scheme only", u"http://", nullptr, nullptr, SE_ERR_ACCESSDENIED, ERROR_ACCESS_DENIED},
        {"no host", u"https:///etc/passwd", nullptr, nullptr, SE_ERR_ACCESSDENIED, ERROR_ACCESS_DENIED},
        {"no host query", u"http://?q", nullptr, nullptr, SE_ERR_ACCESSDENIED, ERROR_ACCESS_DENIED},
        {"newline", u"http://a.example/\nb", nullptr, nullptr, SE_ERR_ACCESSDENIED, ERROR_ACCESS_DENIED},
        {"tab", u"http://a.example/\tb", nullptr, nullptr, SE_ERR_ACCESSDENIED, ERROR_ACCESS_DENIED},
        {"escape", u"http://a.example/\x1b[2J", nullptr, nullptr, SE_ERR_ACCESSDENIED, ERROR_ACCESS_DENIED},
        {"delete", u"http://a.example/\x7f", nullptr, nullptr, SE_ERR_ACCESSDENIED, ERROR_ACCESS_DENIED},
        {"C1 control", u"http://a.example/\x85", nullptr, nullptr, SE_ERR_ACCESSDENIED, ERROR_ACCESS_DENIED},
        {"lone high surrogate", u"http://a.example/" + std::u16string(1, char16_t(0xD800)), nullptr, nullptr,
         SE_ERR_ACCESSDENIED, ERROR_ACCESS_DENIED},
        {"lone low surrogate", u"http://a.example/" + std::u16string(1, char16_t(0xDC00)) + u"x", nullptr, nullptr,
         SE_ERR_ACCESSDENIED, ERROR_ACCESS_DENIED},
        {"too long", tooLong, nullptr, nullptr, SE_ERR_ACCESSDENIED, ERROR_ACCESS_DENIED},
        {"parameters", u"http://x.example", nullptr, u"--new-window", SE_ERR_ACCESSDENIED, ERROR_ACCESS_DENIED},
    };
    // An empty address is file-not-found. A non-http(s) address, one without two slashes, or a
    // verb other than open has no association. An http(s) address with no host, a control
    // character, a lone surrogate, too many code units or parameters is access denied.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Cleared first, so a last error left by an earlier case cannot make the check pass.
        SetLastError(0);
        EXPECT_EQ(Code(ShellExecuteW(nullptr, c.verb, c.url.c_str(), c.parameters, nullptr, 0)), c.code);
        EXPECT_EQ(GetLastError(), c.lastError);
    }
    SetLastError(0);
    // A null file name is refused in the same way as the empty one.
    EXPECT_EQ(Code(ShellExecuteW(nullptr, nullptr, nullptr, nullptr, nullptr, 0)), SE_ERR_FNF);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));

    // One accepted call afterwards: if it is the only one the stand-in saw, none of
    // the refused ones reached it.
    EXPECT_GT(Code(ShellExecuteW(nullptr, nullptr, u"http://ok.example", nullptr, nullptr, 0)), 32);
    WaitForStandIn();
    EXPECT_EQ(Calls(), 1);
}

TEST_F(ShellExecuteTest, MissingXdgOpenIsFileNotFound) {
    // Removing the only installed copy leaves the search folder without xdg-open.
    fs::remove(m_bin / "xdg-open");
    SetLastError(0);
    EXPECT_EQ(Code(ShellExecuteW(nullptr, nullptr, u"http://x.example", nullptr, nullptr, 0)), SE_ERR_FNF);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
}

TEST_F(ShellExecuteTest, XdgOpenNotExecutableIsAccessDenied) {
    // With no execute bit at all exec fails with EACCES even for root.
    InstallStandIn(0644);
    EXPECT_EQ(Code(ShellExecuteW(nullptr, nullptr, u"http://x.example", nullptr, nullptr, 0)), SE_ERR_ACCESSDENIED);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
}

// An xdg-open on PATH, or in the current folder that an empty or relative PATH entry
// names, is not the system's and must never run.
TEST_F(ShellExecuteTest, PathAndTheCurrentFolderAreNotSearched) {
    fs::remove(m_bin / "xdg-open");
    const fs::path onPath = m_root / "on-path";
    const fs::path here = m_root / "here";
    fs::create_directories(onPath);
    fs::create_directories(here);
    InstallStandIn(0755, onPath);
    InstallStandIn(0755, here);
    const fs::path previous = fs::current_path();
    // The current folder becomes here, which holds an executable xdg-open, so any search of the
    // current folder would run it.
    fs::current_path(here);
    // The PATH forms tried are the absolute folder holding a copy, the same with an empty first
    // entry that means the current folder, a plain dot, and a relative path that resolves back to
    // here.
    for (const std::string& path :
         {onPath.string(), std::string(":") + onPath.string(), std::string("."), std::string("../here")}) {
        setenv("PATH", path.c_str(), 1);
        EXPECT_EQ(Code(ShellExecuteW(nullptr, nullptr, u"http://x.example", nullptr, nullptr, 0)), SE_ERR_FNF)
            << "PATH=" << path;
    }
    // Relative folders are skipped in the search path itself too.
    winapi::SetShellSearchPath("here:.:");
    // From inside here, both . and the trailing empty entry name the folder that holds the script.
    EXPECT_EQ(Code(ShellExecuteW(nullptr, nullptr, u"http://x.example", nullptr, nullptr, 0)), SE_ERR_FNF);
    // Restored before TearDown removes the tree that holds the current folder; the EXPECTs above
    // do not abort, so this line always runs.
    fs::current_path(previous);
    // The calls file is never created when no launch ran, so ReadFile gives an empty string and
    // the count is 0.
    EXPECT_EQ(Calls(), 0);
}

// While a few launches are still running, another one is refused at once instead of
// starting yet another process; once they end, launching works again.
TEST_F(ShellExecuteTest, RefusesANewLaunchWhileSeveralArePending) {
    // Each of the first kShellMaxPending launches leaves a script waiting for release.
    setenv("MIREL_TEST_WAIT", "1", 1);
    for (int i = 0; i < winapi::kShellMaxPending; ++i) {
        EXPECT_GT(Code(ShellExecuteW(nullptr, nullptr, u"http://x.example", nullptr, nullptr, 0)), 32) << i;
    }
    SetLastError(0);
    EXPECT_EQ(Code(ShellExecuteW(nullptr, nullptr, u"http://x.example", nullptr, nullptr, 0)), SE_ERR_DDEBUSY);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_BUSY));
    // One release file frees every waiting script, and unsetting MIREL_TEST_WAIT makes later
    // launches return at once.
    std::ofstream(m_out / "release") << "go";
    unsetenv("MIREL_TEST_WAIT");
    // The waiting threads notice the ends a moment later; bounded at 10 s.
    INT_PTR code = 0;
    for (int i = 0; i < 400; ++i) {
        code = Code(ShellExecuteW(nullptr, nullptr, u"http://x.example", nullptr, nullptr, 0));
        if (code > 32) {
            break;
        }
        // Until the waiting launches are noticed as ended, each retry must fail with the busy code
        // and nothing else.
        EXPECT_EQ(code, SE_ERR_DDEBUSY);
        std::this_thread::sleep_for(std::chrono::milliseconds(25));
    }
    EXPECT_GT(code, 32) << "launching never became possible again";
    // Every stand-in has run to its end (bounded at 10 s) before the folder goes.
    const auto ended = [this] {
        const std::string s = ReadFile(m_out / "ended");
        return static_cast<int>(std::count(s.begin(), s.end(), '\n'));
    };
    // The target is the kShellMaxPending held launches plus the one retry that succeeded, since
    // refused calls start no process.
    for (int i = 0; i < 400 && ended() < winapi::kShellMaxPending + 1; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(25));
    }
    EXPECT_EQ(ended(), winapi::kShellMaxPending + 1);
    EXPECT_EQ(Calls(), winapi::kShellMaxPending + 1);
}

TEST_F(ShellExecuteTest, ChildGetsDevNullStdinAndNoneOfOurDescriptors) {
    const fs::path marker = m_root / "inherited-marker";
    const int fd = open(marker.c_str(), O_CREAT | O_WRONLY, 0600);  // deliberately no O_CLOEXEC
    ASSERT_GE(fd, 0);
    // Without O_CLOEXEC the marker's descriptor would pass through exec to the child unless the
    // launcher closes it.
    EXPECT_GT(Code(ShellExecuteW(nullptr, nullptr, u"http://x.example", nullptr, nullptr, 0)), 32);
    WaitForStandIn();
    close(fd);
    const std::string fds = ReadFile(m_out / "fds");
    EXPECT_EQ(fds.find(marker.string()), std::string::npos) << fds;
    // The script's glob lists descriptor 0 first, so the first line is stdin's target; rfind at
    // position 0 tests for a prefix.
    EXPECT_EQ(fds.rfind("/dev/null\n", 0), 0u) << "stdin should be /dev/null:\n" << fds;
}

TEST_F(ShellExecuteTest, ReturnsWhileXdgOpenIsStillRunningAndReapsItLater) {
    // The stand-in waits (up to 10 s) for a file that only this thread creates, after
    // the call has returned: a call that waited for the child would only return once
    // the stand-in gave up, which it records as "timeout".
    setenv("MIREL_TEST_WAIT", "1", 1);
    EXPECT_GT(Code(ShellExecuteW(nullptr, nullptr, u"http://x.example", nullptr, nullptr, 0)), 32);
    ASSERT_TRUE(WaitForFile(m_out / "started"));
    std::ofstream(m_out / "release") << "go";
    // The script writes state only after it sees release or times out, so its content tells which
    // of the two happened.
    ASSERT_TRUE(WaitForFile(m_out / "state"));
    const pid_t pid = std::stoi(ReadFile(m_out / "pid"));
    EXPECT_TRUE(WaitUntilReaped(pid)) << "xdg-open was left as a zombie";
    EXPECT_EQ(ReadFile(m_out / "state"), "released\n");
}

}  // namespace
