// RegisterTouchWindow and friends, and the table of live HTOUCHINPUT handles.
#include "user/touch/input.h"

#include "user/internal.h"

#include <algorithm>
#include <cstdint>
#include <mutex>
#include <unordered_map>
#include <utility>

namespace winapi {
namespace {

constexpr ULONG kValidRegisterFlags = TWF_FINETOUCH | TWF_WANTPALM;
constexpr std::size_t kMaxRecordsPerMessage = 0xFFFF;  // the low word of wParam

struct Batch {
    HWND window = nullptr;
    DWORD thread = 0;  // the window's thread: only it may read or close the handle
    std::vector<TOUCHINPUT> records;
};

// The handles are only ever touched by the user-interface thread in the program, but
// the lock keeps the table sound if a test (or a stray caller) uses another thread.
struct TouchTable {
    std::mutex lock;
    std::unordered_map<HWND, ULONG> registered;
    std::unordered_map<std::uintptr_t, Batch> open;
    std::unordered_map<HWND, std::size_t> openPerWindow;
    // Records for windows at the handle bound, merged per contact until there is room.
    std::unordered_map<HWND, std::vector<TOUCHINPUT>> held;
    // Handle values are never reused, so a closed handle stays invalid for good; the
    // low byte tags them so that small integers and other handles never match.
    std::uintptr_t nextSerial = 1;
};

TouchTable& Table() {
    static TouchTable table;
    return table;
}

// With the lock held.
void EraseOpen(TouchTable& table, std::unordered_map<std::uintptr_t, Batch>::iterator it) {
    auto count = table.openPerWindow.find(it->second.window);
    if (count != table.openPerWindow.end() && --count->second == 0) {
        table.openPerWindow.erase(count);
    }
    table.open.erase(it);
}

std::size_t OpenFor(TouchTable& table, HWND window) {
    const auto it = table.openPerWindow.find(window);
    return it != table.openPerWindow.end() ? it->second : 0;
}

bool SameContact(const TOUCHINPUT& a, const TOUCHINPUT& b) { return a.dwID == b.dwID && a.hSource == b.hSource; }

// Adds a record to what is held for a window. A contact keeps at most its latest
// position there (with its DOWN flag if the window has not seen it yet) and its lift:
// the window still sees every contact land and lift, only the steps in between are
// merged. A contact that lands and lifts while held never reaches the window, which
// then owes it nothing.
void Hold(std::vector<TOUCHINPUT>& held, const TOUCHINPUT& record) {
    const auto last =
        std::find_if(held.rbegin(), held.rend(), [&](const TOUCHINPUT& h) { return SameContact(h, record); });
    if (last != held.rend() && !(last->dwFlags & TOUCHEVENTF_UP)) {
        const bool unseen = (last->dwFlags & TOUCHEVENTF_DOWN) != 0;
        if ((record.dwFlags & TOUCHEVENTF_UP) && unseen) {
            held.erase(std::next(last).base());
            return;
        }
        *last = record;
        if (unseen) {
            last->dwFlags = (last->dwFlags & ~static_cast<DWORD>(TOUCHEVENTF_MOVE)) | TOUCHEVENTF_DOWN;
        }
        return;
    }
    if (held.size() >= kMaxHeldTouchRecords) {
        // Routing never keeps more contacts than fit, so this only meets callers that
        // invent contacts. The contacts held first keep their records; a newcomer is
        // refused, unless it is a lift, which takes the place of the oldest position.
        if (!(record.dwFlags & TOUCHEVENTF_UP)) {
            return;
        }
        const auto victim =
            std::find_if(held.begin(), held.end(), [](const TOUCHINPUT& h) { return !(h.dwFlags & TOUCHEVENTF_UP); });
        if (victim == held.end()) {
            return;
        }
        held.erase(victim);
    }
    held.push_back(record);
}

// Posts WM_TOUCH messages for `records` to `top`, a handle each, while the window has
// room for handles; whatever is left is held. False when the window is not registered
// or the post fails (nothing of the failed message is kept).
bool PostBatches(HWND top, DWORD thread, std::vector<TOUCHINPUT> records) {
    auto& table = Table();
    std::size_t first = 0;
    while (first < records.size()) {
        const std::size_t count = std::min(kMaxRecordsPerMessage, records.size() - first);
        std::uintptr_t key = 0;
        {
            std::lock_guard guard(table.lock);
            if (table.registered.count(top) == 0) {
                return false;
            }
            if (OpenFor(table, top) >= kMaxOpenTouchHandlesPerWindow) {
                auto& held = table.held[top];
                for (std::size_t i = first; i < records.size(); ++i) {
                    Hold(held, records[i]);
                }
                return true;
            }
            key = (table.nextSerial++ << 8) | 0x54u;
            Batch batch{top, thread, {}};
            if (first == 0 && count == records.size()) {
                batch.records = std::move(records);
            } else {
                batch.records.assign(records.begin() + static_cast<std::ptrdiff_t>(first),
                                     records.begin() + static_cast<std::ptrdiff_t>(first + count));
            }
            table.open.emplace(key, std::move(batch));
            ++table.openPerWindow[top];
        }
        // Queued outside the lock: the queue may run hooks of its own.
        if (!QueueTouchMessage(top, MAKEWPARAM(count, 0), static_cast<LPARAM>(key))) {
            std::lock_guard guard(table.lock);
            const auto it = table.open.find(key);
            if (it != table.open.end()) {
                EraseOpen(table, it);
            }
            return false;
        }
        first += count;
    }
    return true;
}

std::uintptr_t Key(HTOUCHINPUT input) noexcept { return reinterpret_cast<std::uintptr_t>(input); }

// The calling thread's ID, asked of the system once per thread: a handle is checked
// against it on every read and close.
DWORD CallerThread() {
    thread_local const DWORD id = GetCurrentThreadId();
    return id;
}

bool OwnedByCaller(HWND hwnd) { return GetWindowThreadProcessId(hwnd, nullptr) == CallerThread(); }

}  // namespace

bool DeliverTouchBatch(HWND top, std::vector<TOUCHINPUT> records) {
    if (records.empty()) {
        return true;
    }
    if (!IsWindow(top)) {
        return false;
    }
    auto& table = Table();
    {
        std::lock_guard guard(table.lock);
        if (table.registered.count(top) == 0) {
            return false;
        }
        // While records are held, newer ones queue behind them, so that the window sees
        // every contact's records in order.
        const auto held = table.held.find(top);
        if (held != table.held.end()) {
            for (const TOUCHINPUT& r : records) {
                Hold(held->second, r);
            }
            return true;
        }
    }
    return PostBatches(top, GetWindowThreadProcessId(top, nullptr), std::move(records));
}

bool FlushHeldTouchBatches() {
    auto& table = Table();
    std::vector<std::pair<HWND, std::vector<TOUCHINPUT>>> ready;
    {
        std::lock_guard guard(table.lock);
        for (auto it = table.held.begin(); it != table.held.end();) {
            if (OpenFor(table, it->first) < kMaxOpenTouchHandlesPerWindow) {
                ready.emplace_back(it->first, std::move(it->second));
                it = table.held.erase(it);
            } else {
                ++it;
            }
        }
    }
    bool posted = false;
    for (auto& [window, records] : ready) {
        if (records.empty() || !IsWindow(window)) {
            continue;
        }
        posted |= PostBatches(window, GetWindowThreadProcessId(window, nullptr), std::move(records));
    }
    return posted;
}

void ReleaseTouchHandle(HTOUCHINPUT input) noexcept {
    auto& table = Table();
    std::lock_guard guard(table.lock);
    const auto it = table.open.find(Key(input));
    if (it != table.open.end()) {
        EraseOpen(table, it);
    }
}

void ReleaseTouchHandlesFor(HWND window) noexcept {
    auto& table = Table();
    std::lock_guard guard(table.lock);
    table.registered.erase(window);
    table.held.erase(window);
    table.openPerWindow.erase(window);
    for (auto it = table.open.begin(); it != table.open.end();) {
        it = it->second.window == window ? table.open.erase(it) : std::next(it);
    }
}

std::size_t OpenTouchHandleCount() noexcept {
    auto& table = Table();
    std::lock_guard guard(table.lock);
    return table.open.size();
}

std::size_t HeldTouchRecordCount() noexcept {
    auto& table = Table();
    std::lock_guard guard(table.lock);
    std::size_t n = 0;
    for (const auto& [window, records] : table.held) {
        n += records.size();
    }
    return n;
}

}  // namespace winapi

