// The version block (RT_VERSION): a tree of nodes, each a length, a value length, a
// type (0 binary, 1 text), a UTF-16 key, its value and its children, every part on a
// DWORD boundary. The root "VS_VERSION_INFO" holds the fixed file information; its
// child "StringFileInfo" holds one table per language and code page ("080404b0").
#pragma once

#include <windows.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "res/parse.h"

namespace winapi::res {

struct VersionNode {
    std::u16string key;
    WORD type = 0;
    Bytes value;  // the value's bytes as stored (for text, up to the node's end)
    std::vector<VersionNode> children;

    const VersionNode* Child(std::u16string_view name) const;
    // The value as text, up to its first zero.
    std::u16string Text() const;
};

struct FixedFileInfo {
    DWORD signature = 0;  // 0xFEEF04BD
    DWORD structVersion = 0;
    DWORD fileVersionMS = 0, fileVersionLS = 0;
    DWORD productVersionMS = 0, productVersionLS = 0;
    DWORD fileFlagsMask = 0, fileFlags = 0;
    DWORD fileOS = 0, fileType = 0, fileSubtype = 0;
    DWORD fileDateMS = 0, fileDateLS = 0;
};

Parsed<VersionNode> ParseVersionInfo(Bytes data);
Parsed<FixedFileInfo> ReadFixedFileInfo(const VersionNode& root);

// StringFileInfo\<table>\<key>, if present.
std::optional<std::u16string> FindVersionString(const VersionNode& root, std::u16string_view table,
                                                std::u16string_view key);

}  // namespace winapi::res
