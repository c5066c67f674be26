/*
 * Opens an Xlib display and gathers, once, what the driver needs from it: the screen and root
 * size, a 24- or 32-bit TrueColor visual with its colormap, the interned atoms, the Xft.dpi
 * setting and whether XInput 2.2 and MIT-SHM are present. Open installs process-wide error
 * handlers. Protocol errors are normally logged once per kind, but between BeginTrap and EndTrap
 * the first error code is kept in file-level state instead. Close frees the colormap only when
 * ChooseVisual created it, and Open calls Close first so that a connection can be reopened.
 */
#include "x11/x11_connection.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <set>
#include <utility>

namespace winapi::x11 {
namespace {

// Errors while a trap is set are recorded instead of logged.
bool g_trapping = false;
// Only the first error of a trap is kept, and 0 means none, which is what EndTrap returns when the
// trapped request did not fail.
int g_trappedError = 0;

// Xlib calls this for every asynchronous protocol error of any display in the process, since the
// handler is process-wide; returning lets the program go on.
int OnXError(Display* dpy, XErrorEvent* error) {
    if (g_trapping) {
        if (g_trappedError == 0) {
            g_trappedError = error->error_code;
        }
        return 0;
    }
    // A request on a window the window manager just destroyed, a property too big for
    // the server: the program goes on. Each kind is said once, so a repeating fault
    // cannot flood the terminal.
    static std::set<std::pair<int, int>> seen;
    // The key is the error code and the major request code; the minor code is not part of it, so a
    // second minor request of the same extension failing the same way is not printed.
    if (seen.insert({error->error_code, error->request_code}).second) {
        char text[256] = {};
        XGetErrorText(dpy, error->error_code, text, sizeof text);
        std::fprintf(stderr, "mirel: X error ignored: %s (request %d.%d)\n", text, error->request_code,
                     error->minor_code);
    }
    return 0;
}

// Xlib does not let the program go on after an I/O error, so this ends at once; _Exit runs no
// atexit handlers or static destructors.
[[noreturn]] int OnXIOError(Display*) {
    std::fputs("mirel: the connection to the X display was lost\n", stderr);
    std::_Exit(EXIT_FAILURE);
}

}  // namespace

// strtod skips leading blanks and stops at the first character it cannot use. For example, "120.5"
// gives 120.5, which lround turns into 121; "abc" leaves end at value, and "2000" is out of range,
// so both give 96.
int ParseXftDpi(const char* value) noexcept {
    if (value == nullptr) {
        return 96;
    }
    char* end = nullptr;
    const double dpi = std::strtod(value, &end);
    if (end == value || !std::isfinite(dpi) || dpi < 24.0 || dpi > 1200.0) {
        return 96;
    }
    return static_cast<int>(std::lround(dpi));
}

bool X11Connection::Open(const char* name) {
    Close();
    m_dpy = XOpenDisplay(name);
    if (m_dpy == nullptr) {
        return false;
    }
    // These handlers apply to every display in the process, not only this one, and stay installed
    // after Close.
    XSetErrorHandler(OnXError);
    XSetIOErrorHandler(OnXIOError);
    m_screen = DefaultScreen(m_dpy);
    m_root = RootWindow(m_dpy, m_screen);
    m_rootWidth = DisplayWidth(m_dpy, m_screen);
    m_rootHeight = DisplayHeight(m_dpy, m_screen);
    // On failure Close releases the display opened above, so a false return leaves nothing open.
    if (!ChooseVisual()) {
        std::fputs("mirel: the X display offers no 24- or 32-bit TrueColor visual\n", stderr);
        Close();
        return false;
    }
    InternAtoms();
    ReadDpi();
    QueryExtensions();
    // Auto-repeat then sends presses only, so a repeat is a press of a key that is down.
    Bool supported = False;
    XkbSetDetectableAutoRepeat(m_dpy, True, &supported);
    // Follow the root's size (monitors added, resolution changed).
    XSelectInput(m_dpy, m_root, StructureNotifyMask);
    return true;
}

void X11Connection::Close() {
    if (m_dpy == nullptr) {
        return;
    }
    if (m_ownColormap) {
        XFreeColormap(m_dpy, m_colormap);
    }
    XCloseDisplay(m_dpy);
    m_dpy = nullptr;
    m_ownColormap = false;
}

// Prefers the default visual when it is TrueColor at depth 24 or 32. Otherwise it asks for any
// 24-bit TrueColor visual and creates a colormap for it, because a window of a non-default visual
// needs a colormap of that same visual; m_ownColormap tells Close to free it.
bool X11Connection::ChooseVisual() {
    Visual* def = DefaultVisual(m_dpy, m_screen);
    const int defDepth = DefaultDepth(m_dpy, m_screen);
    if (def->c_class == TrueColor && (defDepth == 24 || defDepth == 32)) {
        m_visual = def;
        m_depth = defDepth;
        m_colormap = DefaultColormap(m_dpy, m_screen);
        return true;
    }
    XVisualInfo info{};
    if (XMatchVisualInfo(m_dpy, m_screen, 24, TrueColor, &info) == 0) {
        return false;
    }
    m_visual = info.visual;
    m_depth = info.depth;
    m_colormap = XCreateColormap(m_dpy, m_root, m_visual, AllocNone);
    m_ownColormap = true;
    return true;
}

// Reads from offset 0 and at most maxItems 32-bit units, without deleting, so a longer property is
// cut short. A missing property comes back with actualType None and gives nothing; one of another
// type or format gives an empty vector; a failed request also gives nothing.
std::optional<std::vector<long>> X11Connection::ReadProperty32(Window window, Atom property, Atom type,
                                                               long maxItems) const {
    Atom actualType = None;
    int format = 0;
    unsigned long count = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(m_dpy, window, property, 0, maxItems, False, type, &actualType, &format, &count, &after,
                           &data) != Success) {
        return std::nullopt;
    }
    std::optional<std::vector<long>> items;
    if (actualType != None) {
        items.emplace();
        if (actualType == type && format == 32 && data != nullptr) {
            const auto* v = reinterpret_cast<const long*>(data);
            items->assign(v, v + count);
        }
    }
    if (data != nullptr) {
        XFree(data);
    }
    return items;
}

