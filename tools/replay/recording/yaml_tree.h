// The part of YAML that `libinput record` writes, read into a tree: block mappings and
// block sequences by indentation ("key: value", "key:" with its block below, "- item",
// a sequence item that opens a mapping "- key: value"), one-line flow sequences
// ("[1, 2, 3]"), plain and double-quoted scalars, and comments. Anything else it is
// given (a flow mapping "{...}" of libinput's own events, say) is kept as the scalar
// text of its line, since nothing here needs it.
//
// Not a general YAML parser: it reads what that tool writes, and refuses the rest at the
// line where it stops making sense.
#pragma once

#include "recording.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace recording {

struct YamlNode {
    enum class Kind { Scalar, Flow, Map, Seq } kind = Kind::Scalar;
    int line = 0;
    std::string scalar;                                                  // Scalar
    std::vector<std::string> flow;                                       // Flow: its items as scalars
    std::vector<std::pair<std::string, std::unique_ptr<YamlNode>>> map;  // Map, in file order
    std::vector<std::unique_ptr<YamlNode>> seq;                          // Seq

    // The value of `key` in a mapping, or null.
    [[nodiscard]] const YamlNode* Get(std::string_view key) const;
};

// Parses `text`; false with `error` set (file and line) when it is not such YAML.
[[nodiscard]] bool ParseYaml(std::string_view text, const std::string& file, YamlNode& root, ReadError& error);

}  // namespace recording
