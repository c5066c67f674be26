/*
 * Builds a window class whose procedure records every message it receives into one process-wide
 * vector, then lets an optional test-installed override answer or falls back to DefWindowProcW.
 * Register adds the class only when GetClassInfoW cannot find it, so LogClass and LogClassNoBrush
 * may be called before every window creation. Messages, Received and Count all read that same log,
 * filtered by window (nullptr means any window) and by message. Tests clear the log with
 * Log().clear() between phases.
 */
#include "msg_log.h"

#include <algorithm>

namespace wintest {
namespace {

Override g_override;

LRESULT CALLBACK LogProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    // The message is appended before the override runs, so messages the override answers are still
    // recorded, and messages sent while this one is handled appear after it.
    Log().push_back(Logged{hwnd, msg, wParam, lParam});
    LRESULT result = 0;
    // An empty std::function tests false, so SetOverride(nullptr) restores plain DefWindowProcW
    // handling.
    if (g_override && g_override(hwnd, msg, wParam, lParam, result)) {
        return result;
    }
    return DefWindowProcW(hwnd, msg, wParam, lParam);
}

LPCWSTR Register(LPCWSTR name, HBRUSH brush) {
    WNDCLASSW wc{};
    // If the class already exists its settings are kept, so the brush argument only takes effect
    // on the first registration.
    if (!GetClassInfoW(GetModuleHandleW(nullptr), name, &wc)) {
        wc.lpfnWndProc = LogProc;
        wc.hInstance = GetModuleHandleW(nullptr);
        wc.hbrBackground = brush;
        wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
        wc.lpszClassName = name;
        RegisterClassW(&wc);
    }
    return name;
}

}  // namespace

std::vector<Logged>& Log() {
    static std::vector<Logged> log;
    return log;
}

void SetOverride(Override o) { g_override = std::move(o); }

LPCWSTR LogClass() { return Register(TEXT("LogWindow"), reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1)); }

LPCWSTR LogClassNoBrush() { return Register(TEXT("LogWindowNoBrush"), nullptr); }

std::vector<UINT> Messages(HWND hwnd, const std::vector<UINT>& which) {
    std::vector<UINT> out;
    for (const Logged& l : Log()) {
        if (hwnd != nullptr && l.hwnd != hwnd) {
            continue;
        }
        if (std::find(which.begin(), which.end(), l.msg) != which.end()) {
            out.push_back(l.msg);
        }
    }
    return out;
}

bool Received(HWND hwnd, UINT msg) { return Count(hwnd, msg) > 0; }

int Count(HWND hwnd, UINT msg) {
    int n = 0;
    for (const Logged& l : Log()) {
        if ((hwnd == nullptr || l.hwnd == hwnd) && l.msg == msg) {
            ++n;
        }
    }
    return n;
}

}  // namespace wintest