// The names and out arrays are matched by position, so the two must stay in the same order; the
// static_assert checks only their counts. With only_if_exists False, any atom not yet known to the
// server is created rather than returned as None.
void X11Connection::InternAtoms() {
    const char* names[] = {
        "WM_PROTOCOLS",
        "WM_DELETE_WINDOW",
        "WM_STATE",
        "WM_CLIENT_MACHINE",
        "_NET_WM_PING",
        "_NET_WM_NAME",
        "_NET_WM_ICON_NAME",
        "_NET_WM_PID",
        "_NET_WM_ICON",
        "_NET_WM_STATE",
        "_NET_WM_STATE_HIDDEN",
        "_NET_WM_STATE_MAXIMIZED_VERT",
        "_NET_WM_STATE_MAXIMIZED_HORZ",
        "_NET_WM_MOVERESIZE",
        "_NET_ACTIVE_WINDOW",
        "_NET_WM_WINDOW_TYPE",
        "_NET_WM_WINDOW_TYPE_NORMAL",
        "_NET_WM_WINDOW_TYPE_DIALOG",
        "_NET_WM_WINDOW_TYPE_POPUP_MENU",
        "_NET_FRAME_EXTENTS",
        "_NET_REQUEST_FRAME_EXTENTS",
        "_MOTIF_WM_HINTS",
        "UTF8_STRING",
        "_NET_SUPPORTED",
    };
    constexpr int kCount = sizeof names / sizeof names[0];
    Atom atoms[kCount] = {};
    XInternAtoms(m_dpy, const_cast<char**>(names), kCount, False, atoms);
    Atom* out[] = {
        &m_atoms.wmProtocols,
        &m_atoms.wmDeleteWindow,
        &m_atoms.wmState,
        &m_atoms.wmClientMachine,
        &m_atoms.netWmPing,
        &m_atoms.netWmName,
        &m_atoms.netWmIconName,
        &m_atoms.netWmPid,
        &m_atoms.netWmIcon,
        &m_atoms.netWmState,
        &m_atoms.netWmStateHidden,
        &m_atoms.netWmStateMaxVert,
        &m_atoms.netWmStateMaxHorz,
        &m_atoms.netWmMoveResize,
        &m_atoms.netActiveWindow,
        &m_atoms.netWmWindowType,
        &m_atoms.netWmWindowTypeNormal,
        &m_atoms.netWmWindowTypeDialog,
        &m_atoms.netWmWindowTypePopupMenu,
        &m_atoms.netFrameExtents,
        &m_atoms.netRequestFrameExtents,
        &m_atoms.motifWmHints,
        &m_atoms.utf8String,
        &m_atoms.netSupported,
    };
    static_assert(sizeof out / sizeof out[0] == kCount);
    for (int i = 0; i < kCount; ++i) {
        *out[i] = atoms[i];
    }
    // XA_CARDINAL is a predefined atom and needs no round trip.
    m_atoms.cardinal = XA_CARDINAL;
}

