// The replay script: one command a line, read whole before the run starts.
//
//   wait MS              let MS milliseconds of virtual time pass
//   click X Y            left button down and up at screen pixel (X, Y)
//   rclick X Y           the same with the right button
//   key NAME             a key pressed and released: a letter or digit, escape, return,
//                        space, tab, backspace, alt+space, f1..f12, up, down, left, right
//   move-window X Y      the window manager moves the foreground window's client area
//   resize-window W H    the window manager resizes it
//   snapshot FILE.png    the whole virtual screen, written as a PNG
//   touch ID X Y FLAGS [ID X Y FLAGS ...]
//                        one touch report (X, Y in hundredths of a screen pixel):
//                        each contact goes to the window it landed on
//   # ...                a comment; blank lines are ignored too
//
// Commands are a table (CommandEntry): a new command is one more entry.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

namespace replay {

class Runner;
struct Step;

enum class ArgKind {
    Milliseconds,  // 0 .. 3 600 000
    ScreenX,       // 0 .. screen width - 1
    ScreenY,       // 0 .. screen height - 1
    Coordinate,    // -32768 .. 32767 (window positions may be off screen)
    Size,          // 1 .. 32767
    KeyName,
    PngPath,
};

struct CommandEntry {
    const char* name;
    std::vector<ArgKind> args;
    // What the step does when its time comes.
    void (*run)(Runner& runner, const Step& step);
    // For commands with arguments of their own form: parses everything after the
    // command word instead of `args`; returns false with a message on error.
    bool (*parseRest)(const std::string& rest, Step& step, std::string& error) = nullptr;
};

struct Step {
    int line = 0;
    const CommandEntry* command = nullptr;
    std::vector<long> numbers;        // the numeric arguments, in order
    std::string text;                 // the key name or file name, if any
    std::vector<TOUCHINPUT> touches;  // touch: the report's records
};

struct Script {
    std::vector<Step> steps;
};

struct ParseError {
    int line = 0;
    std::string message;
};

// The table of commands.
[[nodiscard]] const std::vector<CommandEntry>& Commands();

// Parses a whole script. Returns false and fills `error` (the first bad line) if any
// line is not a valid command; nothing is run then.
[[nodiscard]] bool ParseScript(const std::string& text, int screenWidth, int screenHeight, Script& script,
                               ParseError& error);

// A key name as the script spells it: virtual-key code, modifiers (DriverModifier bits)
// and the text it types. False for an unknown name.
struct KeyInfo {
    unsigned vk = 0;
    unsigned modifiers = 0;
    std::u16string text;
};
[[nodiscard]] bool LookupKey(const std::string& name, KeyInfo& key);

}  // namespace replay
