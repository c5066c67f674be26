// The X11 driver's windows on a real X server (Xvfb), without the user library: the
// properties a window manager reads, pixels presented and read back, and input injected
// with XTest coming out as driver events.
#include <gtest/gtest.h>

#include "synthetic_configure.h"
#include "x11_fixture.h"

#include <X11/extensions/XTest.h>
#include <unistd.h>

namespace {

using namespace x11_test;

// The expected position (40, 30), the WM_CLASS pair and the plain title "Mirel" come from
// MainDialog()'s defaults, since only the title is overridden here.
TEST_F(X11WindowTest, MainDialogCarriesTitleClassPidAndHints) {
    auto params = MainDialog();
    // The title mixes ASCII and CJK characters, so _NET_WM_NAME must carry UTF-8 bytes; the check
    // below compares bytewise against the same UTF-8 literal and also requires the UTF8_STRING
    // type.
    params.title = "Mirel 清屏";
    auto& w = Create(params);
    Display* dpy = m_conn.Dpy();

    Atom type = 0;
    const auto name = Property(w.Xid(), "_NET_WM_NAME", &type);
    EXPECT_EQ(std::string(name.begin(), name.end()), "Mirel 清屏");
    EXPECT_EQ(type, XInternAtom(dpy, "UTF8_STRING", False));

    const auto cls = Property(w.Xid(), "WM_CLASS");
    // WM_CLASS holds two NUL-terminated strings, instance then class; the explicit length 12 keeps
    // the embedded NULs in the std::string, which the plain literal constructor would cut off at
    // the first NUL.
    EXPECT_EQ(std::string(cls.begin(), cls.end()), std::string("mirel\0Mirel\0", 12));

    const auto pid = Longs(w.Xid(), "_NET_WM_PID");
    ASSERT_EQ(pid.size(), 1u);
    // The driver runs inside the test process, so its _NET_WM_PID must be exactly one item equal
    // to getpid().
    EXPECT_EQ(pid[0], static_cast<long>(getpid()));
    // The host name differs between machines, so only its presence is checked.
    EXPECT_FALSE(Property(w.Xid(), "WM_CLIENT_MACHINE").empty());

    Atom* protocols = nullptr;
    int n = 0;
    // XGetWMProtocols returns an array Xlib allocated; it is copied into a vector and freed before
    // searching for WM_DELETE_WINDOW.
    ASSERT_TRUE(XGetWMProtocols(dpy, w.Xid(), &protocols, &n));
    std::vector<Atom> list(protocols, protocols + n);
    XFree(protocols);
    EXPECT_NE(std::find(list.begin(), list.end(), XInternAtom(dpy, "WM_DELETE_WINDOW", False)), list.end());

    // Zero-initialised so that flag bits the property does not supply read as unset.
    XSizeHints hints{};
    long supplied = 0;
    ASSERT_TRUE(XGetWMNormalHints(dpy, w.Xid(), &hints, &supplied));
    EXPECT_TRUE(hints.flags & USPosition);
    EXPECT_TRUE(hints.flags & PPosition);
    EXPECT_TRUE(hints.flags & PWinGravity);
    EXPECT_EQ(hints.win_gravity, NorthWestGravity) << "the position is the frame's, as on Windows";
    EXPECT_EQ(hints.x, 40);
    EXPECT_EQ(hints.y, 30);
    EXPECT_FALSE(hints.flags & PMaxSize) << "the main dialog is resizable";

    // Resizable with a maximise box and no minimise box.
    const auto motif = Longs(w.Xid(), "_MOTIF_WM_HINTS");
    // The Motif hints are five longs: flags, functions, decorations, input mode and status.
    ASSERT_EQ(motif.size(), 5u);
    EXPECT_EQ(motif[0], 3);                    // functions and decorations
    EXPECT_EQ(motif[1], 2 | 4 | 16 | 32);      // resize, move, maximise, close
    EXPECT_EQ(motif[2], 2 | 4 | 8 | 16 | 64);  // border, resize handles, title, menu, maximise

    const auto windowType = Longs(w.Xid(), "_NET_WM_WINDOW_TYPE");
    ASSERT_EQ(windowType.size(), 1u);
    EXPECT_EQ(static_cast<Atom>(windowType[0]), XInternAtom(dpy, "_NET_WM_WINDOW_TYPE_NORMAL", False));
}

// Besides the UTF-8 _NET_WM_NAME, a pure ASCII title is also written to WM_NAME; XFetchName
// allocates the string, so it is freed with XFree.
TEST_F(X11WindowTest, AsciiTitleAlsoGoesToWmName) {
    auto& w = Create(MainDialog());
    char* name = nullptr;
    ASSERT_TRUE(XFetchName(m_conn.Dpy(), w.Xid(), &name));
    EXPECT_STREQ(name, "Mirel");
    XFree(name);
}

// Parameters built from defaults, with only size, title and owner set, must give equal minimum and
// maximum size hints of 200 by 100, so the window manager offers no resizing.
TEST_F(X11WindowTest, FixedOwnedAndPopupWindows) {
    auto& owner = Create(MainDialog());
    DriverWindowParams fixed;
    fixed.width = 200;
    fixed.height = 100;
    fixed.title = "About";
    fixed.owner = owner.Xid();
    auto& about = Create(fixed);
    XSizeHints hints{};
    long supplied = 0;
    ASSERT_TRUE(XGetWMNormalHints(m_conn.Dpy(), about.Xid(), &hints, &supplied));
    ASSERT_TRUE((hints.flags & PMinSize) && (hints.flags & PMaxSize));
    EXPECT_EQ(hints.min_width, 200);
    EXPECT_EQ(hints.max_width, 200);
    EXPECT_EQ(hints.max_height, 100);
    Window transientFor = 0;
    // The owner becomes WM_TRANSIENT_FOR, which lets the window manager keep the about box with
    // its main dialog.
    ASSERT_TRUE(XGetTransientForHint(m_conn.Dpy(), about.Xid(), &transientFor));
    EXPECT_EQ(transientFor, owner.Xid());
    const auto motif = Longs(about.Xid(), "_MOTIF_WM_HINTS");
    ASSERT_EQ(motif.size(), 5u);
    EXPECT_EQ(motif[1], 4 | 32);  // move and close only

    // A popup is created override-redirect, so no window manager places it and the server reports
    // exactly the requested position (5, 6).
    DriverWindowParams menu;
    menu.popup = true;
    menu.x = 5;
    menu.y = 6;
    auto& popup = Create(menu);
    XWindowAttributes attrs{};
    ASSERT_TRUE(XGetWindowAttributes(m_conn.Dpy(), popup.Xid(), &attrs));
    EXPECT_TRUE(attrs.override_redirect);
    EXPECT_EQ(attrs.x, 5);
    EXPECT_EQ(attrs.y, 6);
}

TEST_F(X11WindowTest, IconImagesBecomeNetWmIcon) {
    auto& w = Create(MainDialog());
    // Each image is width, height, then width times height pixels; _NET_WM_ICON concatenates them
    // in that form, giving 2, 1 and two pixels, then 1, 2 and two pixels.
    DriverIconImage small{2, 1, {0xFF112233u, 0x80FFFFFFu}};
    DriverIconImage big{1, 2, {0xFF000000u, 0x00000000u}};
    DriverIconImage broken{4, 4, {1, 2, 3}};  // fewer pixels than its size: left out
    // The malformed image sits between the good ones to show that skipping it keeps the image
    // after it.
    const DriverIconImage images[] = {small, broken, big};
    w.SetIcon(images, 3);
    // The sync makes sure the property written by SetIcon is on the server before it is read back.
    XSync(m_conn.Dpy(), False);
    // Xlib hands format-32 items back as sign-extended longs.
    auto icon = Longs(w.Xid(), "_NET_WM_ICON");
    for (auto& v : icon) {
        // Masking to 32 bits undoes the sign extension, so that for example 0xFF112233 compares as
        // written instead of as a negative long.
        v &= 0xFFFFFFFFL;
    }
    const std::vector<long> expected = {2, 1, 0xFF112233L, 0x80FFFFFFL, 1, 2, 0xFF000000L, 0};
    EXPECT_EQ(icon, expected);
    // An empty icon list removes the property altogether rather than writing an empty one.
    w.SetIcon(nullptr, 0);
    XSync(m_conn.Dpy(), False);
    EXPECT_TRUE(Longs(w.Xid(), "_NET_WM_ICON").empty());
}

// The parameter selects shared memory (true) or plain XPutImage (false) for Present.
class X11PresentTest : public X11WindowTest, public ::testing::WithParamInterface<bool> {};

TEST_P(X11PresentTest, PresentedPixelsReadBack) {
    // Shared memory is disabled before the window exists and anything is presented.
    if (!GetParam()) {
        m_conn.DisableShm();
    }
    auto params = MainDialog();
    params.x = 0;
    params.y = 0;
    params.width = 64;
    params.height = 48;
    auto& w = Create(params);
    MapAndWait(w);
    // A surface of 0x00RRGGBB with a row stride wider than the window.
    const int stride = 80;
    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(stride) * 48, 0x00FFFFFFu);
    for (int y = 0; y < 48; ++y) {
        for (int x = 0; x < 64; ++x) {
            // Every pixel encodes its own position: red is x*4 and green is y*5, with blue fixed
            // at 0x7F. At (63, 47) this gives red 252 and green 235, so every value fits in a byte
            // and no two pixels of the window match.
            pixels[static_cast<std::size_t>(y) * stride + x] =
                (static_cast<std::uint32_t>(x * 4) << 16) | (static_cast<std::uint32_t>(y * 5) << 8) | 0x7Fu;
        }
    }
    // RECT is left, top, right, bottom.
    const RECT all{-10, -10, 1000, 1000};  // clipped to the surface
    w.Present(pixels.data(), stride * 4, 64, 48, &all, 1);
    // Then only a small rectangle changes.
    for (int y = 10; y < 20; ++y) {
        for (int x = 30; x < 40; ++x) {
            pixels[static_cast<std::size_t>(y) * stride + x] = 0x00FF0000u;
        }
    }
    // Right and bottom are exclusive: (39, 19) must turn red while (40, 19) keeps its gradient
    // value.
    const RECT part{30, 10, 40, 20};
    w.Present(pixels.data(), stride * 4, 64, 48, &part, 1);
    XSync(m_conn.Dpy(), False);
    // The window's pixels are read back from the server; masking to 24 bits drops whatever the top
    // byte holds.
    XImage* image = XGetImage(m_conn.Dpy(), w.Xid(), 0, 0, 64, 48, AllPlanes, ZPixmap);
    ASSERT_NE(image, nullptr);
    auto at = [&](int x, int y) { return static_cast<std::uint32_t>(XGetPixel(image, x, y)) & 0xFFFFFFu; };
    // At (0, 0) both red and green are zero, which leaves only the 0x7F blue.
    EXPECT_EQ(at(0, 0), 0x00007Fu);
    EXPECT_EQ(at(63, 47), (63u * 4 << 16) | (47u * 5 << 8) | 0x7Fu);
    // The pixels just left of and just right of the square keep the first Present's gradient,
    // showing that the second Present drew only its rectangle.
    EXPECT_EQ(at(29, 15), (29u * 4 << 16) | (15u * 5 << 8) | 0x7Fu);
    EXPECT_EQ(at(30, 10), 0xFF0000u);
    EXPECT_EQ(at(39, 19), 0xFF0000u);
    EXPECT_EQ(at(40, 19), (40u * 4 << 16) | (19u * 5 << 8) | 0x7Fu);
    XDestroyImage(image);
}

