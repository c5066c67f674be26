// The touch invariants (port/winapi/user/touch/route.h), held against what reaches the
// main window: every WM_TOUCH's records against the events the server model fed, the
// clear button's taps against the trail, and the tables of every layer once no finger is
// down. A broken invariant is thrown as Broken, named in words that stay the same however
// the sequence is shrunk.
#pragma once

// The program's headers go before X's, whose macros would break their names.
#include "touch/touch_batch.h"

#include "path_server.h"

#include <cstdint>
#include <deque>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace touchpath {

// One broken invariant, thrown from wherever it is seen and caught by the step loop.
struct Broken {
    std::string kind;
    std::string detail;
};

[[noreturn]] void Fail(const std::string& kind, const std::string& detail);

class DeliveryChecks {
public:
    // `touch` is the main dialog's touch state; with `trace` each WM_TOUCH's records are
    // printed on stderr.
    DeliveryChecks(const ServerModel& server, const TouchState& touch, bool trace)
        : m_server(server), m_touch(touch), m_trace(trace) {}

    // One WM_TOUCH's records, after the dialog has handled them; the trail had
    // `dotsBefore` dots before.
    void OnTouchRecords(const std::vector<TOUCHINPUT>& records, std::size_t dotsBefore);
    // The clear command, before the dialog clears the trail; AfterClear after.
    void OnClear();
    void AfterClear() { m_dotSeqs.clear(); }
    // After a step has gone all the way to the windows.
    void CheckStep();
    // Every contact has lifted (or is gone with its window): nothing may be left. The
    // dialog's own tables are checked only while it is alive.
    void CheckQuiet(bool dialogAlive);

private:
    using ContactKey = std::pair<HANDLE, DWORD>;  // a record's source and ID

    // A contact as the main window has seen it.
    struct SeenContact {
        int touch = -1;
        bool primary = false;
        std::optional<COLORREF> colour;
        bool colourWasFallback = false;  // black while not primary: all ten colours were taken
    };

    void Trace(const std::vector<TOUCHINPUT>& records) const;
    // The fed event a record came from, or null; `device` gets the record's device.
    const FedEvent* EventOf(const TOUCHINPUT& r, int seq, int& device) const;
    void CheckOrder(int device, int seq, const FedEvent& ev, std::size_t message);
    // A record of a contact the window has not seen down: it must be a landing, in the
    // role the model says. Returns the contact's new entry.
    std::map<ContactKey, SeenContact>::iterator CheckLanding(const TOUCHINPUT& r, const FedEvent* ev, int seq);
    void CheckColours(const std::vector<int>& dotSeqs, const std::vector<ContactKey>& dotContacts,
                      std::size_t dotsBefore);

    const ServerModel& m_server;
    const TouchState& m_touch;
    const bool m_trace;
    std::map<ContactKey, SeenContact> m_seen;                   // contacts down there
    std::map<int, std::uint64_t> m_lastSeq;                     // per device: the last record's event
    std::map<std::pair<int, Time>, std::size_t> m_reportBatch;  // report -> the WM_TOUCH that had it
    std::size_t m_touchMessages = 0;
    std::deque<int> m_dotSeqs;  // the event of each dot of the trail, -1 when unknown
};

}  // namespace touchpath
