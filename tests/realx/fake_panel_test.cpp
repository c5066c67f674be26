// The preloaded library's answers, called directly: the panel FIFO is a ten-slot
// direct touch screen, and every other descriptor reaches the real ioctl.
#include <dlfcn.h>
#include <fcntl.h>
#include <linux/input.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>

namespace {

using IoctlFn = int (*)(int, unsigned long, ...);

// Reads bit n of a byte set in the layout AnswerBits writes, low bit first: code 9 is byte 1, bit
// 1.
bool Bit(const unsigned char* bits, unsigned n) { return (bits[n / 8] >> (n % 8)) & 1; }

class FakePanelTest : public ::testing::Test {
protected:
    // The library reads MIREL_FAKE_PANEL_FIFO on every ioctl, not when it is loaded, so a test can
    // change the list later with setenv and see the new list at once.
    void SetUp() override {
        char dir[] = "/tmp/mirel-fake-panel-XXXXXX";
        ASSERT_NE(mkdtemp(dir), nullptr);
        m_dir = dir;
        m_fifo = m_dir + "/panel";
        m_other = m_dir + "/other";
        m_second = m_dir + "/second";
        ASSERT_EQ(mkfifo(m_fifo.c_str(), 0600), 0);
        ASSERT_EQ(mkfifo(m_other.c_str(), 0600), 0);
        ASSERT_EQ(mkfifo(m_second.c_str(), 0600), 0);
        setenv("MIREL_FAKE_PANEL_FIFO", m_fifo.c_str(), 1);
        // Looking up ioctl on this handle reaches the library's own ioctl rather than the C
        // library's, so the test process need not be preloaded.
        m_lib = dlopen(REALX_FAKE_PANEL, RTLD_NOW | RTLD_LOCAL);
        ASSERT_NE(m_lib, nullptr) << dlerror();
        m_ioctl = reinterpret_cast<IoctlFn>(dlsym(m_lib, "ioctl"));
        ASSERT_NE(m_ioctl, nullptr);
        // Opening a FIFO read-write on Linux returns at once, with no writer needed.
        m_fd = open(m_fifo.c_str(), O_RDWR | O_NONBLOCK);
        ASSERT_GE(m_fd, 0);
    }
    // Also runs after a failed SetUp, so each step checks for what SetUp may not have made.
    void TearDown() override {
        if (m_fd >= 0) {
            close(m_fd);
        }
        if (m_lib != nullptr) {
            dlclose(m_lib);
        }
        unsetenv("MIREL_FAKE_PANEL_FIFO");
        unlink(m_fifo.c_str());
        unlink(m_other.c_str());
        unlink(m_second.c_str());
        rmdir(m_dir.c_str());
    }
    std::string m_dir, m_fifo, m_other, m_second;
    void* m_lib = nullptr;
    IoctlFn m_ioctl = nullptr;
    int m_fd = -1;
};

TEST_F(FakePanelTest, DescribesATenSlotDirectTouchScreen) {
    unsigned char bits[KEY_MAX / 8 + 1] = {};
    // The answer is the number of bytes copied: the request's size, capped at the size of the
    // library's own bit set.
    ASSERT_EQ(m_ioctl(m_fd, EVIOCGBIT(0, sizeof bits), bits), static_cast<int>(sizeof bits));
    EXPECT_TRUE(Bit(bits, EV_SYN) && Bit(bits, EV_KEY) && Bit(bits, EV_ABS));
    EXPECT_FALSE(Bit(bits, EV_REL) || Bit(bits, EV_MSC));

    std::memset(bits, 0, sizeof bits);
    m_ioctl(m_fd, EVIOCGBIT(EV_KEY, sizeof bits), bits);
    EXPECT_TRUE(Bit(bits, BTN_TOUCH));
    EXPECT_FALSE(Bit(bits, BTN_LEFT));

    std::memset(bits, 0, sizeof bits);
    m_ioctl(m_fd, EVIOCGBIT(EV_ABS, sizeof bits), bits);
    for (unsigned code : {ABS_X, ABS_Y, ABS_MT_SLOT, ABS_MT_POSITION_X, ABS_MT_POSITION_Y, ABS_MT_TRACKING_ID}) {
        EXPECT_TRUE(Bit(bits, code)) << code;
    }
    EXPECT_FALSE(Bit(bits, ABS_PRESSURE));

    // A short buffer gets only what fits, as from the kernel.
    unsigned char one[1] = {0};
    // Only the first byte is copied, the one holding ABS_X and ABS_Y, so the count is 1.
    EXPECT_EQ(m_ioctl(m_fd, EVIOCGBIT(EV_ABS, 1), one), 1);

    std::memset(bits, 0, sizeof bits);
    m_ioctl(m_fd, EVIOCGPROP(sizeof bits), bits);
    EXPECT_TRUE(Bit(bits, INPUT_PROP_DIRECT));
    EXPECT_FALSE(Bit(bits, INPUT_PROP_POINTER));

    struct Range {
        unsigned code;
        int min, max;
    };
    // The ranges are the panel's constants: slots 0 to kSlots - 1, X 0 to kPanelWidth - 1, and
    // tracking IDs from -1 (no contact) up to 65535.
    for (const Range& r : {Range{ABS_MT_SLOT, 0, 9}, Range{ABS_MT_POSITION_X, 0, 1279}, Range{ABS_X, 0, 1279},
                           Range{ABS_MT_POSITION_Y, 0, 799}, Range{ABS_MT_TRACKING_ID, -1, 65535}}) {
        input_absinfo info{};
        ASSERT_EQ(m_ioctl(m_fd, EVIOCGABS(r.code), &info), 0) << r.code;
        EXPECT_EQ(info.minimum, r.min) << r.code;
        EXPECT_EQ(info.maximum, r.max) << r.code;
    }
}

TEST_F(FakePanelTest, NamesAndIdentity) {
    // AnswerString copies at most the buffer's length and writes a terminator in its last byte, so
    // eight bytes hold seven letters and the answer is 8.
    char name[8] = {};
    // Cut to the buffer and still terminated.
    EXPECT_EQ(m_ioctl(m_fd, EVIOCGNAME(sizeof name), name), static_cast<int>(sizeof name));
    EXPECT_EQ(std::strlen(name), sizeof name - 1);
    // The buffer starts with 'x' so the call must overwrite it; the empty string is sent as its
    // terminator alone, one byte.
    char phys[16] = {'x'};
    EXPECT_EQ(m_ioctl(m_fd, EVIOCGPHYS(sizeof phys), phys), 1);
    EXPECT_STREQ(phys, "");
    int version = 0;
    EXPECT_EQ(m_ioctl(m_fd, EVIOCGVERSION, &version), 0);
    EXPECT_EQ(version, EV_VERSION);
    input_id id{};
    EXPECT_EQ(m_ioctl(m_fd, EVIOCGID, &id), 0);
    EXPECT_EQ(id.bustype, BUS_VIRTUAL);
    // EVIOCGRAB passes an integer rather than a pointer; the library takes its argument but never
    // reads it.
    EXPECT_EQ(m_ioctl(m_fd, EVIOCGRAB, reinterpret_cast<void*>(1)), 0);
    int clock = CLOCK_MONOTONIC;
    EXPECT_EQ(m_ioctl(m_fd, EVIOCSCLOCKID, &clock), 0);
}

// The first word of EVIOCGMTSLOTS names the code asked for; one value per slot follows.
TEST_F(FakePanelTest, SlotValuesFollowTheCodeAskedFor) {
    // Every value starts at 77, so a slot the call skipped would still show 77. Ten values follow
    // the code word, one for each slot.
    struct {
        std::int32_t code;
        std::int32_t values[10];
    } slots{};
    for (std::int32_t& v : slots.values) {
        v = 77;
    }
    slots.code = ABS_MT_TRACKING_ID;
    ASSERT_EQ(m_ioctl(m_fd, EVIOCGMTSLOTS(sizeof slots), &slots), 0);
    for (std::int32_t v : slots.values) {
        EXPECT_EQ(v, -1);
    }
    // AnswerSlots leaves the code word as it is and fills only the values, so the same buffer is
    // reused for a second code.
    slots.code = ABS_MT_POSITION_X;
    ASSERT_EQ(m_ioctl(m_fd, EVIOCGMTSLOTS(sizeof slots), &slots), 0);
    for (std::int32_t v : slots.values) {
        EXPECT_EQ(v, 0);
    }
}

TEST_F(FakePanelTest, HeldKeysAndUnknownRequests) {
    // Filled with ones, so the test sees that the call clears every byte of the buffer and does
    // not just leave it as it was.
    unsigned char keys[KEY_MAX / 8 + 1];
    std::memset(keys, 0xFF, sizeof keys);
    m_ioctl(m_fd, EVIOCGKEY(sizeof keys), keys);
    EXPECT_FALSE(Bit(keys, BTN_TOUCH));
    unsigned rep[2];
    errno = 0;
    // EVIOCGREP is refused in the switch of fixed requests, before the check on the read
    // direction.
    EXPECT_EQ(m_ioctl(m_fd, EVIOCGREP, rep), -1);
    EXPECT_EQ(errno, EINVAL);
}

// Anything else keeps the real behaviour: another FIFO is no input device, and
// requests that are not evdev's still work on the panel's descriptor.
TEST_F(FakePanelTest, EverythingElseGoesToTheRealIoctl) {
    // This FIFO is not in the list, so the request reaches the real ioctl, which has no evdev
    // requests for a pipe.
    const int other = open(m_other.c_str(), O_RDWR | O_NONBLOCK);
    ASSERT_GE(other, 0);
    int version = 0;
    errno = 0;
    EXPECT_EQ(m_ioctl(other, EVIOCGVERSION, &version), -1);
    EXPECT_EQ(errno, ENOTTY);
    close(other);
    int pending = -1;
    // FIONREAD is not an evdev request, so even the panel's descriptor passes it to the real
    // ioctl; nothing has been written, so 0 bytes wait.
    EXPECT_EQ(m_ioctl(m_fd, FIONREAD, &pending), 0);
    EXPECT_EQ(pending, 0);
}

// A server with two panels names both FIFOs; each of them is a panel, still nothing else.
TEST_F(FakePanelTest, AnswersForEveryFifoOfAList) {
    struct Case {
        std::string list;
        bool first, second, other;
    };
    // Order in the list does not matter. Empty pieces from leading, doubled or trailing colons are
    // skipped, and an empty list names no panel.
    const Case cases[] = {
        {m_fifo + ":" + m_second, true, true, false},
        {m_second + ":" + m_fifo, true, true, false},
        {m_second, false, true, false},
        {":" + m_second + "::", false, true, false},
        {"", false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("MIREL_FAKE_PANEL_FIFO=" + c.list);
        setenv("MIREL_FAKE_PANEL_FIFO", c.list.c_str(), 1);
        // A panel answers EVIOCGVERSION without touching errno, so errno stays 0; any other
        // descriptor gets ENOTTY from the real ioctl.
        for (const auto& [path, panel] : {std::pair{m_fifo, c.first}, {m_second, c.second}, {m_other, c.other}}) {
            const int fd = open(path.c_str(), O_RDWR | O_NONBLOCK);
            ASSERT_GE(fd, 0);
            int version = 0;
            errno = 0;
            EXPECT_EQ(m_ioctl(fd, EVIOCGVERSION, &version), panel ? 0 : -1) << path;
            EXPECT_EQ(errno, panel ? 0 : ENOTTY) << path;
            close(fd);
        }
    }
}

}  // namespace