// The name generator gives readable instance names instead of indices.
INSTANTIATE_TEST_SUITE_P(ShmAndPlain, X11PresentTest, ::testing::Values(true, false),
                         [](const auto& param) { return param.param ? "Shm" : "PlainPutImage"; });

TEST_F(X11WindowTest, KeysAndButtonsFromXTestBecomeDriverEvents) {
    int event = 0, error = 0, major = 0, minor = 0;
    if (!XTestQueryExtension(m_conn.Dpy(), &event, &error, &major, &minor)) {
        GTEST_SKIP() << "the X server has no XTest";
    }
    auto params = MainDialog();
    params.x = 100;
    params.y = 50;
    auto& w = Create(params);
    MapAndWait(w);
    Display* dpy = m_conn.Dpy();
    // Faked key events go to the focus window, so the focus is put on the test window first.
    XSetInputFocus(dpy, w.Xid(), RevertToParent, CurrentTime);
    XSync(dpy, False);

    // Press and release are faked together and synced so the server has handled both before any
    // driver event is awaited.
    auto key = [&](KeySym sym) {
        const KeyCode code = XKeysymToKeycode(dpy, sym);
        XTestFakeKeyEvent(dpy, code, True, CurrentTime);
        XTestFakeKeyEvent(dpy, code, False, CurrentTime);
        XSync(dpy, False);
    };
    key(XK_a);
    DriverEvent e;
    ASSERT_TRUE(WaitFor([](const DriverEvent& d) { return d.Is<KeyDownEvent>(); }, &e));
    EXPECT_EQ(e.As<KeyDownEvent>()->key.vk, static_cast<UINT>('A'));
    // vk is the upper-case virtual key 'A', while text carries the character actually typed,
    // lower-case "a".
    EXPECT_EQ(e.As<KeyDownEvent>()->text, u"a");
    EXPECT_FALSE(e.As<KeyDownEvent>()->repeat);
    EXPECT_EQ(e.As<KeyDownEvent>()->key.scanCode, 0x1Eu);  // the PC scan code of A
    ASSERT_TRUE(WaitFor([](const DriverEvent& d) { return d.Is<KeyUpEvent>(); }, &e));
    EXPECT_EQ(e.As<KeyUpEvent>()->key.vk, static_cast<UINT>('A'));

    key(XK_Escape);
    ASSERT_TRUE(WaitFor([](const DriverEvent& d) { return d.Is<KeyDownEvent>(); }, &e));
    EXPECT_EQ(e.As<KeyDownEvent>()->key.vk, static_cast<UINT>(VK_ESCAPE));
    EXPECT_EQ(e.As<KeyDownEvent>()->text, u"\x1b");

    // The pointer goes to root (110, 70), which is the window's requested origin (100, 50) plus
    // (10, 20); the press must report both the window-relative and the root coordinates.
    XTestFakeMotionEvent(dpy, m_conn.ScreenNumber(), 100 + 10, 50 + 20, CurrentTime);
    XTestFakeButtonEvent(dpy, 1, True, CurrentTime);
    XTestFakeButtonEvent(dpy, 1, False, CurrentTime);
    // X delivers wheel-up as button 4, which must come out as a WheelEvent of +WHEEL_DELTA rather
    // than as a ButtonEvent.
    XTestFakeButtonEvent(dpy, 4, True, CurrentTime);
    XTestFakeButtonEvent(dpy, 4, False, CurrentTime);
    XSync(dpy, False);
    ASSERT_TRUE(WaitFor([](const DriverEvent& d) { return IsButton(d, true); }, &e));
    const ButtonEvent press = *e.As<ButtonEvent>();
    EXPECT_EQ(press.button, 1);
    EXPECT_EQ(press.at.pos.x, 10);
    EXPECT_EQ(press.at.pos.y, 20);
    EXPECT_EQ(press.at.root.x, 110);
    EXPECT_EQ(press.at.root.y, 70);
    ASSERT_TRUE(WaitFor([](const DriverEvent& d) { return IsButton(d, false); }, &e));
    EXPECT_TRUE(e.As<ButtonEvent>()->at.modifiers & kModLeftButton) << "the state before the release";
    ASSERT_TRUE(WaitFor([](const DriverEvent& d) { return d.Is<WheelEvent>(); }, &e));
    EXPECT_EQ(e.As<WheelEvent>()->delta, WHEEL_DELTA);
}

