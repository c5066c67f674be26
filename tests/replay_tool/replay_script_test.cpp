// The replay script parser: what it accepts, and the line and reason of what it refuses.
#include "replay_script.h"
#include "replay_runner.h"

#include <windows.h>

#include <gtest/gtest.h>

#include "user/driver.h"

namespace {

using replay::ParseError;
using replay::ParseScript;
using replay::Script;

// Checks replay::ParseScript against a 1920×1080 screen. It tests which lines become steps and
// with what numbers, text or touch records. For refused scripts it checks the 1-based line and a
// message containing the reason. It also checks replay::LookupKey's names and that
// replay::Commands() lists every command. The screen size passed to ParseScript sets the click
// ranges, so "click 1920 5" fails with "0 to 1919".
TEST(ReplayScript, AcceptsEveryCommandCommentsAndBlankLines) {
    const std::string text =
        "# a comment\n"
        "\n"
        "wait 100   # trailing comment\n"
        "click 0 0\r\n"
        "rclick 1919 1079\n"
        "key a\n"
        "key alt+space\n"
        "key f12\n"
        "move-window -20 30\n"
        "resize-window 640 480\n"
        "snapshot out/shot.png\n";
    Script script;
    ParseError error;
    // On failure this prints the reported line and message.
    ASSERT_TRUE(ParseScript(text, 1920, 1080, script, error)) << error.line << ": " << error.message;
    // Eleven lines give nine steps: the comment line and the blank line make none, and a trailing
    // comment or "\r\n" does not spoil a line.
    ASSERT_EQ(script.steps.size(), 9u);
    EXPECT_EQ(script.steps[0].line, 3);
    EXPECT_STREQ(script.steps[0].command->name, "wait");
    EXPECT_EQ(script.steps[0].numbers, (std::vector<long>{100}));
    // 1919 and 1079 are the largest values accepted on a 1920×1080 screen.
    EXPECT_EQ(script.steps[2].numbers, (std::vector<long>{1919, 1079}));
    // move-window accepts negative offsets.
    EXPECT_EQ(script.steps[6].numbers, (std::vector<long>{-20, 30}));
    EXPECT_EQ(script.steps[8].text, "out/shot.png");
}

TEST(ReplayScript, RefusesBadLinesNamingLineAndReason) {
    struct Case {
        const char* text;
        int line;
        // Matched as a substring, so the full message may say more.
        const char* reason;  // a part of the message
    };
    // The last case shows that command names are case-sensitive and that comment and blank lines
    // still count toward the line number.
    const Case cases[] = {
        {"jump 1\n", 1, "unknown command 'jump'"},
        {"wait 1\nclick 1\n", 2, "usage: click X Y"},
        {"click 1 2 3\n", 1, "wrong number of arguments"},
        {"wait -1\n", 1, "out of range"},
        {"wait 3600001\n", 1, "out of range"},
        {"wait 1.5\n", 1, "not a whole number"},
        {"wait 99999999999999999999\n", 1, "not a whole number"},
        {"click 1920 5\n", 1, "out of range (0 to 1919)"},
        {"click 5 1080\n", 1, "out of range (0 to 1079)"},
        {"rclick x 5\n", 1, "not a whole number"},
        {"key f13\n", 1, "unknown key 'f13'"},
        {"key f0\n", 1, "unknown key"},
        {"key ctrl+q\n", 1, "unknown key"},
        {"resize-window 0 10\n", 1, "out of range"},
        {"move-window 40000 0\n", 1, "out of range"},
        {"snapshot shot.jpg\n", 1, "does not end in .png"},
        {"snapshot\n", 1, "usage: snapshot FILE.png"},
        {"# ok\n\n  \nWAIT 5\n", 4, "unknown command 'WAIT'"},
    };
    for (const Case& c : cases) {
        Script script;
        ParseError error;
        // Every case must fail, and both the line and the reason are checked.
        EXPECT_FALSE(ParseScript(c.text, 1920, 1080, script, error)) << c.text;
        EXPECT_EQ(error.line, c.line) << c.text;
        EXPECT_NE(error.message.find(c.reason), std::string::npos) << c.text << " -> " << error.message;
    }
}

TEST(ReplayScript, KeyNames) {
    struct Case {
        const char* name;
        unsigned vk;
        unsigned modifiers;
        std::u16string text;
    };
    // A lower-case letter has no modifiers and an upper-case one adds kModShift. Function and
    // arrow keys produce no text.
    const Case cases[] = {
        {"a", 'A', 0, u"a"},
        {"Z", 'Z', winapi::kModShift, u"Z"},
        {"7", '7', 0, u"7"},
        {"escape", VK_ESCAPE, 0, u"\x1b"},
        {"return", VK_RETURN, 0, u"\r"},
        {"space", VK_SPACE, 0, u" "},
        {"tab", VK_TAB, 0, u"\t"},
        {"alt+space", VK_SPACE, winapi::kModAlt, u" "},
        {"f1", VK_F1, 0, u""},
        {"f10", VK_F10, 0, u""},
        {"up", VK_UP, 0, u""},
        {"left", VK_LEFT, 0, u""},
    };
    for (const Case& c : cases) {
        replay::KeyInfo key;
        ASSERT_TRUE(replay::LookupKey(c.name, key)) << c.name;
        EXPECT_EQ(key.vk, c.vk) << c.name;
        EXPECT_EQ(key.modifiers, c.modifiers) << c.name;
        EXPECT_EQ(key.text, c.text) << c.name;
    }
    replay::KeyInfo key;
    // Rejected: an empty name, two letters, punctuation, f99, and alt with a letter.
    for (const char* bad : {"", "ab", "!", "f99", "alt+x"}) {
        EXPECT_FALSE(replay::LookupKey(bad, key)) << bad;
    }
}

TEST(ReplayScript, TouchReportsHaveTheirOwnArguments) {
    Script script;
    ParseError error;
    // Touch coordinates are not held to the screen size: x 20000 passes on a 1920-wide screen.
    // Flags may be names joined by "|" or hex.
    ASSERT_TRUE(ParseScript("wait 5\ntouch 1 20000 20000 down|primary 2 300 400 0x2\n", 1920, 1080, script, error))
        << error.message;
    ASSERT_EQ(script.steps.size(), 2u);
    ASSERT_EQ(script.steps[1].touches.size(), 2u);
    EXPECT_EQ(script.steps[1].touches[0].dwID, 1u);
    EXPECT_EQ(script.steps[1].touches[0].x, 20000);
    EXPECT_EQ(script.steps[1].touches[0].dwFlags, static_cast<DWORD>(TOUCHEVENTF_DOWN | TOUCHEVENTF_PRIMARY));
    EXPECT_EQ(script.steps[1].touches[1].y, 400);
    for (const char* bad : {"touch\n", "touch 1 2 3\n", "touch 1 2 3 sideways\n"}) {
        EXPECT_FALSE(ParseScript(bad, 1920, 1080, script, error)) << bad;
        EXPECT_EQ(error.line, 1) << bad;
        EXPECT_FALSE(error.message.empty()) << bad;
    }
}

TEST(ReplayScript, EveryCommandHasAnEntryInTheTable) {
    // Each name is searched for, so the table may list commands in any order.
    for (const char* name : {"wait", "click", "rclick", "key", "move-window", "resize-window", "snapshot", "touch"}) {
        bool found = false;
        for (const auto& c : replay::Commands()) {
            found = found || std::string(c.name) == name;
        }
        EXPECT_TRUE(found) << name;
    }
}

}  // namespace
