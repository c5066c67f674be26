/*
 * Parses the indentation-based subset of YAML that libinput record writes into a YamlNode tree of
 * maps, sequences, one-line flow sequences and scalars. ParseYaml first reduces the text to Lines,
 * each with its indentation in spaces, dropping comments, blank lines and document markers. Parser
 * then walks those lines once with a single cursor, m_i, and Block decides from the first line
 * whether a level is a sequence or a map. Each level consumes the lines at exactly its indentation
 * and hands deeper lines to a child. So a deeper line left over when a level stops is an
 * indentation error. Errors go into the caller's ReadError with the line number, and parsing stops
 * at the first one.
 */
#include "yaml_tree.h"

#include "text_lines.h"

namespace recording {
namespace {

// Bounds the recursion depth of Block and the methods it calls.
constexpr int kMaxDepth = 64;

// A kept line: the count of its leading spaces, its text trimmed and cut at any comment, and its
// number in the file.
struct Line {
    int indent = 0;
    std::string_view content;
    int number = 0;
};

// `s` up to a comment: a '#' at its start or after a blank, outside double quotes.
std::string_view WithoutComment(std::string_view s) {
    // Example: name: "a # b" # c keeps name: "a # b", and x#y is kept whole because its '#'
    // follows no blank. Single quotes are not tracked.
    bool quoted = false;
    for (std::size_t i = 0; i < s.size(); ++i) {
        const char c = s[i];
        if (quoted) {
            // A backslash inside quotes skips the next character, so \" does not close the string.
            if (c == '\\') {
                ++i;
            } else if (c == '"') {
                quoted = false;
            }
        } else if (c == '"') {
            quoted = true;
        } else if (c == '#' && (i == 0 || s[i - 1] == ' ' || s[i - 1] == '\t')) {
            return Trim(s.substr(0, i));
        }
    }
    return Trim(s);
}

// Example: "-" and "- a" are items, but "-5" is not, so a negative number stays a scalar.
bool IsSeqItem(std::string_view s) { return !s.empty() && s[0] == '-' && (s.size() == 1 || s[1] == ' '); }

// Where the colon of "key: value" or "key:" is, or npos.
std::size_t KeyColon(std::string_view s) {
    // A line starting with a bracket or a quote is never a key. The colon must be followed by a
    // blank or end the line, so in "node: /dev/x:y" the first colon counts and "a:b" has none.
    if (s.empty() || s[0] == '[' || s[0] == '{' || s[0] == '"' || s[0] == '\'') {
        return std::string_view::npos;
    }
    for (std::size_t i = 0; i < s.size(); ++i) {
        if (s[i] == ':' && (i + 1 == s.size() || s[i + 1] == ' ')) {
            return i;
        }
    }
    return std::string_view::npos;
}

class Parser {
public:
    // m_file and m_error are references, so the Parser must not outlive the caller's file name or
    // error. The lines are owned because Seq rewrites them.
    Parser(std::vector<Line> lines, const std::string& file, ReadError& error)
        : m_lines(std::move(lines)), m_file(file), m_error(error) {}

    bool Run(YamlNode& root) {
        root = YamlNode{};
        root.kind = YamlNode::Kind::Map;
        if (m_lines.empty()) {
            return true;
        }
        // The first line's indentation sets the top level, so a file need not start at column 0.
        if (!Block(m_lines[0].indent, root, 0)) {
            return false;
        }
        // Lines left over are shallower than the first one, for example a line at column 0 after a
        // top level at column 2.
        if (m_i < m_lines.size()) {
            return Fail(m_lines[m_i].number, "the indentation does not match any level above");
        }
        return true;
    }

private:
    bool Fail(int line, std::string message) {
        m_error = ReadError{m_file, line, std::move(message)};
        return false;
    }

