/* A scripted multitouch panel for a real Xorg server.
 *
 * Loaded into Xorg with LD_PRELOAD, this library answers the evdev ioctls that Xorg's
 * evdev driver (through libevdev) asks of its devices, for the FIFOs named by
 * $MIREL_FAKE_PANEL_FIFO only (one path, or several separated by ':', one for each
 * panel of a server with more than one). Each such FIFO then looks like a direct-touch
 * screen with ten multitouch slots (protocol B), and whatever a test writes into it as
 * struct input_event records is read by the server's own input code exactly as a
 * kernel device's events would be. Every other ioctl, on every other descriptor, goes
 * to the C library's real ioctl.
 */
#include <climits>
#include <cstdarg>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <errno.h>
#include <linux/input.h>
#include <sys/ioctl.h>
#include <sys/stat.h>

#include <iterator>

enum : int {
    kPanelWidth = 1280,
    kPanelHeight = 800,
    kSlots = 10,
};

const char kPanelName[] = "Mirel scripted touch panel";

namespace {

using IoctlFn = int (*)(int, unsigned long, ...);

IoctlFn RealIoctl() {
    static const IoctlFn real = reinterpret_cast<IoctlFn>(dlsym(RTLD_NEXT, "ioctl"));
    return real;
}

/* The descriptor is a panel when it is a FIFO with the same device and inode as one of
 * the paths the test gave; anything else, including other FIFOs, is left alone. */
int IsPanel(int fd) {
    const char* paths = getenv("MIREL_FAKE_PANEL_FIFO");
    struct stat have;
    if (paths == nullptr || fstat(fd, &have) != 0 || !S_ISFIFO(have.st_mode)) {
        return 0;
    }
    char path[PATH_MAX];
    for (const char* p = paths; *p != '\0';) {
        const char* end = strchr(p, ':');
        const size_t n = end != nullptr ? static_cast<size_t>(end - p) : strlen(p);
        struct stat want;
        if (n > 0 && n < sizeof path) {
            memcpy(path, p, n);
            path[n] = '\0';
            if (stat(path, &want) == 0 && want.st_dev == have.st_dev && want.st_ino == have.st_ino) {
                return 1;
            }
        }
        p += n;
        if (*p == ':') {
            ++p;
        }
    }
    return 0;
}

void SetBit(unsigned char* bits, size_t size, unsigned bit) {
    if (bit / 8 < size) {
        bits[bit / 8] |= static_cast<unsigned char>(1u << (bit % 8));
    }
}

/* Copies `len` bytes of a bit set of codes into the caller's buffer, as the kernel does:
 * the answer is the number of bytes written. */
int AnswerBits(void* arg, size_t len, const unsigned* codes, size_t count) {
    unsigned char bits[(KEY_MAX + 1) / 8];
    memset(bits, 0, sizeof bits);
    for (size_t i = 0; i < count; ++i) {
        SetBit(bits, sizeof bits, codes[i]);
    }
    const size_t n = len < sizeof bits ? len : sizeof bits;
    memcpy(arg, bits, n);
    return static_cast<int>(n);
}

int AnswerString(void* arg, size_t len, const char* text) {
    if (len == 0) {
        return 0;
    }
    size_t n = strlen(text) + 1;
    if (n > len) {
        n = len;
    }
    memcpy(arg, text, n);
    static_cast<char*>(arg)[n - 1] = '\0';
    return static_cast<int>(n);
}

int AnswerAbs(unsigned code, struct input_absinfo* info) {
    memset(info, 0, sizeof *info);
    switch (code) {
    case ABS_X:
    case ABS_MT_POSITION_X:
        info->maximum = kPanelWidth - 1;
        info->resolution = 10;
        return 0;
    case ABS_Y:
    case ABS_MT_POSITION_Y:
        info->maximum = kPanelHeight - 1;
        info->resolution = 10;
        return 0;
    case ABS_MT_SLOT: info->maximum = kSlots - 1; return 0;
    case ABS_MT_TRACKING_ID:
        info->minimum = -1;
        info->maximum = 65535;
        info->value = -1;
        return 0;
    default: errno = EINVAL; return -1;
    }
}

/* EVIOCGMTSLOTS: the first 32-bit word names the code asked for (input); the rest is
 * filled with one value per slot. With no contact down, every tracking ID is -1 and
 * every position 0. */
int AnswerSlots(void* arg, size_t len) {
    if (len < sizeof(int32_t)) {
        errno = EINVAL;
        return -1;
    }
    int32_t* words = static_cast<int32_t*>(arg);
    const int32_t code = words[0];
    const size_t values = len / sizeof(int32_t) - 1;
    for (size_t i = 0; i < values; ++i) {
        words[1 + i] = (i < kSlots && code == ABS_MT_TRACKING_ID) ? -1 : 0;
    }
    return 0;
}

int AnswerPanel(unsigned long request, void* arg) {
    const unsigned kTypes[] = {EV_SYN, EV_KEY, EV_ABS};
    const unsigned kKeys[] = {BTN_TOUCH};
    const unsigned kAbs[] = {ABS_X, ABS_Y, ABS_MT_SLOT, ABS_MT_POSITION_X, ABS_MT_POSITION_Y, ABS_MT_TRACKING_ID};
    const unsigned kProps[] = {INPUT_PROP_DIRECT};

    if (_IOC_TYPE(request) != 'E') {
        errno = ENOTTY;
        return -1;
    }
    const unsigned nr = _IOC_NR(request);
    const size_t len = _IOC_SIZE(request);
    const int reads = (_IOC_DIR(request) & _IOC_READ) != 0;

    /* Requests with a fixed number first. */
    switch (request) {
    case EVIOCGVERSION: *static_cast<int*>(arg) = EV_VERSION; return 0;
    case EVIOCGID: {
        input_id* id = static_cast<input_id*>(arg);
        id->bustype = BUS_VIRTUAL;
        id->vendor = 0x4d52; /* "MR" */
        id->product = 0x0010;
        id->version = 1;
        return 0;
    }
    case EVIOCGRAB:
    case EVIOCSCLOCKID: return 0;
    case EVIOCGREP:
    case EVIOCGKEYCODE:
    case EVIOCGKEYCODE_V2:
    case EVIOCGEFFECTS: errno = EINVAL; return -1;
    default: break;
    }
    if (!reads) {
        errno = EINVAL;
        return -1;
    }
    if (nr >= 0x40 && nr < 0x40 + ABS_CNT && len == sizeof(struct input_absinfo)) {
        return AnswerAbs(nr - 0x40, static_cast<input_absinfo*>(arg));
    }
    if (nr >= 0x20 && nr < 0x20 + EV_CNT) {
        switch (nr - 0x20) {
        case 0: /* the event types (the bit of EV_SYN included) */
            return AnswerBits(arg, len, kTypes, std::size(kTypes));
        case EV_KEY: return AnswerBits(arg, len, kKeys, std::size(kKeys));
        case EV_ABS: return AnswerBits(arg, len, kAbs, std::size(kAbs));
        default: return AnswerBits(arg, len, nullptr, 0);
        }
    }
    switch (nr) {
    case _IOC_NR(EVIOCGNAME(0)): return AnswerString(arg, len, kPanelName);
    case _IOC_NR(EVIOCGPHYS(0)):
    case _IOC_NR(EVIOCGUNIQ(0)): return AnswerString(arg, len, "");
    case _IOC_NR(EVIOCGPROP(0)): return AnswerBits(arg, len, kProps, 1);
    case _IOC_NR(EVIOCGMTSLOTS(0)): return AnswerSlots(arg, len);
    case _IOC_NR(EVIOCGKEY(0)):
    case _IOC_NR(EVIOCGLED(0)):
    case _IOC_NR(EVIOCGSND(0)):
    case _IOC_NR(EVIOCGSW(0)):
        /* No key is held, no LED lit, no switch set. */
        return AnswerBits(arg, len, nullptr, 0);
    default: errno = EINVAL; return -1;
    }
}

}  // namespace

/* glibc declares ioctl with an unsigned long request; the optional third argument is a
 * pointer for every request this library answers. */
extern "C" int ioctl(int fd, unsigned long request, ...) noexcept {
    va_list ap;
    va_start(ap, request);
    void* arg = va_arg(ap, void*);
    va_end(ap);
    if (_IOC_TYPE(request) == 'E' && IsPanel(fd)) {
        return AnswerPanel(request, arg);
    }
    const IoctlFn real = RealIoctl();
    if (real == nullptr) {
        errno = ENOSYS;
        return -1;
    }
    return real(fd, request, arg);
}