// Resets to 96 first, so a reopen onto a display without the setting does not keep the old value.
void X11Connection::ReadDpi() {
    m_dpi = 96;
    const char* resources = XResourceManagerString(m_dpy);
    if (resources == nullptr) {
        return;
    }
    static std::once_flag initOnce;
    std::call_once(initOnce, [] { XrmInitialize(); });
    XrmDatabase db = XrmGetStringDatabase(resources);
    if (db == nullptr) {
        return;
    }
    char* type = nullptr;
    XrmValue value{};
    if (XrmGetResource(db, "Xft.dpi", "Xft.Dpi", &type, &value) && value.addr != nullptr) {
        m_dpi = ParseXftDpi(value.addr);
    }
    XrmDestroyDatabase(db);
}

// XIQueryVersion sends the version the client supports, and the server answers with the version it
// will use, so the check reads the answer. m_xiOpcode is the major opcode that XInput's generic
// events carry.
void X11Connection::QueryExtensions() {
    int event = 0;
    int error = 0;
    m_xi22 = false;
    if (XQueryExtension(m_dpy, "XInputExtension", &m_xiOpcode, &event, &error)) {
        int major = 2;
        int minor = 2;
        m_xi22 = XIQueryVersion(m_dpy, &major, &minor) == Success && (major > 2 || (major == 2 && minor >= 2));
    }
    if (!m_xi22) {
        std::fputs("mirel: XInput 2.2 is not available, so touch input is off\n", stderr);
    }
    int shmMajor = 0;
    int shmMinor = 0;
    Bool pixmaps = False;
    // Asked by name first: Xlib complains on stderr when a missing extension is used.
    int shmOpcode = 0;
    m_shm = XQueryExtension(m_dpy, "MIT-SHM", &shmOpcode, &event, &error) &&
            XShmQueryVersion(m_dpy, &shmMajor, &shmMinor, &pixmaps) == True;
}

// The sync first lets errors of earlier requests arrive and be logged before the trap starts, so
// they are not mistaken for the trapped request's.
void X11Connection::BeginTrap() {
    XSync(m_dpy, False);
    g_trapping = true;
    g_trappedError = 0;
}

// Syncing again makes the server answer the trapped request, so any error it caused is recorded
// before trapping stops.
int X11Connection::EndTrap() {
    XSync(m_dpy, False);
    g_trapping = false;
    return g_trappedError;
}

}  // namespace winapi::x11
