// CString::LoadString against the program's own string table.
#include "cstring.h"
#include "cstring_printer.h"
#include "resource.h"

#include <gtest/gtest.h>

namespace {

TEST(CStringLoadString, LoadsFromTheStringTable) {
    CString s;
    ASSERT_TRUE(s.LoadString(STR_ABOUT_MENU));
    EXPECT_EQ(s, CString(_T("关于 Mirel(&A)...")));
}

TEST(CStringLoadString, MissingStringLeavesTextAlone) {
    CString s(_T("kept"));
    EXPECT_FALSE(s.LoadString(0xFFF0));
    EXPECT_EQ(s, CString(_T("kept")));
}

}  // namespace
