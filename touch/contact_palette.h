// The colours of the contacts: a fixed table of ten, handed out first-free in table
// order to every non-primary contact and held until that contact's release.
#pragma once

#include <windows.h>

#include <array>
#include <map>

// Red, olive, teal, green, blue, cyan, yellow, magenta, crimson, black (0x00BBGGRR).
// The last entry is black, the primary contact's colour and the answer when none is free.
inline constexpr std::array<COLORREF, 10> kContactPalette = {
    0x000000FF, 0x00007C7C, 0x00867C00, 0x0000FF00, 0x00FF0000,
    0x00FFFF00, 0x0000DEDE, 0x00DE00DE, 0x002D16DC, 0x00000000,
};

// Contact ID to its colour. Every value is a palette entry, no two share one, so it never
// holds more than ten entries; only ReleaseContact removes entries.
using ContactColourMap = std::map<DWORD, COLORREF>;

// The contact's colour, assigned on first use: the free palette entry of lowest index.
// With all ten held it answers black and enters nothing, so the contact asks again with
// its next record and gets the first colour that a release frees.
COLORREF ColourForContact(ContactColourMap& colours, DWORD id);

// Frees the contact's colour; an unknown ID changes nothing.
void ReleaseContact(ContactColourMap& colours, DWORD id);
