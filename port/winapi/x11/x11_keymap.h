// Keys: X keysyms to Win32 virtual-key codes, and the text a key types.
#pragma once

#include <windows.h>

#include <string>

namespace winapi::x11 {

// The virtual-key code for the key's unshifted keysym (level 0 of its first group), or
// 0 when Windows has no code for it. Letters give 'A'..'Z' and digits '0'..'9', as on
// Windows; punctuation follows the US layout's VK_OEM_* positions.
[[nodiscard]] UINT VirtualKeyFromKeySym(unsigned long keysym) noexcept;

// UTF-8 text from XLookupString/Xutf8LookupString to what WM_CHAR delivers: UTF-16,
// with DEL (which Windows' Delete key does not type) removed and broken UTF-8
// sequences replaced by U+FFFD.
[[nodiscard]] std::u16string KeyTextFromUtf8(const std::string& utf8);

// The Unicode character a keysym stands for (Latin-1 keysyms and the 0x01000000 +
// code point range), or 0. Used when no input method is available.
[[nodiscard]] char32_t CharFromKeySym(unsigned long keysym) noexcept;

}  // namespace winapi::x11