    bool Block(int indent, YamlNode& node, int depth) {
        // Callers reach Block only with m_i on an existing line, so m_lines[m_i] is in range here.
        if (depth > kMaxDepth) {
            return Fail(m_lines[m_i].number, "nested too deeply");
        }
        node.line = m_lines[m_i].number;
        return IsSeqItem(m_lines[m_i].content) ? Seq(indent, node, depth) : Map(indent, node, depth);
    }

    // What follows a "key:" or "-" with nothing after it: a block further in, or (for a
    // key) a sequence at the key's own indentation, as YAML allows.
    bool Below(int indent, bool sequenceHere, YamlNode& child, int depth, int line) {
        child.line = line;
        if (m_i < m_lines.size() && m_lines[m_i].indent > indent) {
            return Block(m_lines[m_i].indent, child, depth + 1);
        }
        // Example: "devices:" followed by "- node: ..." at the key's own column makes devices a
        // sequence. For a bare "-" this is refused, since a "-" at the same column is the next
        // item.
        if (sequenceHere && m_i < m_lines.size() && m_lines[m_i].indent == indent && IsSeqItem(m_lines[m_i].content)) {
            return Seq(indent, child, depth + 1);
        }
        return true;  // an empty value
    }

    bool Seq(int indent, YamlNode& node, int depth) {
        node.kind = YamlNode::Kind::Seq;
        // The loop ends at a shallower line or at a non-item line at this indentation. The latter
        // is left for the enclosing Map, as in "key:", then "- a", then "next: b".
        while (m_i < m_lines.size() && m_lines[m_i].indent == indent && IsSeqItem(m_lines[m_i].content)) {
            Line& line = m_lines[m_i];
            const std::string_view rest = Trim(line.content.substr(1));
            auto child = std::make_unique<YamlNode>();
            child->line = line.number;
            // A bare "-" consumes its line and takes the block below as its value.
            if (rest.empty()) {
                ++m_i;
                if (!Below(indent, false, *child, depth, line.number)) {
                    return false;
                }
            } else if (KeyColon(rest) != std::string_view::npos || IsSeqItem(rest)) {
                // "- key: value" opens a mapping whose keys stand where this key does.
                line.indent = indent + static_cast<int>(rest.data() - line.content.data());
                line.content = rest;
                // m_i still points at this line, so Block reads the rewritten key as the first
                // entry of the mapping.
                if (!Block(line.indent, *child, depth + 1)) {
                    return false;
                }
            } else {
                ++m_i;
                if (!Value(rest, line.number, *child)) {
                    return false;
                }
            }
            node.seq.push_back(std::move(child));
            // A scalar item followed by a deeper line, such as "- a" then "    b", is refused
            // here.
            if (m_i < m_lines.size() && m_lines[m_i].indent > indent) {
                return Fail(m_lines[m_i].number, "the indentation does not match any level above");
            }
        }
        return true;
    }

    bool Map(int indent, YamlNode& node, int depth) {
        node.kind = YamlNode::Kind::Map;
        while (m_i < m_lines.size() && m_lines[m_i].indent == indent && !IsSeqItem(m_lines[m_i].content)) {
            const Line line = m_lines[m_i];
            const std::size_t colon = KeyColon(line.content);
            // Every line of a mapping must be a key, so a bare word or a quoted key is refused.
            if (colon == std::string_view::npos) {
                return Fail(line.number, "expected 'key: value'");
            }
            const std::string key(Trim(line.content.substr(0, colon)));
            const std::string_view rest = Trim(line.content.substr(colon + 1));
            ++m_i;
            auto child = std::make_unique<YamlNode>();
            child->line = line.number;
            if (rest.empty()) {
                if (!Below(indent, true, *child, depth, line.number)) {
                    return false;
                }
            } else if (!Value(rest, line.number, *child)) {
                return false;
            }
            // Keys are appended in file order and duplicates are kept; Get finds the first.
            node.map.emplace_back(key, std::move(child));
            if (m_i < m_lines.size() && m_lines[m_i].indent > indent) {
                return Fail(m_lines[m_i].number, "the indentation does not match any level above");
            }
        }
        return true;
    }

