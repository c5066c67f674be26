// The script parser: table-driven, strict about numbers, and never runs a bad script.
#include "replay_script.h"

#include "replay_runner.h"
#include "touch_script.h"

#include <windows.h>

#include "user/driver.h"

#include <cerrno>
#include <cstdlib>
#include <sstream>

namespace replay {
namespace {

constexpr long kMaxWait = 3600000;  // one hour of virtual time per step is plenty

std::vector<std::string> Split(const std::string& line) {
    std::vector<std::string> words;
    std::istringstream in(line);
    std::string w;
    while (in >> w) {
        words.push_back(w);
    }
    return words;
}

bool ParseNumber(const std::string& word, long& value) {
    if (word.empty()) {
        return false;
    }
    errno = 0;
    char* end = nullptr;
    const long v = std::strtol(word.c_str(), &end, 10);
    if (errno != 0 || end == word.c_str() || *end != '\0') {
        return false;
    }
    value = v;
    return true;
}

const char* KindName(ArgKind kind) {
    switch (kind) {
    case ArgKind::Milliseconds: return "milliseconds";
    case ArgKind::ScreenX: return "X";
    case ArgKind::ScreenY: return "Y";
    case ArgKind::Coordinate: return "coordinate";
    case ArgKind::Size: return "size";
    case ArgKind::KeyName: return "key name";
    case ArgKind::PngPath: return "FILE.png";
    }
    return "argument";
}

std::string Usage(const CommandEntry& entry) {
    std::string u = entry.name;
    for (ArgKind k : entry.args) {
        u += ' ';
        u += KindName(k);
    }
    return u;
}

// Checks one argument; on error returns the message.
std::string CheckArg(ArgKind kind, const std::string& word, int screenWidth, int screenHeight, Step& step) {
    auto range = [&](long lo, long hi) -> std::string {
        long v = 0;
        if (!ParseNumber(word, v)) {
            return "'" + word + "' is not a whole number";
        }
        if (v < lo || v > hi) {
            return "'" + word + "' is out of range (" + std::to_string(lo) + " to " + std::to_string(hi) + ")";
        }
        step.numbers.push_back(v);
        return {};
    };
    switch (kind) {
    case ArgKind::Milliseconds: return range(0, kMaxWait);
    case ArgKind::ScreenX: return range(0, screenWidth - 1);
    case ArgKind::ScreenY: return range(0, screenHeight - 1);
    case ArgKind::Coordinate: return range(-32768, 32767);
    case ArgKind::Size: return range(1, 32767);
    case ArgKind::KeyName: {
        KeyInfo key;
        if (!LookupKey(word, key)) {
            return "unknown key '" + word + "'";
        }
        step.text = word;
        return {};
    }
    case ArgKind::PngPath:
        if (word.size() < 5 || word.compare(word.size() - 4, 4, ".png") != 0) {
            return "'" + word + "' does not end in .png";
        }
        step.text = word;
        return {};
    }
    return "bad argument";
}

bool ParseTouch(const std::string& rest, Step& step, std::string& error) {
    return ParseTouchScriptArgs(rest, step.touches, error);
}

}  // namespace

const std::vector<CommandEntry>& Commands() {
    static const std::vector<CommandEntry> commands = {
        {"wait", {ArgKind::Milliseconds}, RunWait},
        {"click", {ArgKind::ScreenX, ArgKind::ScreenY}, RunClick},
        {"rclick", {ArgKind::ScreenX, ArgKind::ScreenY}, RunRightClick},
        {"key", {ArgKind::KeyName}, RunKey},
        {"move-window", {ArgKind::Coordinate, ArgKind::Coordinate}, RunMoveWindow},
        {"resize-window", {ArgKind::Size, ArgKind::Size}, RunResizeWindow},
        {"snapshot", {ArgKind::PngPath}, RunSnapshot},
        {"touch", {}, RunTouch, ParseTouch},
    };
    return commands;
}

bool ParseScript(const std::string& text, int screenWidth, int screenHeight, Script& script, ParseError& error) {
    script.steps.clear();
    std::istringstream in(text);
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
        ++number;
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        const std::size_t hash = line.find('#');
        if (hash != std::string::npos) {
            line.erase(hash);
        }
        const std::vector<std::string> words = Split(line);
        if (words.empty()) {
            continue;
        }
        const CommandEntry* entry = nullptr;
        for (const CommandEntry& c : Commands()) {
            if (words[0] == c.name) {
                entry = &c;
            }
        }
        if (entry == nullptr) {
            error = ParseError{number, "unknown command '" + words[0] + "'"};
            return false;
        }
        if (entry->parseRest != nullptr) {
            Step step;
            step.line = number;
            step.command = entry;
            const std::size_t start = line.find(words[0]) + words[0].size();
            std::string problem;
            if (!entry->parseRest(line.substr(start), step, problem)) {
                error = ParseError{number, problem};
                return false;
            }
            script.steps.push_back(std::move(step));
            continue;
        }
        if (words.size() - 1 != entry->args.size()) {
            error = ParseError{number, "wrong number of arguments: usage: " + Usage(*entry)};
            return false;
        }
        Step step;
        step.line = number;
        step.command = entry;
        for (std::size_t i = 0; i < entry->args.size(); ++i) {
            std::string problem = CheckArg(entry->args[i], words[i + 1], screenWidth, screenHeight, step);
            if (!problem.empty()) {
                error = ParseError{number, problem};
                return false;
            }
        }
        script.steps.push_back(std::move(step));
    }
    return true;
}

bool LookupKey(const std::string& name, KeyInfo& key) {
    key = KeyInfo{};
    if (name.size() == 1) {
        const char c = name[0];
        if (c >= 'a' && c <= 'z') {
            key.vk = static_cast<unsigned>('A' + (c - 'a'));
            key.text = std::u16string(1, static_cast<char16_t>(c));
            return true;
        }
        if (c >= 'A' && c <= 'Z') {
            key.vk = static_cast<unsigned>(c);
            key.modifiers = winapi::kModShift;
            key.text = std::u16string(1, static_cast<char16_t>(c));
            return true;
        }
        if (c >= '0' && c <= '9') {
            key.vk = static_cast<unsigned>(c);
            key.text = std::u16string(1, static_cast<char16_t>(c));
            return true;
        }
        return false;
    }
    struct Named {
        const char* name;
        unsigned vk;
        unsigned modifiers;
        const char16_t* text;
    };
    static const Named named[] = {
        {"escape", VK_ESCAPE, 0, u"\x1b"},
        {"return", VK_RETURN, 0, u"\r"},
        {"enter", VK_RETURN, 0, u"\r"},
        {"space", VK_SPACE, 0, u" "},
        {"tab", VK_TAB, 0, u"\t"},
        {"backspace", VK_BACK, 0, u"\b"},
        {"alt+space", VK_SPACE, winapi::kModAlt, u" "},
        {"up", VK_UP, 0, u""},
        {"down", VK_DOWN, 0, u""},
        {"left", VK_LEFT, 0, u""},
        {"right", VK_RIGHT, 0, u""},
    };
    for (const Named& n : named) {
        if (name == n.name) {
            key.vk = n.vk;
            key.modifiers = n.modifiers;
            key.text = n.text;
            return true;
        }
    }
    if ((name[0] == 'f' || name[0] == 'F') && name.size() <= 3) {
        long n = 0;
        if (ParseNumber(name.substr(1), n) && n >= 1 && n <= 12 && name.substr(1)[0] != '0') {
            key.vk = static_cast<unsigned>(VK_F1 + (n - 1));
            return true;
        }
    }
    return false;
}

}  // namespace replay