// The user library takes FocusIn/FocusOut as the window manager moving the activation. The
// keyboard grab a popup menu holds, and its release, move the X focus too (modes NotifyGrab
// and NotifyUngrab) without being such a change, and must not reach the user library; nor
// must the popup's unmapping. A real change afterwards still comes through.
TEST_F(X11WindowTest, FocusEventsOfAGrabAreNotFocusChanges) {
    // The popup is created here but shown only later, just before its grab.
    auto& main = Create(MainDialog());
    MapAndWait(main);
    DriverWindowParams popupParams;
    popupParams.x = 80;
    popupParams.y = 60;
    popupParams.width = 100;
    popupParams.height = 80;
    popupParams.popup = true;
    auto& popup = Create(popupParams);
    // The window the real change goes to, mapped before anything is read below.
    auto otherParams = MainDialog();
    otherParams.x = 420;
    auto& other = Create(otherParams);
    MapAndWait(other);
    Display* dpy = m_conn.Dpy();
    // The wait consumes main's FocusIn, so it is not collected with the focus events read later.
    XSetInputFocus(dpy, main.Xid(), RevertToParent, CurrentTime);
    XSync(dpy, False);
    ASSERT_TRUE(WaitFor([&](const DriverEvent& e) { return e.Is<FocusInEvent>() && e.window == main.Xid(); }));

    popup.Show(true);
    XSync(dpy, False);
    // The sync after Show lets the popup's map reach the server before the grab is taken; taking
    // and releasing the grab produce the NotifyGrab and NotifyUngrab focus events that must be
    // filtered out.
    popup.SetGrab(true);
    XSync(dpy, False);
    popup.SetGrab(false);
    popup.Show(false);
    XSync(dpy, False);
    // The real change: main loses the focus and other gets it.
    XSetInputFocus(dpy, other.Xid(), RevertToParent, CurrentTime);
    XSync(dpy, False);

    // Each focus event as "in" or "out", and its window.
    std::vector<std::pair<std::string, Window>> focus;
    // Every focus event read until other's FocusIn is collected; exactly main's FocusOut followed
    // by other's FocusIn may appear.
    ASSERT_TRUE(WaitFor([&](const DriverEvent& e) {
        if (e.Is<FocusInEvent>() || e.Is<FocusOutEvent>()) {
            focus.emplace_back(e.Is<FocusInEvent>() ? "in" : "out", static_cast<Window>(e.window));
        }
        return e.Is<FocusInEvent>() && e.window == other.Xid();
    })) << "the real change of focus never arrived";
    const std::vector<std::pair<std::string, Window>> expected{{"out", main.Xid()}, {"in", other.Xid()}};
    EXPECT_EQ(focus, expected) << "the grab's focus events reached the user library (" << focus.size() << " events)";
}

