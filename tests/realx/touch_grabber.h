// Another client on the test's server that holds a touch grab on the root window and
// accepts every touch as it begins, as gesture daemons do: every other client that
// listens to a touch, the program among them, then sees it end at once, with a TouchEnd
// the server makes when the grab takes the touch.
#pragma once

#include <atomic>
#include <string>
#include <thread>

typedef struct _XDisplay Display;

namespace realx {

class TouchGrabber {
public:
    TouchGrabber() = default;
    ~TouchGrabber();
    TouchGrabber(const TouchGrabber&) = delete;
    TouchGrabber& operator=(const TouchGrabber&) = delete;

    // Connects to `display` and grabs; empty on success, else what went wrong. The
    // touches are accepted on a thread of its own until the object goes.
    std::string Start(const std::string& display);
    // How many touches it has accepted so far.
    int Accepted() const { return m_accepted.load(); }

private:
    void Run();

    Display* m_dpy = nullptr;
    int m_opcode = 0;
    std::thread m_thread;
    std::atomic<bool> m_stop{false};
    std::atomic<int> m_accepted{0};
};

}  // namespace realx
