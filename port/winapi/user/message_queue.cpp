// The thread's message queue and loop: SendMessageW, PostMessageW, PostQuitMessage,
// GetMessageW, PeekMessageW, DispatchMessageW, WaitMessage.
//
// Retrieval order, as Windows documents it: posted messages, then WM_QUIT (once no
// posted message is left), then input from the driver, then WM_PAINT for a window
// with an update region, then WM_TIMER for a due timer. WM_TOUCH counts as input: a
// panel's records reach the program in the order it reported them, whether a contact
// comes as WM_TOUCH or as mouse input (a tap on a button before a touch that follows
// it must not be handled after that touch). Input is pulled from the
// driver whenever the queue has nothing to give; while waiting, the driver's wait
// ends at the next due timer.
#include "user/internal.h"

#include <algorithm>
#include <deque>

namespace winapi {
namespace {

struct QueuedMessage {
    MSG msg{};
    std::u16string keyText;
    // Input only: the key state right after this input arrived.
    std::shared_ptr<const KeySnapshot> keys;
};

struct Queue {
    std::deque<QueuedMessage> posted;
    std::deque<QueuedMessage> input;
    bool quit = false;
    int quitCode = 0;
    DWORD lastTime = 0;
    POINT lastPos{};
    // The last key message removed from the queue, and what it types.
    MSG lastKey{};
    std::u16string lastKeyText;
};

// As many posted messages as a thread's queue holds on Windows; a window that floods its
// own queue gets failures instead of unbounded memory.
constexpr std::size_t kPostedLimit = 10000;

Queue& ThreadQueue() {
    static Queue q;
    return q;
}

bool MatchesWindow(HWND filter, HWND target) {
    if (filter == nullptr) {
        return true;
    }
    if (filter == reinterpret_cast<HWND>(static_cast<LONG_PTR>(-1))) {
        return target == nullptr;
    }
    if (target == filter) {
        return true;
    }
    return target != nullptr && IsChild(filter, target);
}

bool MatchesRange(UINT message, UINT min, UINT max) {
    if (min == 0 && max == 0) {
        return true;
    }
    if (min <= max) {
        return message >= min && message <= max;
    }
    return message >= min || message <= max;
}

MSG MakeMsg(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    MSG m{};
    m.hwnd = hwnd;
    m.message = message;
    m.wParam = wParam;
    m.lParam = lParam;
    m.time = static_cast<DWORD>(NowMs());
    m.pt = CurrentCursorPos();
    return m;
}

bool TakeFrom(std::deque<QueuedMessage>& list, HWND hwnd, UINT min, UINT max, bool remove, MSG& out) {
    for (auto it = list.begin(); it != list.end(); ++it) {
        if (!MatchesWindow(hwnd, it->msg.hwnd) || !MatchesRange(it->msg.message, min, max)) {
            continue;
        }
        out = it->msg;
        if (remove) {
            if (out.message == WM_KEYDOWN || out.message == WM_SYSKEYDOWN) {
                ThreadQueue().lastKey = out;
                ThreadQueue().lastKeyText = it->keyText;
            }
            if (it->keys) {
                SetSyncKeys(*it->keys);
            }
            list.erase(it);
        }
        return true;
    }
    return false;
}

bool PeekImpl(MSG& out, HWND hwnd, UINT min, UINT max, UINT flags) {
    Queue& q = ThreadQueue();
    const bool remove = (flags & PM_REMOVE) != 0;
    if (hwnd != nullptr && hwnd != reinterpret_cast<HWND>(static_cast<LONG_PTR>(-1)) &&
        FindWindowObject(hwnd, false) == nullptr) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return false;
    }
    for (int round = 0; round < 2; ++round) {
        if (TakeFrom(q.posted, hwnd, min, max, remove, out)) {
            return true;
        }
        if (q.quit && (hwnd == nullptr || hwnd == reinterpret_cast<HWND>(static_cast<LONG_PTR>(-1)))) {
            out = MakeMsg(nullptr, WM_QUIT, static_cast<WPARAM>(q.quitCode), 0);
            if (remove) {
                q.quit = false;
            }
            return true;
        }
        if (TakeFrom(q.input, hwnd, min, max, remove, out)) {
            return true;
        }
        // Nothing queued: see whether the driver has something, then look again.
        if (round == 0 && !PumpDriverEvents()) {
            break;
        }
    }
    if (MatchesRange(WM_PAINT, min, max)) {
        if (Window* w = FindWindowToPaint(hwnd)) {
            out = MakeMsg(w->handle, WM_PAINT, 0, 0);
            if (remove && w->update.Empty()) {
                w->internalPaint = false;
            }
            return true;
        }
    }
    if (MatchesRange(WM_TIMER, min, max) && TakeDueTimer(hwnd, remove, out)) {
        out.time = static_cast<DWORD>(NowMs());
        out.pt = CurrentCursorPos();
        return true;
    }
    FlushPresents();
    return false;
}

void Remember(const MSG& m) {
    ThreadQueue().lastTime = m.time;
    ThreadQueue().lastPos = m.pt;
}

// Blocks until the driver has something or the next timer is due.
bool WaitForWork() {
    FlushPresents();
    const DWORD timeout = NextTimerDelay();
    if (const Driver* d = CurrentDriver()) {
        d->waitEvents(timeout);
        return true;
    }
    // Without a driver nothing can arrive but timers.
    if (timeout == INFINITE) {
        return false;
    }
    Sleep(timeout);
    return true;
}

}  // namespace