// A window manager resizing the window while the frame is dragged sends a burst of
// ConfigureNotify; a read that finds several gives only the latest size, so the program
// draws one frame for the burst instead of one per step.
TEST_F(X11WindowTest, ABurstOfResizesGivesTheLatestSizeOnly) {
    auto& w = Create(MainDialog());
    MapAndWait(w);
    // A second connection resizes the window as a window manager would, so the driver sees
    // server-generated ConfigureNotify events.
    Display* other = XOpenDisplay(m_display.c_str());
    ASSERT_NE(other, nullptr);
    // Widths run from 300 to 339, so the last one is 339.
    for (int i = 0; i < 40; ++i) {
        XResizeWindow(other, w.Xid(), static_cast<unsigned>(300 + i), 200);
    }
    XSync(other, False);
    XCloseDisplay(other);
    // This round trip brings every queued ConfigureNotify to the driver's connection before
    // reading starts.
    XSync(m_conn.Dpy(), False);
    std::vector<int> widths;
    ASSERT_TRUE(WaitFor([&](const DriverEvent& d) {
        const auto* c = d.As<ConfigureEvent>();
        if (c != nullptr) {
            widths.push_back(c->width);
        }
        return c != nullptr && c->width == 339;
    })) << "the last size never came";
    // Fewer than 40 events proves the burst was coalesced, and the last width seen must be the
    // final size.
    EXPECT_LT(widths.size(), 40u) << "every step of the burst came as its own event";
    EXPECT_EQ(widths.back(), 339);
}

