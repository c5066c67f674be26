// A WM_TOUCH batch as the tests write it: its records read through the message's handle
// as the program reads them, each described by `describe`, one space between them.
#pragma once

#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace touchtest {

template <typename Describe>
std::string BatchText(WPARAM wParam, LPARAM lParam, Describe describe) {
    std::vector<TOUCHINPUT> records(LOWORD(wParam));
    EXPECT_TRUE(
        GetTouchInputInfo(reinterpret_cast<HTOUCHINPUT>(lParam), LOWORD(wParam), records.data(), sizeof(TOUCHINPUT)));
    std::string batch;
    for (const TOUCHINPUT& r : records) {
        batch += (batch.empty() ? "" : " ") + describe(r);
    }
    return batch;
}

}  // namespace touchtest