LRESULT SendToWindow(Window* w, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (w == nullptr || w->destroyed) {
        return 0;
    }
    WindowRef keep = RefWindow(w->handle);
    if (!keep) {
        return 0;
    }
    WNDPROC proc = w->proc;
    if (proc == nullptr) {
        return DefWindowProcW(w->handle, msg, wParam, lParam);
    }
    return proc(w->handle, msg, wParam, lParam);
}

void PurgeMessages(HWND hwnd) {
    auto drop = [hwnd](std::deque<QueuedMessage>& list) {
        list.erase(
            std::remove_if(list.begin(), list.end(), [hwnd](const QueuedMessage& m) { return m.msg.hwnd == hwnd; }),
            list.end());
    };
    drop(ThreadQueue().posted);
    drop(ThreadQueue().input);
}

void QueueInputMessage(const MSG& msg, std::u16string keyText) {
    auto& input = ThreadQueue().input;
    if (msg.message == WM_MOUSEMOVE && !input.empty() && input.back().msg.message == WM_MOUSEMOVE &&
        input.back().msg.hwnd == msg.hwnd) {
        input.back().msg = msg;
        input.back().keys = std::make_shared<const KeySnapshot>(AsyncKeys());
        return;
    }
    input.push_back(QueuedMessage{msg, std::move(keyText), std::make_shared<const KeySnapshot>(AsyncKeys())});
}

bool QueueTouchMessage(HWND hwnd, WPARAM wParam, LPARAM lParam) {
    if (FindWindowObject(hwnd, false) == nullptr) {
        return false;
    }
    QueueInputMessage(MakeMsg(hwnd, WM_TOUCH, wParam, lParam));
    return true;
}

bool PostInternal(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    auto& posted = ThreadQueue().posted;
    if (posted.size() >= kPostedLimit) {
        SetLastError(ERROR_NOT_ENOUGH_QUOTA);
        return false;
    }
    posted.push_back(QueuedMessage{MakeMsg(hwnd, message, wParam, lParam), {}, nullptr});
    return true;
}

}  // namespace winapi

using namespace winapi;

LRESULT WINAPI SendMessageW(HWND hWnd, UINT Msg, WPARAM wParam, LPARAM lParam) {
    if (hWnd == HWND_BROADCAST) {
        std::vector<HWND> tops;
        for (Window* t : TopLevelWindows()) {
            tops.push_back(t->handle);
        }
        for (HWND h : tops) {
            SendToWindow(FindWindowObject(h, false), Msg, wParam, lParam);
        }
        return 0;
    }
    Window* w = FindWindowObject(hWnd);
    if (w == nullptr) {
        return 0;
    }
    return SendToWindow(w, Msg, wParam, lParam);
}

