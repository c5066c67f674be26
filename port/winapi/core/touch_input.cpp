// RegisterTouchWindow and friends, and the table of live HTOUCHINPUT handles.
#include "core/touch_input.h"

#include "core/driver.h"
#include "core/window_impl.h"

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
    // Handle values are never reused, so a closed handle stays invalid for good; the
    // low byte tags them so that small integers and other handles never match.
    std::uintptr_t nextSerial = 1;
};

TouchTable& Table() {
    static TouchTable table;
    return table;
}

std::uintptr_t Key(HTOUCHINPUT input) noexcept { return reinterpret_cast<std::uintptr_t>(input); }

// The calling thread's ID, asked of the system once per thread: a handle is checked
// against it on every read and close.
DWORD CallerThread() {
    thread_local const DWORD id = GetCurrentThreadId();
    return id;
}

bool OwnedByCaller(HWND hwnd) { return GetWindowThreadProcessId(hwnd, nullptr) == CallerThread(); }

// Asks the display for touch events on the window's top-level driver window (or stops
// asking), so that touches reach only registered windows and leave the pointer alone
// everywhere else.
void SelectOnDisplay(HWND hwnd, bool enable) {
    const Driver* driver = CurrentDriver();
    Window* w = FindWindowObject(hwnd, false);
    Window* top = w != nullptr ? TopLevelOf(w) : nullptr;
    if (driver == nullptr || top != w || !top->top || top->top->driverWindow == 0) {
        return;
    }
    driver->selectTouch(top->top->driverWindow, enable);
}

}  // namespace

bool DeliverTouchBatch(HWND top, std::vector<TOUCHINPUT> records) {
    if (records.empty()) {
        return true;
    }
    if (!IsWindow(top)) {
        return false;
    }
    const DWORD thread = GetWindowThreadProcessId(top, nullptr);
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
            key = (table.nextSerial++ << 8) | 0x54u;
            Batch batch{top, thread, {}};
            if (first == 0 && count == records.size()) {
                batch.records = std::move(records);
            } else {
                batch.records.assign(records.begin() + static_cast<std::ptrdiff_t>(first),
                                     records.begin() + static_cast<std::ptrdiff_t>(first + count));
            }
            table.open.emplace(key, std::move(batch));
        }
        // Posted outside the lock: the queue may run hooks of its own.
        if (!PostMessageW(top, WM_TOUCH, MAKEWPARAM(count, 0), static_cast<LPARAM>(key))) {
            std::lock_guard guard(table.lock);
            table.open.erase(key);
            return false;
        }
        first += count;
    }
    return true;
}

void ReleaseTouchHandle(HTOUCHINPUT input) noexcept {
    auto& table = Table();
    std::lock_guard guard(table.lock);
    table.open.erase(Key(input));
}

void ReleaseTouchHandlesFor(HWND window) noexcept {
    auto& table = Table();
    std::lock_guard guard(table.lock);
    table.registered.erase(window);
    for (auto it = table.open.begin(); it != table.open.end();) {
        it = it->second.window == window ? table.open.erase(it) : std::next(it);
    }
}

std::size_t OpenTouchHandleCount() noexcept {
    auto& table = Table();
    std::lock_guard guard(table.lock);
    return table.open.size();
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
    bool fresh = false;
    {
        std::lock_guard guard(table.lock);
        fresh = table.registered.insert_or_assign(hwnd, flags).second;
    }
    if (fresh) {
        winapi::SelectOnDisplay(hwnd, true);
    }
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
    auto& table = winapi::Table();
    bool was = false;
    {
        std::lock_guard guard(table.lock);
        was = table.registered.erase(hwnd) != 0;
    }
    // Unregistering a window that never registered succeeds, as it does on Windows.
    if (was) {
        winapi::SelectOnDisplay(hwnd, false);
    }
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
    if (size != static_cast<int>(sizeof(TOUCHINPUT)) || count == 0 || inputs == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    // A short buffer gets as many records as it holds; a long one keeps its tail.
    const auto& records = it->second.records;
    const std::size_t n = std::min<std::size_t>(count, records.size());
    std::copy_n(records.begin(), n, inputs);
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
    table.open.erase(it);
    return TRUE;
}
