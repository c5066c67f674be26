// The scene file's texts and numbers, and the findings' spelling of what was drawn.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>

namespace standin {

std::wstring Widen(const std::string& s);
std::string Narrow(const std::wstring& w);
// Tabs and line feeds as the scene file writes them (\t, \n), and back.
std::string Escaped(const std::wstring& w);
std::string Unescaped(const std::string& s);
// "400.5" or "-1.50" as hundredths: 40050, -150; false for what is no number.
bool Hundredths(const std::string& s, LONG& out);
// A colour 0x00RRGGBB as six hex digits.
std::string Hex(std::uint32_t rgb);

}  // namespace standin