BOOL WINAPI RegisterTouchWindow(HWND hwnd, ULONG flags) {
    if (!IsWindow(hwnd)) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    if (!winapi::OwnedByCaller(hwnd)) {
        SetLastError(ERROR_ACCESS_DENIED);
        return FALSE;
    }
    if ((flags & ~winapi::kValidRegisterFlags) != 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    auto& table = winapi::Table();
    std::lock_guard guard(table.lock);
    table.registered.insert_or_assign(hwnd, flags);
    return TRUE;
}

BOOL WINAPI UnregisterTouchWindow(HWND hwnd) {
    if (!IsWindow(hwnd)) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    if (!winapi::OwnedByCaller(hwnd)) {
        SetLastError(ERROR_ACCESS_DENIED);
        return FALSE;
    }
    // Unregistering a window that never registered succeeds, as it does on Windows.
    auto& table = winapi::Table();
    std::lock_guard guard(table.lock);
    table.registered.erase(hwnd);
    table.held.erase(hwnd);
    return TRUE;
}

BOOL WINAPI IsTouchWindow(HWND hwnd, PULONG flags) {
    auto& table = winapi::Table();
    std::lock_guard guard(table.lock);
    const auto it = table.registered.find(hwnd);
    if (it == table.registered.end()) {
        if (flags != nullptr) {
            *flags = 0;
        }
        return FALSE;
    }
    if (flags != nullptr) {
        *flags = it->second;
    }
    return TRUE;
}

BOOL WINAPI GetTouchInputInfo(HTOUCHINPUT input, UINT count, PTOUCHINPUT inputs, int size) {
    auto& table = winapi::Table();
    std::lock_guard guard(table.lock);
    const auto it = table.open.find(winapi::Key(input));
    if (it == table.open.end() || it->second.thread != winapi::CallerThread()) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    const auto& records = it->second.records;
    // A short buffer gets as many records as it asks for. Asking for more than the
    // handle holds is refused: the caller would take the rest of its buffer, never
    // written, for records.
    if (size != static_cast<int>(sizeof(TOUCHINPUT)) || count == 0 || inputs == nullptr || count > records.size()) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    std::copy_n(records.begin(), count, inputs);
    return TRUE;
}

BOOL WINAPI CloseTouchInputHandle(HTOUCHINPUT input) {
    auto& table = winapi::Table();
    std::lock_guard guard(table.lock);
    const auto it = table.open.find(winapi::Key(input));
    if (it == table.open.end() || it->second.thread != winapi::CallerThread()) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    winapi::EraseOpen(table, it);
    return TRUE;
}