LRESULT WINAPI SendDlgItemMessageW(HWND hDlg, int nIDDlgItem, UINT Msg, WPARAM wParam, LPARAM lParam) {
    HWND item = GetDlgItem(hDlg, nIDDlgItem);
    return item != nullptr ? SendMessageW(item, Msg, wParam, lParam) : 0;
}

BOOL WINAPI PostMessageW(HWND hWnd, UINT Msg, WPARAM wParam, LPARAM lParam) {
    if (hWnd == HWND_BROADCAST) {
        bool all = true;
        for (Window* t : TopLevelWindows()) {
            all = PostInternal(t->handle, Msg, wParam, lParam) && all;
        }
        return all ? TRUE : FALSE;
    }
    if (hWnd != nullptr && FindWindowObject(hWnd) == nullptr) {
        return FALSE;
    }
    return PostInternal(hWnd, Msg, wParam, lParam) ? TRUE : FALSE;
}

BOOL WINAPI PostThreadMessageW(DWORD idThread, UINT Msg, WPARAM wParam, LPARAM lParam) {
    if (idThread != GetCurrentThreadId()) {
        SetLastError(1444L);  // ERROR_INVALID_THREAD_ID
        return FALSE;
    }
    return PostInternal(nullptr, Msg, wParam, lParam) ? TRUE : FALSE;
}

void WINAPI PostQuitMessage(int nExitCode) {
    ThreadQueue().quit = true;
    ThreadQueue().quitCode = nExitCode;
}

