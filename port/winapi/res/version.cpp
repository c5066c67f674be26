// The version block's tree.
#include "res/version.h"

namespace winapi::res {
namespace {

// Deeper trees than this are not version blocks (the real one is four levels deep);
// the limit keeps crafted data from exhausting the stack.
constexpr int kMaxDepth = 8;

// depth counts the levels above this node. The three header WORDs are length, value length and
// type, and length bounds the whole node, children included. A child gets only what its parent has
// left. base is this node's offset in the whole block and is used only for error positions.
Parsed<VersionNode> ParseNode(Bytes data, std::size_t base, int depth) {
    if (depth > kMaxDepth) {
        return Fail(base, "version block nested too deeply");
    }
    ByteReader head(data, base);
    auto length = head.u16();
    auto valueLength = head.u16();
    auto type = head.u16();
    if (!type) {
        return Fail(base, "truncated version node header");
    }
    // A length below 6 could not hold the header, and the parent's child loop would not move on
    // past it.
    if (*length < 6 || *length > data.size()) {
        return Fail(base, "version node length " + std::to_string(*length) + " out of range");
    }
    if (*type > 1) {
        return Fail(base + 4, "version node type " + std::to_string(*type) + " is neither binary nor text");
    }

    ByteReader in(data.first(*length), base);
    (void)in.skip(6);
    VersionNode node;
    node.type = *type;
    for (;;) {
        auto c = in.u16();
        if (!c) {
            return Fail(base + 6, "unterminated version node key");
        }
        if (*c == 0) {
            break;
        }
        node.key.push_back(static_cast<char16_t>(*c));
    }
    in.alignTo(4);
    // Text value lengths count UTF-16 units, binary ones bytes.
    std::size_t valueBytes = node.type == 1 ? std::size_t{*valueLength} * 2 : *valueLength;
    auto value = in.take(valueBytes);
    if (!value) {
        if (node.type != 1) {
            return Fail(in.where(), "version value of \"" + std::string(node.key.begin(), node.key.end()) +
                                        "\" runs past its node");
        }
        // Some writers count text values in bytes; take what the node holds.
        value = in.take(in.remaining());
    }
    node.value = *value;
    in.alignTo(4);
    // The children follow the value, each on a DWORD boundary, up to the end of this node's
    // length.
    while (!in.atEnd()) {
        std::size_t at = in.pos();
        auto child = ParseNode(data.subspan(at, *length - at), base + at, depth + 1);
        if (!child) {
            return child.error();
        }
        // A child's length was checked against what remains, and is at least 6.
        ByteReader childHead(data.subspan(at, 2));
        (void)in.skip(*childHead.u16());
        in.alignTo(4);
        node.children.push_back(std::move(child).value());
    }
    return node;
}

// Callers must make sure the 4 bytes exist, because the read's result is used unchecked.
DWORD Dword(Bytes b, std::size_t at) {
    ByteReader r(b.subspan(at, 4));
    return *r.u32();
}

}  // namespace

// Returns the first child whose key equals name exactly, case included, or null when there is
// none.
const VersionNode* VersionNode::Child(std::u16string_view name) const {
    for (const auto& c : children) {
        if (c.key == name) {
            return &c;
        }
    }
    return nullptr;
}

std::u16string VersionNode::Text() const {
    std::u16string out;
    ByteReader in(value);
    // Stops at the first zero unit or when fewer than 2 bytes remain, so a value that fills its
    // node without a terminator is still read whole.
    while (auto c = in.u16()) {
        if (*c == 0) {
            break;
        }
        out.push_back(static_cast<char16_t>(*c));
    }
    return out;
}

Parsed<VersionNode> ParseVersionInfo(Bytes data) {
    auto root = ParseNode(data, 0, 0);
    if (!root) {
        return root;
    }
    if (root->key != u"VS_VERSION_INFO") {
        // 6 is the offset of the root's key, just after its header.
        return Fail(6, "version block's root is not VS_VERSION_INFO");
    }
    return root;
}

Parsed<FixedFileInfo> ReadFixedFileInfo(const VersionNode& root) {
    // The 13 DWORDs of the fixed information take 52 bytes. Dword reads them without checks, so
    // this test has to come first.
    if (root.value.size() < 52) {
        return Fail(0, "version block has no fixed file information");
    }
    FixedFileInfo f;
    DWORD* fields[] = {&f.signature,        &f.structVersion, &f.fileVersionMS, &f.fileVersionLS, &f.productVersionMS,
                       &f.productVersionLS, &f.fileFlagsMask, &f.fileFlags,     &f.fileOS,        &f.fileType,
                       &f.fileSubtype,      &f.fileDateMS,    &f.fileDateLS};
    for (std::size_t i = 0; i < 13; ++i) {
        *fields[i] = Dword(root.value, i * 4);
    }
    if (f.signature != 0xFEEF04BD) {
        return Fail(0, "fixed file information has the wrong signature");
    }
    return f;
}

std::optional<std::u16string> FindVersionString(const VersionNode& root, std::u16string_view table,
                                                std::u16string_view key) {
    // Each step goes on only when the previous one found a child. Example: table "080404b0" with
    // key "FileVersion" follows StringFileInfo, then that table, then that key.
    const VersionNode* sfi = root.Child(u"StringFileInfo");
    const VersionNode* t = sfi ? sfi->Child(table) : nullptr;
    const VersionNode* v = t ? t->Child(key) : nullptr;
    if (v == nullptr) {
        return std::nullopt;
    }
    return v->Text();
}

}  // namespace winapi::res
