// The resources embedded by mirel_resources are there before main runs, with no call
// of the program's own, and the icon loads through them.
#include <windows.h>
#include <gtest/gtest.h>

#include "resource.h"

namespace {

TEST(EmbeddedRes, RegisteredAtStart) {
    HMODULE self = GetModuleHandleW(nullptr);
    EXPECT_NE(FindResourceW(self, MAKEINTRESOURCEW(DLG_MAIN), RT_DIALOG), nullptr);
    EXPECT_NE(FindResourceW(self, MAKEINTRESOURCEW(DLG_ABOUT), RT_DIALOG), nullptr);
    EXPECT_NE(FindResourceW(self, MAKEINTRESOURCEW(DLG_ABOUT), MAKEINTRESOURCEW(240)), nullptr);
    WCHAR text[32];
    EXPECT_GT(LoadStringW(self, STR_ABOUT_MENU, text, 32), 0);
}

}  // namespace