// A window manager follows a resize and a move with a synthetic ConfigureNotify for the
// position; taken together in one read, the size is still the real event's.
TEST_F(X11WindowTest, AMoveAfterAResizeInOneBurstKeepsTheNewSize) {
    auto& w = Create(MainDialog());
    MapAndWait(w);
    Display* other = XOpenDisplay(m_display.c_str());
    ASSERT_NE(other, nullptr);
    XResizeWindow(other, w.Xid(), 360, 210);
    XMoveWindow(other, w.Xid(), 70, 60);
    XSync(other, False);
    // The synthetic event carries the new position with a made-up size of 999 by 999; the driver
    // must take only the position from it and keep the 360 by 210 of the real resize.
    SendSyntheticConfigure(other, w.Xid(), 70, 60, 999, 999);
    XSync(other, False);
    XCloseDisplay(other);
    XSync(m_conn.Dpy(), False);
    DriverEvent e;
    ASSERT_TRUE(WaitFor(
        [](const DriverEvent& d) {
            const auto* c = d.As<ConfigureEvent>();
            return c != nullptr && c->x == 70;
        },
        &e))
        << "the move never came";
    const ConfigureEvent moved = *e.As<ConfigureEvent>();
    EXPECT_EQ(moved.y, 60);
    EXPECT_EQ(moved.width, 360) << "the synthetic event's made-up size was taken, or the resize was lost";
    EXPECT_EQ(moved.height, 210);
}

