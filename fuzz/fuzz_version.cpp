// Version blocks (RT_VERSION) into ParseVersionInfo and the lookups on its tree. The
// input is the block. A refusal must name an offset inside it; a tree must start at
// VS_VERSION_INFO, stay within the depth the reader allows, hold values that lie inside
// the input and keys without a zero, and the lookups must agree with the tree.
#include "fuzz_check.h"

#include "res/version.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace {

using winapi::res::Bytes;
using winapi::res::VersionNode;

void CheckNode(const VersionNode& node, Bytes input, int depth) {
    FUZZ_CHECK(depth <= 9);
    FUZZ_CHECK(node.type <= 1);
    FUZZ_CHECK(node.key.find(u'\0') == std::u16string::npos);
    FUZZ_CHECK(node.value.empty() || (node.value.data() >= input.data() &&
                                      node.value.data() + node.value.size() <= input.data() + input.size()));
    const std::u16string text = node.Text();
    FUZZ_CHECK(text.find(u'\0') == std::u16string::npos && text.size() * 2 <= node.value.size());
    for (const VersionNode& child : node.children) {
        // Children lie after their parent's value.
        FUZZ_CHECK(child.value.empty() || node.value.empty() ||
                   child.value.data() >= node.value.data() + node.value.size());
        const VersionNode* found = node.Child(child.key);
        FUZZ_CHECK(found != nullptr && found->key == child.key);
        CheckNode(child, input, depth + 1);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const Bytes input(reinterpret_cast<const std::byte*>(data), size);
    const auto root = winapi::res::ParseVersionInfo(input);
    if (!root) {
        FUZZ_CHECK(!root.error().what.empty() && root.error().offset <= size);
        return 0;
    }
    FUZZ_CHECK(root->key == u"VS_VERSION_INFO");
    CheckNode(*root, input, 0);

    const auto fixed = winapi::res::ReadFixedFileInfo(*root);
    if (fixed) {
        FUZZ_CHECK(fixed->signature == 0xFEEF04BD && root->value.size() >= 52);
    } else {
        FUZZ_CHECK(!fixed.error().what.empty());
    }
    // Every string the tree holds is found by its path, and nothing else is.
    if (const VersionNode* strings = root->Child(u"StringFileInfo")) {
        for (const VersionNode& table : strings->children) {
            for (const VersionNode& value : table.children) {
                const auto found = winapi::res::FindVersionString(*root, table.key, value.key);
                FUZZ_CHECK(found.has_value());
                // The first child of that name wins, which may be an earlier twin.
                FUZZ_CHECK(*found == strings->Child(table.key)->Child(value.key)->Text());
            }
        }
    }
    const VersionNode* strings = root->Child(u"StringFileInfo");
    if (strings == nullptr || strings->Child(u"00000000") == nullptr) {
        FUZZ_CHECK(!winapi::res::FindVersionString(*root, u"00000000", u"FileVersion").has_value());
    }
    return 0;
}