    bool Value(std::string_view text, int line, YamlNode& node) {
        node.line = line;
        // Example: "[0, 1, 3]" gives three flow items, "0", "1" and "3", and "[]" gives none,
        // while "[1,]" and "[,1]" are refused. Items keep their text as written, quotes included.
        if (text.front() == '[') {
            if (text.back() != ']') {
                return Fail(line, "a flow sequence must end with ']' on its own line");
            }
            node.kind = YamlNode::Kind::Flow;
            std::string_view inner = Trim(text.substr(1, text.size() - 2));
            while (!inner.empty()) {
                const std::size_t comma = inner.find(',');
                const std::string_view item = Trim(inner.substr(0, comma));
                if (item.empty()) {
                    return Fail(line, "an empty item in a flow sequence");
                }
                if (item.front() == '[' || item.front() == '{') {
                    return Fail(line, "a nested flow collection");
                }
                node.flow.emplace_back(item);
                if (comma == std::string_view::npos) {
                    break;
                }
                inner = Trim(inner.substr(comma + 1));
                if (inner.empty()) {
                    return Fail(line, "an empty item in a flow sequence");
                }
            }
            return true;
        }
        node.kind = YamlNode::Kind::Scalar;
        // Plain scalars are kept verbatim, single quotes included.
        if (text.front() != '"') {
            node.scalar = std::string(text);
            return true;
        }
        for (std::size_t i = 1; i < text.size(); ++i) {
            const char c = text[i];
            if (c == '"') {
                if (i + 1 != text.size()) {
                    return Fail(line, "text after a quoted string");
                }
                return true;
            }
            if (c == '\\') {
                // A backslash as the last character leaves the string unclosed.
                if (++i == text.size()) {
                    break;
                }
                const char e = text[i];
                node.scalar += e == 'n' ? '\n' : e == 't' ? '\t' : e;
            } else {
                node.scalar += c;
            }
        }
        return Fail(line, "a quoted string without its closing quote");
    }

    std::vector<Line> m_lines;
    const std::string& m_file;
    ReadError& m_error;
    // The cursor into m_lines, shared by every level of the recursion.
    std::size_t m_i = 0;
};

}  // namespace

// Searches linearly in file order. Parsed nodes that are not maps have an empty map, so for them
// it returns nullptr just as for a missing key.
const YamlNode* YamlNode::Get(std::string_view key) const {
    for (const auto& [k, v] : map) {
        if (k == key) {
            return v.get();
        }
    }
    return nullptr;
}

bool ParseYaml(std::string_view text, const std::string& file, YamlNode& root, ReadError& error) {
    std::vector<Line> lines;
    for (const TextLine& raw : SplitLines(text)) {
        std::size_t indent = 0;
        // Only spaces count as indentation. A tab there is refused even on an otherwise blank
        // line, because this check runs before blank lines are skipped.
        while (indent < raw.text.size() && (raw.text[indent] == ' ' || raw.text[indent] == '\t')) {
            if (raw.text[indent] == '\t') {
                error = ReadError{file, raw.number, "a tab in the indentation"};
                return false;
            }
            ++indent;
        }
        const std::string_view content = WithoutComment(raw.text.substr(indent));
        // Blank lines, comment-only lines and the "---" and "..." document markers take no part in
        // the structure.
        if (content.empty() || content == "---" || content == "...") {
            continue;
        }
        // Checked only for kept lines; the limit keeps the indentation well within an int.
        if (indent > 10000) {
            error = ReadError{file, raw.number, "indented too far"};
            return false;
        }
        lines.push_back(Line{static_cast<int>(indent), content, raw.number});
    }
    Parser parser(std::move(lines), file, error);
    return parser.Run(root);
}

}  // namespace recording
