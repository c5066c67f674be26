#include "x11/x11_window.h"

#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <initializer_list>
#include <optional>
#include <string>
#include <vector>

namespace winapi::x11 {
namespace {

// _MOTIF_WM_HINTS, as Motif defined it and window managers still read it.
constexpr long kMwmHintsFunctions = 1L << 0;
constexpr long kMwmHintsDecorations = 1L << 1;
constexpr long kMwmFuncResize = 1L << 1;
constexpr long kMwmFuncMove = 1L << 2;
constexpr long kMwmFuncMinimize = 1L << 3;
constexpr long kMwmFuncMaximize = 1L << 4;
constexpr long kMwmFuncClose = 1L << 5;
constexpr long kMwmDecorBorder = 1L << 1;
constexpr long kMwmDecorResizeH = 1L << 2;
constexpr long kMwmDecorTitle = 1L << 3;
constexpr long kMwmDecorMenu = 1L << 4;
constexpr long kMwmDecorMinimize = 1L << 5;
constexpr long kMwmDecorMaximize = 1L << 6;

// _NET_WM_MOVERESIZE directions.
long MoveResizeDirection(DriverMoveResize kind) {
    switch (kind) {
    case DriverMoveResize::SizeTopLeft: return 0;
    case DriverMoveResize::SizeTop: return 1;
    case DriverMoveResize::SizeTopRight: return 2;
    case DriverMoveResize::SizeRight: return 3;
    case DriverMoveResize::SizeBottomRight: return 4;
    case DriverMoveResize::SizeBottom: return 5;
    case DriverMoveResize::SizeBottomLeft: return 6;
    case DriverMoveResize::SizeLeft: return 7;
    case DriverMoveResize::Move: return 8;
    case DriverMoveResize::Keyboard: return 10;
    }
    return 8;
}

unsigned ClampSize(int v) { return static_cast<unsigned>(std::clamp(v, 1, 32767)); }

}  // namespace

X11Window::X11Window(X11Connection& connection, const DriverWindowParams& params)
    : m_conn(connection), m_image(connection), m_params(params), m_popup(params.popup) {
    Display* dpy = m_conn.Dpy();
    XSetWindowAttributes attrs{};
    attrs.background_pixmap = None;  // user paints everything; no flash of a default colour
    attrs.border_pixel = 0;
    attrs.colormap = m_conn.TheColormap();
    attrs.bit_gravity = NorthWestGravity;
    attrs.override_redirect = params.popup ? True : False;
    attrs.event_mask = ExposureMask | StructureNotifyMask | PropertyChangeMask | KeyPressMask | KeyReleaseMask |
                       ButtonPressMask | ButtonReleaseMask | PointerMotionMask | EnterWindowMask | LeaveWindowMask |
                       FocusChangeMask;
    const unsigned long mask =
        CWBackPixmap | CWBorderPixel | CWColormap | CWBitGravity | CWOverrideRedirect | CWEventMask;
    m_window = XCreateWindow(dpy, m_conn.Root(), params.x, params.y, ClampSize(params.width), ClampSize(params.height),
                             0, m_conn.Depth(), InputOutput, m_conn.TheVisual(), mask, &attrs);
    if (m_window == 0) {
        return;
    }
    m_gc = XCreateGC(dpy, m_window, 0, nullptr);
    m_known = {params.x, params.y, static_cast<int>(ClampSize(params.width)),
               static_cast<int>(ClampSize(params.height))};
    const Atoms& a = m_conn.InternedAtoms();

    XClassHint classHint{};
    classHint.res_name = const_cast<char*>("mirel");
    classHint.res_class = const_cast<char*>("Mirel");
    XSetClassHint(dpy, m_window, &classHint);

    Atom protocols[] = {a.wmDeleteWindow, a.netWmPing};
    XSetWMProtocols(dpy, m_window, protocols, 2);

    // _NET_WM_PID is only meaningful next to WM_CLIENT_MACHINE.
    long pid = static_cast<long>(getpid());
    XChangeProperty(dpy, m_window, a.netWmPid, XA_CARDINAL, 32, PropModeReplace, reinterpret_cast<unsigned char*>(&pid),
                    1);
    char host[HOST_NAME_MAX + 1] = {};
    if (gethostname(host, sizeof host - 1) == 0) {
        XChangeProperty(dpy, m_window, a.wmClientMachine, XA_STRING, 8, PropModeReplace,
                        reinterpret_cast<unsigned char*>(host), static_cast<int>(std::strlen(host)));
    }

    XWMHints wmHints{};
    wmHints.flags = InputHint | StateHint;
    wmHints.input = params.popup ? False : True;
    wmHints.initial_state = NormalState;
    XSetWMHints(dpy, m_window, &wmHints);

    if (params.owner != 0) {
        XSetTransientForHint(dpy, m_window, static_cast<Window>(params.owner));
    }
    SetSizeHints(params.x, params.y, params.width, params.height);
    SetMotifHints();
    SetWindowType();
    SetTitle(params.title.c_str());
    // Every window of the program takes touches as touch events, whether or not the
    // program registered it for touch: user decides what a contact means for the
    // window under it, as Windows does, instead of X's pointer emulation.
    SelectTouch(true);
    // The frame's size is asked for now, with the window's kind and decorations set: a
    // dialog is centred on its owner before it is shown, by its outer size.
    if (!m_popup && WindowManagerRunning()) {
        RequestFrameExtents();
        XFlush(dpy);
        m_extentsAwaited = true;
    }
}

X11Window::~X11Window() {
    if (m_window == 0) {
        return;
    }
    if (m_conn.PointerGrab() == m_window) {
        m_conn.SetPointerGrab(0);
    }
    if (m_gc != nullptr) {
        XFreeGC(m_conn.Dpy(), m_gc);
    }
    XDestroyWindow(m_conn.Dpy(), m_window);
    XFlush(m_conn.Dpy());
}

void X11Window::SetSizeHints(int x, int y, int width, int height) {
    XSizeHints* hints = XAllocSizeHints();
    if (hints == nullptr) {
        return;
    }
    // The program places its windows itself; USPosition keeps window managers from
    // "smart" placement. NorthWestGravity makes the position that of the frame's
    // outer top-left, as a window's position is on Windows: a dialog placed at (0, 0)
    // has its title bar on the screen, not above it.
    hints->flags = USPosition | PPosition | PSize | PWinGravity;
    hints->x = x;
    hints->y = y;
    hints->width = static_cast<int>(ClampSize(width));
    hints->height = static_cast<int>(ClampSize(height));
    hints->win_gravity = NorthWestGravity;
    if (!m_params.resizable) {
        hints->flags |= PMinSize | PMaxSize;
        hints->min_width = hints->max_width = hints->width;
        hints->min_height = hints->max_height = hints->height;
    }
    XSetWMNormalHints(m_conn.Dpy(), m_window, hints);
    XFree(hints);
}

void X11Window::SetMotifHints() {
    if (m_popup) {
        return;
    }
    long functions = kMwmFuncMove | kMwmFuncClose;
    long decorations = 0;
    if (m_params.hasCaption) {
        decorations = kMwmDecorBorder | kMwmDecorTitle | kMwmDecorMenu;
    }
    if (m_params.resizable) {
        functions |= kMwmFuncResize;
        decorations |= m_params.hasCaption ? kMwmDecorResizeH : 0;
    }
    if (m_params.hasMaximize) {
        functions |= kMwmFuncMaximize;
        decorations |= m_params.hasCaption ? kMwmDecorMaximize : 0;
    }
    if (m_params.hasMinimize) {
        functions |= kMwmFuncMinimize;
        decorations |= m_params.hasCaption ? kMwmDecorMinimize : 0;
    }
    long hints[5] = {kMwmHintsFunctions | kMwmHintsDecorations, functions, decorations, 0, 0};
    const Atom atom = m_conn.InternedAtoms().motifWmHints;
    XChangeProperty(m_conn.Dpy(), m_window, atom, atom, 32, PropModeReplace, reinterpret_cast<unsigned char*>(hints),
                    5);
}

void X11Window::SetWindowType() {
    const Atoms& a = m_conn.InternedAtoms();
    Atom type = m_popup ? a.netWmWindowTypePopupMenu
                        : (m_params.owner != 0 ? a.netWmWindowTypeDialog : a.netWmWindowTypeNormal);
    XChangeProperty(m_conn.Dpy(), m_window, a.netWmWindowType, XA_ATOM, 32, PropModeReplace,
                    reinterpret_cast<unsigned char*>(&type), 1);
}

void X11Window::SetTitle(const char* utf8) {
    Display* dpy = m_conn.Dpy();
    const Atoms& a = m_conn.InternedAtoms();
    const std::string title = utf8 != nullptr ? utf8 : "";
    const auto* bytes = reinterpret_cast<const unsigned char*>(title.data());
    const int length = static_cast<int>(title.size());
    XChangeProperty(dpy, m_window, a.netWmName, a.utf8String, 8, PropModeReplace, bytes, length);
    XChangeProperty(dpy, m_window, a.netWmIconName, a.utf8String, 8, PropModeReplace, bytes, length);
    // WM_NAME for window managers without EWMH: STRING when the title is Latin-1,
    // else COMPOUND_TEXT, as ICCCM asks; raw UTF-8 when the locale cannot convert.
    char* list[] = {const_cast<char*>(title.c_str())};
    XTextProperty text{};
    if (Xutf8TextListToTextProperty(dpy, list, 1, XStdICCTextStyle, &text) >= Success) {
        XSetWMName(dpy, m_window, &text);
        XSetWMIconName(dpy, m_window, &text);
        XFree(text.value);
    } else {
        XChangeProperty(dpy, m_window, XA_WM_NAME, a.utf8String, 8, PropModeReplace, bytes, length);
    }
}

void X11Window::SetIcon(const DriverIconImage* images, std::size_t count) {
    Display* dpy = m_conn.Dpy();
    const Atom atom = m_conn.InternedAtoms().netWmIcon;
    // Format-32 properties travel as longs on the client side, whatever their width.
    std::vector<long> data;
    for (std::size_t i = 0; i < count; ++i) {
        const auto& image = images[i];
        const std::size_t pixels =
            static_cast<std::size_t>(std::max(image.width, 0)) * static_cast<std::size_t>(std::max(image.height, 0));
        if (pixels == 0 || image.argb.size() < pixels || image.width > 1024 || image.height > 1024) {
            continue;
        }
        data.push_back(image.width);
        data.push_back(image.height);
        for (std::size_t p = 0; p < pixels; ++p) {
            data.push_back(static_cast<long>(image.argb[p]));
        }
    }
    if (data.empty()) {
        XDeleteProperty(dpy, m_window, atom);
        return;
    }
    XChangeProperty(dpy, m_window, atom, XA_CARDINAL, 32, PropModeReplace,
                    reinterpret_cast<unsigned char*>(data.data()), static_cast<int>(data.size()));
}

void X11Window::SendToWindowManager(Atom type, std::initializer_list<long> data) {
    // EWMH requests are client messages about the window, sent to the root where the
    // window manager listens.
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = m_window;
    event.xclient.message_type = type;
    event.xclient.format = 32;
    int i = 0;
    for (long v : data) {
        if (i < 5) {
            event.xclient.data.l[i++] = v;
        }
    }
    XSendEvent(m_conn.Dpy(), m_conn.Root(), False, SubstructureRedirectMask | SubstructureNotifyMask, &event);
}

void X11Window::RequestFrameExtents() {
    // The window manager answers by setting _NET_FRAME_EXTENTS before the window is
    // mapped, so its outer rectangle is known from the start.
    SendToWindowManager(m_conn.InternedAtoms().netRequestFrameExtents, {});
}

const RECT& X11Window::FrameExtents() {
    if (!m_extentsAwaited) {
        return m_extents;
    }
    m_extentsAwaited = false;
    if (m_mapped) {
        return m_extents;
    }
    // A window manager that lists the request answers within milliseconds, even on a
    // loaded machine; one that breaks the promise costs this window a second, once. One
    // that does not list it is not waited for: it would not answer.
    if (!WindowManagerAnswersFrameRequests()) {
        (void)UpdateFrameExtents();
        return m_extents;
    }
    // One read a round: the answer can land between two reads, and a round that saw
    // the property absent and then present would end the wait with no sides (seen on
    // a loaded machine, the About box half a frame off).
    for (int i = 0; i < 500; ++i) {
        XSync(m_conn.Dpy(), False);
        if (ReadFrameExtents()) {
            break;
        }
        usleep(2000);
    }
    return m_extents;
}

bool X11Window::WindowManagerAnswersFrameRequests() const {
    // The manager lists what it supports in _NET_SUPPORTED on the root window.
    constexpr long kMaxAtoms = 4096;
    const auto supported =
        m_conn.ReadProperty32(m_conn.Root(), m_conn.InternedAtoms().netSupported, XA_ATOM, kMaxAtoms);
    const long wanted = static_cast<long>(m_conn.InternedAtoms().netRequestFrameExtents);
    return supported && std::find(supported->begin(), supported->end(), wanted) != supported->end();
}

bool X11Window::ReadFrameExtents() {
    m_extents = RECT{};
    if (m_popup) {
        return false;
    }
    const auto v = m_conn.ReadProperty32(m_window, m_conn.InternedAtoms().netFrameExtents, XA_CARDINAL, 4);
    // Anyone may write the property: a malformed one means no frame, and the sides are
    // kept to a sane thickness, and to the frame the server has around the window.
    if (v && v->size() == 4) {
        RECT most{4096, 4096, 4096, 4096};
        if (const auto frame = FrameAroundWindow()) {
            most = *frame;
        }
        m_extents.left = static_cast<LONG>(std::clamp((*v)[0], 0L, static_cast<long>(most.left)));
        m_extents.right = static_cast<LONG>(std::clamp((*v)[1], 0L, static_cast<long>(most.right)));
        m_extents.top = static_cast<LONG>(std::clamp((*v)[2], 0L, static_cast<long>(most.top)));
        m_extents.bottom = static_cast<LONG>(std::clamp((*v)[3], 0L, static_cast<long>(most.bottom)));
    }
    return v.has_value();
}

std::optional<RECT> X11Window::FrameAroundWindow() const {
    Display* dpy = m_conn.Dpy();
    const Window root = m_conn.Root();
    // The window manager's outermost window around ours: the one below the root that
    // holds it, however deep it sits inside (some managers wrap the client twice).
    Window top = m_window;
    for (int depth = 0; depth < 16; ++depth) {
        Window treeRoot = 0;
        Window parent = 0;
        Window* children = nullptr;
        unsigned count = 0;
        if (!XQueryTree(dpy, top, &treeRoot, &parent, &children, &count)) {
            return std::nullopt;
        }
        if (children != nullptr) {
            XFree(children);
        }
        if (parent == root || parent == 0) {
            break;
        }
        top = parent;
    }
    if (top == m_window) {
        // Not inside a frame. Before the window is first shown, the window manager has
        // not taken it yet and its answer to our request is all there is to go by; a
        // window shown straight on the root has no frame at all.
        XWindowAttributes attributes{};
        if (XGetWindowAttributes(dpy, m_window, &attributes) != 0 && attributes.map_state == IsViewable) {
            return RECT{};
        }
        return std::nullopt;
    }
    Window ignored = 0;
    int frameX = 0, frameY = 0;
    unsigned frameWidth = 0, frameHeight = 0, frameBorder = 0, depth = 0;
    int clientX = 0, clientY = 0;
    unsigned clientWidth = 0, clientHeight = 0, clientBorder = 0;
    if (!XGetGeometry(dpy, top, &ignored, &frameX, &frameY, &frameWidth, &frameHeight, &frameBorder, &depth) ||
        !XGetGeometry(dpy, m_window, &ignored, &clientX, &clientY, &clientWidth, &clientHeight, &clientBorder,
                      &depth) ||
        !XTranslateCoordinates(dpy, m_window, root, 0, 0, &clientX, &clientY, &ignored)) {
        return std::nullopt;
    }
    const long frameRight = static_cast<long>(frameX) + frameWidth + 2L * frameBorder;
    const long frameBottom = static_cast<long>(frameY) + frameHeight + 2L * frameBorder;
    return RECT{static_cast<LONG>(std::max(0L, static_cast<long>(clientX) - frameX)),
                static_cast<LONG>(std::max(0L, static_cast<long>(clientY) - frameY)),
                static_cast<LONG>(std::max(0L, frameRight - clientX - static_cast<long>(clientWidth))),
                static_cast<LONG>(std::max(0L, frameBottom - clientY - static_cast<long>(clientHeight)))};
}

bool X11Window::UpdateFrameExtents() {
    const RECT before = m_extents;
    (void)ReadFrameExtents();
    return before.left != m_extents.left || before.top != m_extents.top || before.right != m_extents.right ||
           before.bottom != m_extents.bottom;
}

void X11Window::OnMapped() {
    // The frame may have been set before the window could hear of it changing.
    UpdateFrameExtents();
    m_mapped = true;
}

bool X11Window::OnConfigured(const Geometry& geometry) noexcept {
    if (geometry == m_known) {
        return false;
    }
    m_known = geometry;
    return true;
}

bool X11Window::OnMapState(DriverMapState state) noexcept {
    if (state == m_state) {
        return false;
    }
    m_state = state;
    return true;
}

void X11Window::Show(bool visible) {
    Display* dpy = m_conn.Dpy();
    if (visible) {
        if (!m_popup && !m_mapped && WindowManagerRunning()) {
            RequestFrameExtents();
        }
        if (m_wantMaximized && !m_popup) {
            // Before mapping, the state is a property the window manager reads.
            const Atoms& a = m_conn.InternedAtoms();
            Atom states[] = {a.netWmStateMaxVert, a.netWmStateMaxHorz};
            XChangeProperty(dpy, m_window, a.netWmState, XA_ATOM, 32, PropModeReplace,
                            reinterpret_cast<unsigned char*>(states), 2);
        }
        XMapRaised(dpy, m_window);
    } else if (m_popup) {
        XUnmapWindow(dpy, m_window);
    } else {
        XWithdrawWindow(dpy, m_window, m_conn.ScreenNumber());
    }
    m_shown = visible;
    XFlush(dpy);
}

void X11Window::Iconify() {
    XIconifyWindow(m_conn.Dpy(), m_window, m_conn.ScreenNumber());
    XFlush(m_conn.Dpy());
}

void X11Window::SendNetWmState(bool add, Atom first, Atom second) {
    // _NET_WM_STATE_ADD / _REMOVE, the two states, and 1: from an application.
    SendToWindowManager(m_conn.InternedAtoms().netWmState,
                        {add ? 1L : 0L, static_cast<long>(first), static_cast<long>(second), 1L});
    XFlush(m_conn.Dpy());
}

void X11Window::Maximize() {
    m_wantMaximized = true;
    // Asked to map but not yet seen mapped counts as mapped: the window manager is
    // taking the window over and reads the request after the map.
    if (m_mapped || m_shown) {
        SendNetWmState(true, m_conn.InternedAtoms().netWmStateMaxVert, m_conn.InternedAtoms().netWmStateMaxHorz);
    }
}

void X11Window::Restore() {
    m_wantMaximized = false;
    if (m_state == DriverMapState::Iconic) {
        XMapRaised(m_conn.Dpy(), m_window);
        XFlush(m_conn.Dpy());
    } else if (m_mapped || m_shown) {
        // A window manager puts a maximised window back where it was by itself. The
        // move user asks for next would be reckoned with the maximised frame's extents,
        // which differ from the restored ones, and push the window off by the
        // difference, so it is left out.
        m_wmRestoresPlace = m_state == DriverMapState::Maximized && WindowManagerRunning();
        SendNetWmState(false, m_conn.InternedAtoms().netWmStateMaxVert, m_conn.InternedAtoms().netWmStateMaxHorz);
    }
}

void X11Window::Activate() {
    SendToWindowManager(m_conn.InternedAtoms().netActiveWindow, {1L /* from an application */, CurrentTime});
    XRaiseWindow(m_conn.Dpy(), m_window);
    // With no window manager nobody answers that request and the X focus stays where it
    // was: on the root once the window that had it is gone, where keys reach the program
    // only while the pointer happens to be over one of its windows. Then the program
    // gives itself the focus, as a window manager would; with one running, it is left to
    // it. A window that is not viewable yet refuses (BadMatch), which is no fault.
    if (!m_popup && !WindowManagerRunning()) {
        (void)m_conn.Trap([&] { XSetInputFocus(m_conn.Dpy(), m_window, RevertToParent, CurrentTime); });
    }
    XFlush(m_conn.Dpy());
}

bool X11Window::WindowManagerRunning() const {
    // A window manager owns the WM_Sn selection of the screen it manages.
    const std::string name = "WM_S" + std::to_string(m_conn.ScreenNumber());
    const Atom selection = XInternAtom(m_conn.Dpy(), name.c_str(), False);
    return XGetSelectionOwner(m_conn.Dpy(), selection) != None;
}

void X11Window::MoveResize(int x, int y, int width, int height) {
    if (m_wmRestoresPlace) {
        m_wmRestoresPlace = false;
        return;
    }
    if (!m_params.resizable) {
        SetSizeHints(x, y, width, height);
    }
    // The request names the frame's position (NorthWestGravity), user the client's.
    XMoveResizeWindow(m_conn.Dpy(), m_window, x - m_extents.left, y - m_extents.top, ClampSize(width),
                      ClampSize(height));
    XFlush(m_conn.Dpy());
}

void X11Window::BeginMoveResize(DriverMoveResize kind, POINT root, int button) {
    Display* dpy = m_conn.Dpy();
    // The press that started this holds an implicit grab the window manager needs.
    XUngrabPointer(dpy, CurrentTime);
    SendToWindowManager(m_conn.InternedAtoms().netWmMoveResize,
                        {root.x, root.y, MoveResizeDirection(kind), button, 1L /* from an application */});
    XFlush(dpy);
}

void X11Window::SetCursor(Cursor cursor) {
    XDefineCursor(m_conn.Dpy(), m_window, cursor);
    XFlush(m_conn.Dpy());
}

void X11Window::SetGrab(bool grab) {
    Display* dpy = m_conn.Dpy();
    if (grab) {
        XGrabPointer(dpy, m_window, False, ButtonPressMask | ButtonReleaseMask | PointerMotionMask, GrabModeAsync,
                     GrabModeAsync, None, None, CurrentTime);
        XGrabKeyboard(dpy, m_window, False, GrabModeAsync, GrabModeAsync, CurrentTime);
        m_conn.SetPointerGrab(m_window);
    } else {
        XUngrabPointer(dpy, CurrentTime);
        XUngrabKeyboard(dpy, CurrentTime);
        if (m_conn.PointerGrab() == m_window) {
            m_conn.SetPointerGrab(0);
        }
    }
    XFlush(dpy);
}

void X11Window::Present(const std::uint32_t* pixels, int strideBytes, int width, int height, const RECT* rects,
                        std::size_t count) {
    m_image.Present(m_window, m_gc, pixels, strideBytes, width, height, rects, count);
}

void X11Window::SelectTouch(bool enable) {
    if (!m_conn.HasTouch() || enable == m_touch) {
        return;
    }
    unsigned char bits[XIMaskLen(XI_LASTEVENT)] = {};
    if (enable) {
        XISetMask(bits, XI_TouchBegin);
        XISetMask(bits, XI_TouchUpdate);
        XISetMask(bits, XI_TouchEnd);
        // With ownership events selected, X sends a touch's events as they happen even
        // while another client ahead of us (a window manager's button grab for
        // click-to-focus) still holds the touch. Without them it keeps the events
        // back and replays them once that client lets go, late and apart from the
        // other contacts of the same report.
        XISetMask(bits, XI_TouchOwnership);
        // The pointer events as XI events carry XIPointerEmulated, which tells the
        // clicks a touch makes from those of a mouse.
        XISetMask(bits, XI_ButtonPress);
        XISetMask(bits, XI_ButtonRelease);
        XISetMask(bits, XI_Motion);
    }
    XIEventMask mask{};
    mask.deviceid = XIAllMasterDevices;
    mask.mask_len = enable ? static_cast<int>(sizeof bits) : 0;
    mask.mask = bits;
    XISelectEvents(m_conn.Dpy(), m_window, &mask, 1);
    XFlush(m_conn.Dpy());
    m_touch = enable;
}

}  // namespace winapi::x11