BOOL WINAPI PeekMessageW(LPMSG lpMsg, HWND hWnd, UINT wMsgFilterMin, UINT wMsgFilterMax, UINT wRemoveMsg) {
    if (lpMsg == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    MSG m{};
    if (!PeekImpl(m, hWnd, wMsgFilterMin, wMsgFilterMax, wRemoveMsg)) {
        return FALSE;
    }
    *lpMsg = m;
    if (wRemoveMsg & PM_REMOVE) {
        Remember(m);
    }
    return TRUE;
}

BOOL WINAPI GetMessageW(LPMSG lpMsg, HWND hWnd, UINT wMsgFilterMin, UINT wMsgFilterMax) {
    if (lpMsg == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return -1;
    }
    for (;;) {
        MSG m{};
        if (PeekImpl(m, hWnd, wMsgFilterMin, wMsgFilterMax, PM_REMOVE)) {
            *lpMsg = m;
            Remember(m);
            return m.message == WM_QUIT ? FALSE : TRUE;
        }
        if (hWnd != nullptr && hWnd != reinterpret_cast<HWND>(static_cast<LONG_PTR>(-1)) &&
            FindWindowObject(hWnd, false) == nullptr) {
            SetLastError(ERROR_INVALID_WINDOW_HANDLE);
            return -1;
        }
        if (!WaitForWork()) {
            // Nothing can ever arrive: fail rather than hang.
            SetLastError(ERROR_INVALID_FUNCTION);
            return -1;
        }
    }
}

BOOL WINAPI WaitMessage(void) {
    MSG m{};
    if (PeekImpl(m, nullptr, 0, 0, PM_NOREMOVE)) {
        return TRUE;
    }
    return WaitForWork() ? TRUE : FALSE;
}

DWORD WINAPI GetQueueStatus(UINT flags) {
    DWORD status = 0;
    for (const auto& m : ThreadQueue().posted) {
        (void)m;
        status |= QS_POSTMESSAGE | QS_ALLPOSTMESSAGE;
    }
    if (ThreadQueue().quit) {
        status |= QS_POSTMESSAGE | QS_ALLPOSTMESSAGE;
    }
    for (const auto& m : ThreadQueue().input) {
        if (m.msg.message == WM_MOUSEMOVE) {
            status |= QS_MOUSEMOVE;
        } else if (m.msg.message >= WM_MOUSEFIRST && m.msg.message <= WM_MOUSELAST) {
            status |= QS_MOUSEBUTTON;
        } else if (m.msg.message >= WM_KEYFIRST && m.msg.message <= WM_KEYLAST) {
            status |= QS_KEY;
        } else if (m.msg.message == WM_TOUCH) {
            status |= QS_TOUCH;
        } else {
            status |= QS_POSTMESSAGE;
        }
    }
    if (FindWindowToPaint(nullptr) != nullptr) {
        status |= QS_PAINT;
    }
    if (NextTimerDelay() == 0) {
        status |= QS_TIMER;
    }
    status &= flags;
    return (status << 16) | status;
}

BOOL WINAPI InSendMessage(void) { return FALSE; }

DWORD WINAPI GetMessageTime(void) { return ThreadQueue().lastTime; }

DWORD WINAPI GetMessagePos(void) {
    return static_cast<DWORD>(
        MAKELONG(static_cast<SHORT>(ThreadQueue().lastPos.x), static_cast<SHORT>(ThreadQueue().lastPos.y)));
}

BOOL WINAPI TranslateMessage(CONST MSG* lpMsg) {
    if (lpMsg == nullptr) {
        return FALSE;
    }
    const UINT m = lpMsg->message;
    if (m != WM_KEYDOWN && m != WM_SYSKEYDOWN && m != WM_KEYUP && m != WM_SYSKEYUP) {
        return FALSE;
    }
    if (m == WM_KEYUP || m == WM_SYSKEYUP) {
        return TRUE;
    }
    std::u16string text;
    const MSG& last = ThreadQueue().lastKey;
    if (last.hwnd == lpMsg->hwnd && last.message == m && last.wParam == lpMsg->wParam && last.lParam == lpMsg->lParam &&
        last.time == lpMsg->time) {
        text = ThreadQueue().lastKeyText;
    } else {
        // A key message that did not come from the driver (posted by the program):
        // type what the key types without modifiers.
        const WPARAM vk = lpMsg->wParam;
        if (vk >= 'A' && vk <= 'Z') {
            text = std::u16string(1, static_cast<char16_t>((GetKeyState(VK_SHIFT) < 0 ? 'A' : 'a') + (vk - 'A')));
        } else if ((vk >= '0' && vk <= '9') || vk == VK_SPACE) {
            text = std::u16string(1, static_cast<char16_t>(vk));
        } else if (vk == VK_RETURN) {
            text = u"\r";
        } else if (vk == VK_ESCAPE) {
            text = u"\x1b";
        } else if (vk == VK_TAB) {
            text = u"\t";
        } else if (vk == VK_BACK) {
            text = u"\b";
        }
    }
    const UINT charMsg = m == WM_SYSKEYDOWN ? WM_SYSCHAR : WM_CHAR;
    for (char16_t c : text) {
        // With the queue full the rest of the text is lost, as any post past the quota is.
        if (!PostInternal(lpMsg->hwnd, charMsg, c, lpMsg->lParam)) {
            break;
        }
    }
    return TRUE;
}

LRESULT WINAPI DispatchMessageW(CONST MSG* lpMsg) {
    if (lpMsg == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    if (lpMsg->message == WM_TIMER && lpMsg->lParam != 0) {
        // Only a procedure that some timer was set with is called, so that a forged
        // WM_TIMER cannot jump to an arbitrary address.
        auto proc = reinterpret_cast<TIMERPROC>(lpMsg->lParam);
        if (IsKnownTimerProc(proc)) {
            proc(lpMsg->hwnd, WM_TIMER, lpMsg->wParam, GetTickCount());
            return 0;
        }
    }
    if (lpMsg->hwnd == nullptr) {
        return 0;
    }
    Window* w = FindWindowObject(lpMsg->hwnd);
    if (w == nullptr) {
        return 0;
    }
    return SendToWindow(w, lpMsg->message, lpMsg->wParam, lpMsg->lParam);
}

UINT WINAPI RegisterWindowMessageW(LPCWSTR lpString) {
    static std::vector<std::u16string> names;
    if (lpString == nullptr || lpString[0] == 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    std::u16string key(lpString);
    for (char16_t& c : key) {
        if (c >= u'a' && c <= u'z') {
            c = static_cast<char16_t>(c - u'a' + u'A');
        }
    }
    auto it = std::find(names.begin(), names.end(), key);
    if (it == names.end()) {
        if (names.size() >= 0x1000) {
            SetLastError(ERROR_NOT_ENOUGH_MEMORY);
            return 0;
        }
        names.push_back(key);
        it = names.end() - 1;
    }
    return 0xE000u + static_cast<UINT>(it - names.begin());
}
