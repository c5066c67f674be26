// A window procedure that does with WM_TOUCH what the main dialog does: GetTouchInputInfo,
// ProcessTouchBatch with ScreenToClient, CloseTouchInputHandle. The touch benchmarks
// deliver to it, so that their figures include the program's own share.
#pragma once

#include <windows.h>

#include "touch_batch.h"

#include <vector>

namespace touchbench {

inline TouchState& DialogTouchState() {
    static TouchState state;
    return state;
}

inline LRESULT CALLBACK DialogLikeProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg != WM_TOUCH) {
        return DefWindowProcW(hwnd, msg, wParam, lParam);
    }
    const UINT count = LOWORD(wParam);
    const auto input = reinterpret_cast<HTOUCHINPUT>(lParam);
    std::vector<TOUCHINPUT> records(count);
    const bool ok = count != 0 && GetTouchInputInfo(input, count, records.data(), sizeof(TOUCHINPUT));
    ProcessTouchBatch(DialogTouchState(), ok ? records.data() : nullptr, ok ? count : 0,
                      [hwnd](POINT& p) { ScreenToClient(hwnd, &p); });
    CloseTouchInputHandle(input);
    return 0;
}

}  // namespace touchbench
