// Broken templates handed to the Win32 functions are refused without reading past
// them. (Linux only: Windows reads a broken template wherever it leads.)
#include "dialog_fixture.h"

#include <cstring>

using namespace dlgtest;

namespace {

TEST_F(DialogTest, MalformedTemplateIsRefusedByEveryEntryPoint) {
    DialogTemplateFields d;
    d.items = {Probe(TEXT("p"), 1)};
    d.itemCountOverride = 5;  // says five, holds one
    // The functions take no size: they read at most a fixed bound (1 MiB), so the
    // template sits at the start of a larger zeroed block to keep every read inside it.
    const std::vector<BYTE> bytes = BuildTemplate(d);
    std::vector<DWORD> block((2u << 20) / sizeof(DWORD), 0);
    std::memcpy(block.data(), bytes.data(), bytes.size());
    const auto* tmpl = reinterpret_cast<LPCDLGTEMPLATEW>(block.data());
    SetLastError(0);
    EXPECT_EQ(CreateDialogIndirectParamW(nullptr, tmpl, nullptr, LoggingDialogProc, 0), nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_DATA));
    EXPECT_EQ(DialogBoxIndirectParamW(nullptr, tmpl, nullptr, LoggingDialogProc, 0), -1);
    EXPECT_TRUE(Log().empty());  // no window was ever made
    EXPECT_EQ(CreateDialogIndirectParamW(nullptr, nullptr, nullptr, LoggingDialogProc, 0), nullptr);
}

}  // namespace
