// The model of the X server behind a touch sequence: the panels (slave devices of the
// XI 2.2 hierarchy), the touches down on them, and the events the server sends for each
// step, fed to the X11 driver's event reader as the server would send them. For every
// touch it also notes what the program must make of it (where it went, whether a grab
// took it, which primary role is right), which the checks hold the main window to.
#pragma once

#include "path_ops.h"

#include <windows.h>

// The driver's headers go first: they name X's Window inside namespace winapi, where the
// user library's headers declare a Window of their own.
#include "x11/xlib.h"

#include <array>
#include <cstdint>
#include <deque>
#include <optional>
#include <set>
#include <vector>

namespace touchpath {

constexpr int kDevices = 3;

struct Touch {
    int serial = 0;         // index into ServerModel::Touches()
    std::uint32_t tid = 0;  // the server's touch ID
    Window window = 0;      // where the server sends its events; 0: nowhere
    double x = 0;
    double y = 0;
    bool emulating = false;
    // Its window is gone: the server sends nothing more of it, though the finger is
    // still on the panel (so the device's next touch does not emulate the pointer).
    bool lost = false;
};

// What the program must make of one touch, noted when it lands.
struct TouchInfo {
    int device = 0;
    bool delivered = false;  // the server sends it to one of our windows
    bool grabbed = false;    // a pointer grab took it: the reader ignores its touch events
    // Whether it must be primary: no finger was on any panel when it landed (Must), or
    // one was on our windows (MustNot). When the only fingers down were elsewhere (X
    // tells us nothing of them) or on a window that has gone since (ended for the
    // program, still on the panel), either role is right.
    enum class Primary { Must, MustNot, Either } primary = Primary::Either;
    bool onButton = false;  // it landed on the clear button
};

struct Device {
    int id = 0;
    int master = 2;  // 0: floating
    bool enabled = true;
    bool present = true;
    std::array<std::optional<Touch>, 3> fingers;
    std::deque<Touch> owed;  // pending ends whose TouchEnd is still to come
    std::uint32_t nextTid = 0;
};

// One touch event the model has sent (or would have, to nobody), in the order sent.
struct FedEvent {
    int device = 0;
    Time time = 0;
    int touch = -1;  // serial, -1 for a stray end
    bool up = false;
};

// Where a step's finger lands, as the program's windows stand when the step is taken.
class Screen {
public:
    // The root position a step's target names (see Op).
    [[nodiscard]] virtual POINT Resolve(const Op& op) = 0;
    [[nodiscard]] virtual RECT ClearButton() = 0;
    // The middle of the main window's client area, where a stray end is reported.
    [[nodiscard]] virtual POINT ClientCentre() = 0;

protected:
    ~Screen() = default;
};

class ServerModel {
public:
    ServerModel();

    // Takes one step of a panel or of the server; the steps of the About box and the
    // menu are the dialog's, and pass by here.
    void Step(const Op& op, Screen& screen);
    // Every finger still down lifts and every owed end comes.
    void LiftEverything();
    // X sends nothing more of a touch whose window is gone, not even its end.
    void LoseTouchesOfGoneWindows();

    // Whether a contact is down on one of our windows; or, `anywhere`, a finger is on a
    // panel at all, wherever it is (the primary contact is the system's). With `lost`,
    // fingers whose window has gone count too.
    [[nodiscard]] bool AnyDown(bool anywhere = false, bool lost = false) const;
    // The XI device ID of device `d` (0..kDevices-1).
    [[nodiscard]] int DeviceId(int d) const { return m_devices[static_cast<std::size_t>(d)].id; }
    [[nodiscard]] const std::vector<TouchInfo>& Touches() const { return m_touches; }
    [[nodiscard]] const std::vector<FedEvent>& Events() const { return m_events; }

private:
    Device& Dev(int d) { return m_devices[static_cast<std::size_t>(d)]; }
    void Land(const Op& op, Screen& screen);
    void Stray(Device& d, Screen& screen);
    void Own(const Device& d, const Touch& t);
    void ChangeHierarchy(Device& d, const Op& op);
    std::set<Window> LiveWindows();
    static void LoseTouches(Device& d);
    Window WindowAt(POINT root, const Device& d);
    int Feed(int evtype, Device& d, Touch& t, int extraFlags, bool up);
    void Hierarchy(Device& d, int flags);
    void EndReport();
    void UseInReport(int serial);

    std::array<Device, kDevices> m_devices;
    std::vector<TouchInfo> m_touches;
    std::vector<FedEvent> m_events;
    Time m_time;
    bool m_fedThisReport = false;
    int m_reportDevice = 0;  // the device the report being fed is of
    std::set<int> m_inReport;
    std::uint32_t m_strayTid = 0x40000000u;
};

}  // namespace touchpath
