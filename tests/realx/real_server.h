// A real Xorg server for the tests: the server binary itself on a free display, with a
// configuration of its own (dummy video at 1280x800x24, one or more evdev input devices,
// each reading a FIFO the preloaded fake panel library answers for), optionally with openbox
// managing its windows. Everything it starts is stopped by PID, and its temporary
// directory removed, when the object goes.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// Xlib's types, without its macros (which clash with the test framework's names).
typedef struct _XDisplay Display;
typedef unsigned long Window;

namespace realx {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

// Polls `done` every few milliseconds until it holds or `limit` has passed.
bool WaitUntil(const std::function<bool()>& done, milliseconds limit);

// A child process started without a shell, its output going to `logFile`.
class Child {
public:
    Child() = default;
    ~Child() { Stop(); }
    Child(const Child&) = delete;
    Child& operator=(const Child&) = delete;

    // Empty string on success, else the reason. `env` entries ("NAME=value") are added
    // to this process's environment. `keepFd`, when not -1, stays open in the child.
    std::string Start(const std::vector<std::string>& argv, const std::vector<std::string>& env,
                      const std::string& logFile, int keepFd = -1);
    // SIGTERM, then SIGKILL if it has not gone within a second.
    void Stop();
    bool Running();
    pid_t Pid() const { return m_pid; }
    // The exit status once it has ended (after Running() returned false), else -1.
    int ExitStatus() const { return m_status; }

private:
    pid_t m_pid = 0;
    int m_status = -1;
};

// An image of the whole screen, pixels as 0x00RRGGBB.
struct Screenshot {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> pixels;
    std::uint32_t At(int x, int y) const;
    // Writes it as a binary PPM, for looking at a failure.
    bool Save(const std::string& path) const;
};

struct Geometry {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
};

class RealServer {
public:
    enum class Manager { kNone, kOpenbox };

    RealServer() = default;
    ~RealServer();
    RealServer(const RealServer&) = delete;
    RealServer& operator=(const RealServer&) = delete;

    // Starts the server (and the manager) with `panels` scripted panels. On failure
    // `skip` tells whether the machine cannot run Xorg at all (the test should skip) or
    // something went wrong (fail).
    std::string Start(Manager manager, bool& skip, int panels = 1);

    // The X device name of panel `index` (0 is the first): "touchpanel", "touchpanel2"...
    static std::string PanelName(int index);
    // Before Start: the server draws the pointer into the screen itself (a software
    // cursor), as on hardware without a cursor plane, instead of leaving it to the card.
    void SetSoftwareCursor(bool software) { m_softwareCursor = software; }

    Display* Dpy() const { return m_dpy; }
    // The X server's process.
    pid_t ServerPid() const { return m_xorg.Pid(); }
    const std::string& Name() const { return m_display; }
    // The FIFO of panel `index`; empty when there is no such panel.
    const std::string& Fifo(int index = 0) const;
    const std::string& Dir() const { return m_dir; }
    std::string LogTail() const;

    Screenshot Shoot() const;

    // The viewable client window (the one carrying the name) titled `title`, or 0.
    Window FindWindow(const std::string& title) const;
    // The viewable children of the root window, bottom first.
    std::vector<Window> MappedTopLevels() const;
    // Root-relative geometry of a window's inside.
    Geometry GeometryOf(Window w) const;
    // _NET_FRAME_EXTENTS (left, right, top, bottom), all 0 when the property is absent.
    std::vector<long> FrameExtents(Window w) const;
    // Asks the window manager to maximise `w` (or to restore it), as a pager would.
    void Maximise(Window w, bool maximise = true) const;
    // Runs a program against this display (xdotool, xinput) and returns its output.
    std::string Run(const std::vector<std::string>& argv, int* status = nullptr) const;
    // Adds a master pointer and keyboard pair, "NAME pointer" and "NAME keyboard".
    // Empty on success, else what went wrong; either way the server has handled the
    // request when this returns.
    std::string CreateMaster(const std::string& name) const;
    // Attaches slave device `device` (a panel's name) to master `master`, likewise.
    std::string Reattach(const std::string& device, const std::string& master) const;
    // The name of the master that slave `device` is attached to; empty when it floats
    // or there is no such device.
    std::string MasterOf(const std::string& device) const;
    // Whether the first master pointer is at root pixel (x, y): the server has handled
    // an input event that put it there.
    bool PointerAt(int x, int y) const;
    // Ends the X server under its clients, as a display that goes away does; the
    // folder (and the logs in it) stays until the server object goes.
    void KillServer();

private:
    void Stop();

    std::string m_dir;
    std::vector<std::string> m_fifos;
    std::string m_display;
    Display* m_dpy = nullptr;
    Child m_xorg;
    Child m_wm;
    bool m_softwareCursor = false;
};

}  // namespace realx
