// The arguments of a scripted touch report: accepted forms and the errors of bad ones.
#include <windows.h>

#include "touch_script.h"

#include <gtest/gtest.h>

namespace {

using replay::ParseTouchScriptArgs;

TEST(TouchScript, ParsesGroupsOfIdXYFlags) {
    std::vector<TOUCHINPUT> r;
    std::string error;
    ASSERT_TRUE(ParseTouchScriptArgs("  1 25000 18000 down|primary\t2 -150 0x10 0x2  4294967295 0 0 up", r, error))
        << error;
    ASSERT_EQ(r.size(), 3u);
    EXPECT_EQ(r[0].dwID, 1u);
    EXPECT_EQ(r[0].x, 25000);
    EXPECT_EQ(r[0].y, 18000);
    EXPECT_EQ(r[0].dwFlags, static_cast<DWORD>(TOUCHEVENTF_DOWN | TOUCHEVENTF_PRIMARY));
    EXPECT_EQ(r[1].x, -150);
    EXPECT_EQ(r[1].y, 16);
    EXPECT_EQ(r[1].dwFlags, static_cast<DWORD>(TOUCHEVENTF_DOWN));
    EXPECT_EQ(r[2].dwID, 0xFFFFFFFFu);
    EXPECT_EQ(r[2].dwFlags, static_cast<DWORD>(TOUCHEVENTF_UP));
    EXPECT_EQ(r[2].hSource, nullptr);
    EXPECT_EQ(r[2].dwTime, 0u);

    ASSERT_TRUE(ParseTouchScriptArgs("0x7 -2147483648 2147483647 move|inrange", r, error)) << error;
    EXPECT_EQ(r[0].dwID, 7u);
    EXPECT_EQ(r[0].x, -2147483647 - 1);
    EXPECT_EQ(r[0].y, 2147483647);
    EXPECT_EQ(r[0].dwFlags, static_cast<DWORD>(TOUCHEVENTF_MOVE | TOUCHEVENTF_INRANGE));
}

TEST(TouchScript, RejectsBadArgumentsAndKeepsNothing) {
    const char* bad[] = {
        "",                      // no record
        "1 2 3",                 // a group cut short
        "1 2 3 down 4",          // a second group cut short
        "-1 0 0 down",           // IDs are unsigned
        "4294967296 0 0 down",   // one past the top
        "1 2147483648 0 down",   // X past LONG
        "1 0 -2147483649 down",  // Y past LONG
        "1 0 0 dwn",             // unknown name
        "1 0 0 down|",           // empty name
        "1 0 0 |down",
        "1 0 0 0x",           // hex without digits
        "1 0 0 0x100000000",  // past DWORD
        "1 0 0 12",           // decimal flags are not allowed: names or hex
        "1 1.5 0 down",       // not an integer
        "1 0x 0 down",
        "1 -0x 0 down",
        "1 --5 0 down",
        "x 0 0 down",
    };
    for (const char* args : bad) {
        std::vector<TOUCHINPUT> r(3);
        std::string error;
        EXPECT_FALSE(ParseTouchScriptArgs(args, r, error)) << "'" << args << "'";
        EXPECT_TRUE(r.empty()) << args;
        EXPECT_FALSE(error.empty()) << args;
    }
}

}  // namespace