TEST_F(X11WindowTest, MoveResizeReportsRootGeometryAndCloseRequests) {
    auto& w = Create(MainDialog());
    MapAndWait(w);
    // The ConfigureEvent must report the requested geometry in root coordinates.
    w.MoveResize(123, 77, 300, 180);
    DriverEvent e;
    ASSERT_TRUE(WaitFor([](const DriverEvent& d) { return d.Is<ConfigureEvent>(); }, &e));
    const ConfigureEvent configured = *e.As<ConfigureEvent>();
    EXPECT_EQ(configured.x, 123);
    EXPECT_EQ(configured.y, 77);
    EXPECT_EQ(configured.width, 300);
    EXPECT_EQ(configured.height, 180);

    // What a window manager sends when the user clicks the close box.
    Display* other = XOpenDisplay(m_display.c_str());
    ASSERT_NE(other, nullptr);
    // This is the WM_PROTOCOLS message with format 32 and WM_DELETE_WINDOW in data.l[0]. With an
    // empty event mask, XSendEvent delivers it to the client that created the window, which is the
    // driver.
    XEvent close{};
    close.xclient.type = ClientMessage;
    close.xclient.window = w.Xid();
    close.xclient.message_type = XInternAtom(other, "WM_PROTOCOLS", False);
    close.xclient.format = 32;
    close.xclient.data.l[0] = static_cast<long>(XInternAtom(other, "WM_DELETE_WINDOW", False));
    XSendEvent(other, w.Xid(), False, NoEventMask, &close);
    XSync(other, False);
    XCloseDisplay(other);
    ASSERT_TRUE(WaitFor([&](const DriverEvent& d) { return d.Is<CloseEvent>() && d.window == w.Xid(); }));

    // Hiding the window must surface as a MapStateEvent with state Hidden.
    w.Show(false);
    ASSERT_TRUE(WaitFor([](const DriverEvent& d) {
        const auto* m = d.As<MapStateEvent>();
        return m != nullptr && m->state == DriverMapState::Hidden;
    }));
}

