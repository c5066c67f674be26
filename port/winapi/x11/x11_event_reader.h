// Reads the X event queue and turns it into driver events.
//
// A bounded number of X events is read at a time; the touch contacts of one device
// report (one server time) form one event, however many reads they took (see
// X11EventQueue). A touch's lift is its TouchEnd, or the pending end X sends while
// another client holds the touch; a device that goes away is reported as such, and user
// ends its contacts.
#pragma once

#include "user/driver.h"
#include "x11/touch_translate.h"
#include "x11/x11_connection.h"
#include "x11/x11_event_queue.h"
#include "x11/x11_window.h"

#include <array>
#include <cstddef>
#include <memory>
#include <unordered_map>
#include <unordered_set>

namespace winapi::x11 {

using WindowMap = std::unordered_map<Window, std::unique_ptr<X11Window>>;

class X11EventReader {
public:
    X11EventReader(X11Connection& connection, WindowMap& windows);
    ~X11EventReader();
    X11EventReader(const X11EventReader&) = delete;
    X11EventReader& operator=(const X11EventReader&) = delete;

    // Blocks until an event is ready or the timeout (INFINITE: none) ran out.
    [[nodiscard]] bool Wait(DWORD timeoutMs);
    [[nodiscard]] bool Next(DriverEvent& event);
    // Reads what the server has sent so far, at most kMaxEventsPerRead events.
    void ReadAll();

    // One XInput 2 event (the cookie's evtype and data), as read from the queue. Public
    // so that tests can feed touch events, which no virtual X server can make.
    void OnXiEvent(int evtype, const void* data);

    // For tests: how many translated events wait to be taken, and the contacts the
    // touch translation holds.
    [[nodiscard]] std::size_t QueuedEvents() const noexcept { return m_queue.Size(); }
    [[nodiscard]] std::size_t LiveTouchContacts() const noexcept { return m_touch.LiveContacts(); }

    // Input contexts live with their windows.
    void WindowCreated(Window window);
    void WindowDestroyed(Window window);

    // How many events a single read takes at most, so that a flood of input cannot
    // keep the program from painting; the rest waits for the next read, in order. A
    // panel's report is at most a few dozen events.
    static constexpr int kMaxEventsPerRead = 256;

private:
    // x11_event_reader.cpp: reading, the dispatch tables, X's core pointer.
    //
    // Each X event goes to the handler its type's row names, in a table with one row per
    // core event type and one with a row per XInput 2 event type; a type without a row
    // is of no use to the program and dropped. A display handler takes every event of
    // its type; a window handler only those for one of our windows, and is given it.
    using DisplayHandler = void (X11EventReader::*)(XEvent& event);
    using WindowHandler = void (X11EventReader::*)(XEvent& event, X11Window& window);
    struct CoreRow {
        DisplayHandler display = nullptr;
        WindowHandler window = nullptr;
    };
    using XiHandler = void (X11EventReader::*)(int evtype, const void* data);
    [[nodiscard]] static const std::array<CoreRow, LASTEvent>& CoreTable();
    [[nodiscard]] static const std::array<XiHandler, XI_LASTEVENT + 1>& XiTable();

    void Translate(XEvent& event);
    void OnGenericEvent(XEvent& event);
    void OnMappingNotify(XEvent& event);
    void OnExpose(XEvent& event, X11Window& window);
    void OnButton(XEvent& event, X11Window& window);
    void OnMotion(XEvent& event, X11Window& window);
    void OnEnter(XEvent& event, X11Window& window);
    void OnLeave(XEvent& event, X11Window& window);
    // A press or release of X button `button` (1 left, 2 middle, 3 right; 4 and 5 are
    // the wheel's steps away from and towards the user), X's core or XI, at `at`: a
    // button event or one wheel step. Other buttons, and the releases of wheel steps,
    // give nothing.
    void PushButton(Window window, const DriverPointer& at, unsigned button, bool press);
    // An event for `window` now, on the driver's clock.
    void Push(Window window, DriverEventPayload payload);
    [[nodiscard]] X11Window* Find(Window window) const;
    [[nodiscard]] static unsigned Modifiers(unsigned state) noexcept;

    // x11_event_reader_keys.cpp: keys, focus and the input method.
    void OpenInputMethod();
    void CloseInputMethod();
    void CreateInputContext(Window window);
    void DestroyInputContext(Window window);
    void OnKey(XEvent& event, X11Window& window);
    void OnFocus(XEvent& event, X11Window& window);

    // x11_event_reader_xinput.cpp: touch, device hierarchy, XI pointer events.
    void SelectDeviceChanges();
    // The window is gone: its touches are forgotten (see TouchTranslator::ForgetWindow)
    // and reported gone.
    void ForgetTouchesOf(Window window);
    // The device's touches end without a word: it is reported gone.
    void ReportDeviceGone(int sourceId, Time time);
    void OnHierarchyChanged(int evtype, const void* data);
    void OnDeviceChanged(int evtype, const void* data);
    void OnTouch(int evtype, const void* data);
    void OnXiPointer(int evtype, const void* data);

    // x11_event_reader_window.cpp: configure, map state, window-manager messages.
    void OnConfigureNotify(XEvent& event);
    void OnConfigure(const XConfigureEvent& configure);
    void OnMapNotify(XEvent& event, X11Window& window);
    void OnUnmapNotify(XEvent& event, X11Window& window);
    void OnProperty(XEvent& event, X11Window& window);
    void OnClientMessage(XEvent& event, X11Window& window);
    void UpdateState(X11Window& window);

    X11Connection& m_conn;
    WindowMap& m_windows;
    X11EventQueue m_queue;
    TouchTranslator m_touch;
    std::unordered_set<unsigned> m_keysDown;
    XIM m_im = nullptr;
    std::unordered_map<Window, XIC> m_ics;
};

}  // namespace winapi::x11
