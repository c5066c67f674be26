// A popup menu being shown and tracked: the state shared by the tracking loop
// (popup_track.cpp) and the popup's window (popup_window.cpp).
#pragma once

#include <windows.h>

#include "user/menu/popup_draw.h"
#include "user/menu/popup_layout.h"

namespace winapi {

struct PopupOutcome {
    bool chosen = false;
    UINT id = 0;
    bool byMouse = false;
    POINT at{};  // screen position of the click that chose it
};

struct PopupState {
    HMENU menu = nullptr;
    HWND owner = nullptr;
    HWND window = nullptr;
    UINT flags = 0;
    bool systemMenu = false;
    bool notify = true;  // not TPM_NONOTIFY
    PopupMetrics metrics;
    PopupLayout layout;
    PopupFonts fonts;
    int hot = -1;
    bool done = false;
    PopupOutcome outcome;
};

// The popup window for a state: a top-level WS_POPUP window (override-redirect on
// X11) owned by the state's owner. Returns nullptr on failure.
[[nodiscard]] HWND CreatePopupWindow(PopupState& state, POINT topLeft);

// Shows `menu` at `at` (screen) for `owner` and runs the menu's modal loop until an
// item is chosen or the menu is cancelled. byKeyboard: the first item that can be
// chosen is highlighted at once, as when the menu is opened with the keyboard.
// Fails (nothing chosen) with the last error set when the menu or the owner is
// invalid, or another menu is already being tracked.
[[nodiscard]] PopupOutcome RunPopupMenu(HMENU menu, UINT flags, POINT at, HWND owner, bool systemMenu, bool byKeyboard);

// The window of the popup menu being tracked, or null. While it is open it holds the
// pointer of the whole display, and touch contacts that land go to it.
[[nodiscard]] HWND TrackedPopupWindow() noexcept;

}  // namespace winapi