TEST_F(X11WindowTest, EveryWindowAsksForTouchAndOwnershipEvents) {
    if (!m_conn.HasTouch()) {
        GTEST_SKIP() << "the X server has no XInput 2.2";
    }
    auto popup = MainDialog();
    popup.popup = true;
    auto dialog = MainDialog();
    dialog.resizable = false;
    // A main window, a popup and a non-resizable dialog cover the different ways windows are
    // created.
    const std::pair<const char*, DriverWindowParams> kinds[] = {
        {"main", MainDialog()}, {"popup", popup}, {"dialog", dialog}};
    for (const auto& [name, params] : kinds) {
        auto& w = Create(params);
        int count = 0;
        XIEventMask* masks = XIGetSelectedEvents(m_conn.Dpy(), w.Xid(), &count);
        ASSERT_NE(masks, nullptr) << name;
        ASSERT_EQ(count, 1) << name;
        EXPECT_EQ(masks[0].deviceid, XIAllMasterDevices) << name;
        for (int evtype : {XI_TouchBegin, XI_TouchUpdate, XI_TouchEnd, XI_TouchOwnership, XI_ButtonPress,
                           XI_ButtonRelease, XI_Motion}) {
            // The bit index is checked against mask_len*8 before XIMaskIsSet, so no byte past the
            // returned mask is read.
            EXPECT_TRUE(evtype < masks[0].mask_len * 8 && XIMaskIsSet(masks[0].mask, evtype)) << name << " " << evtype;
        }
        XFree(masks);
    }
    auto& w = Create(MainDialog());
    // Turning touch off must clear the XI selection entirely, so no masks are reported.
    w.SelectTouch(false);
    int count = 0;
    XIEventMask* masks = XIGetSelectedEvents(m_conn.Dpy(), w.Xid(), &count);
    EXPECT_EQ(count, 0);
    // XIGetSelectedEvents may return null when nothing is selected, so it is freed only when
    // present.
    if (masks != nullptr) {
        XFree(masks);
    }
}

// The root's RESOURCE_MANAGER is saved, replaced with a string containing Xft.dpi 144, and
// restored afterwards, so other tests on the same server see it unchanged.
TEST_F(X11WindowTest, XftDpiOfTheRootResourcesIsTheSystemDpi) {
    Display* dpy = m_conn.Dpy();
    const Window root = DefaultRootWindow(dpy);
    const Atom rm = XInternAtom(dpy, "RESOURCE_MANAGER", False);
    // Keep what was there, to put it back.
    Atom type = 0;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* old = nullptr;
    // The length is counted in 32-bit units, so 1 << 20 reads any realistic resource string whole.
    XGetWindowProperty(dpy, root, rm, 0, 1 << 20, False, XA_STRING, &type, &format, &count, &after, &old);
    const std::string saved = old != nullptr ? std::string(reinterpret_cast<char*>(old), count) : std::string();
    const bool had = old != nullptr;
    if (old != nullptr) {
        XFree(old);
    }
    const std::string resources = "Xft.antialias:\t1\nXft.dpi:\t144\n";
    XChangeProperty(dpy, root, rm, XA_STRING, 8, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(resources.data()), static_cast<int>(resources.size()));
    XSync(dpy, False);
    // A second connection is opened after the property changes because m_conn was opened before
    // the change.
    X11Connection second;
    const bool opened = second.Open(m_display.c_str());
    // The DPI is recorded and the property restored before anything is asserted, so a failure
    // cannot leave the changed resources behind; 0 marks a failed open.
    const int dpi = opened ? second.Dpi() : 0;
    second.Close();
    // had separates a missing property, which is deleted again, from an empty one, which is
    // written back as it was.
    if (had) {
        XChangeProperty(dpy, root, rm, XA_STRING, 8, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(saved.data()), static_cast<int>(saved.size()));
    } else {
        XDeleteProperty(dpy, root, rm);
    }
    XSync(dpy, False);
    ASSERT_TRUE(opened);
    EXPECT_EQ(dpi, 144);
}

TEST_F(X11WindowTest, DpiComesFromTheResourceDatabase) {
    // Xvfb starts without Xft.dpi unless someone set it: then it is 96.
    const char* resources = XResourceManagerString(m_conn.Dpy());
    // When some Xft.dpi is set, its value is unknown here, so only a lower bound is checked.
    if (resources == nullptr || std::strstr(resources, "Xft.dpi") == nullptr) {
        EXPECT_EQ(m_conn.Dpi(), 96);
    } else {
        EXPECT_GE(m_conn.Dpi(), 24);
    }
}

}  // namespace
