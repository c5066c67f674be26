// A window class that records the messages its windows receive, for message-sequence
// tests. Win32 only.
#pragma once

#include <windows.h>

#include <functional>
#include <vector>

namespace wintest {

struct Logged {
    HWND hwnd;
    UINT msg;
    WPARAM wParam;
    LPARAM lParam;
};

// Everything the logging windows received, in order.
std::vector<Logged>& Log();
// Optional per-message override: return true to answer with `result` instead of
// DefWindowProcW.
using Override = std::function<bool(HWND, UINT, WPARAM, LPARAM, LRESULT& result)>;
void SetOverride(Override o);

// The class name ("LogWindow"); registered on first use, with a white class brush.
LPCWSTR LogClass();
// The same, without a class brush.
LPCWSTR LogClassNoBrush();

// The logged messages of one window (or all, for nullptr) whose message is in `which`.
std::vector<UINT> Messages(HWND hwnd, const std::vector<UINT>& which);
// Whether the log holds `msg` for `hwnd`.
bool Received(HWND hwnd, UINT msg);
int Count(HWND hwnd, UINT msg);

}  // namespace wintest
