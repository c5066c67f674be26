// Colour assignment. The map never exceeds ten entries, so a plain scan for the first
// free colour is the whole cost; there is no reverse index to keep in step.
#include "contact_palette.h"

COLORREF ColourForContact(ContactColourMap& colours, DWORD id) {
    const auto found = colours.find(id);
    if (found != colours.end()) {
        return found->second;
    }
    for (const COLORREF candidate : kContactPalette) {
        bool held = false;
        for (const auto& entry : colours) {
            if (entry.second == candidate) {
                held = true;
                break;
            }
        }
        if (!held) {
            colours.emplace(id, candidate);
            return candidate;
        }
    }
    return 0x00000000;
}

void ReleaseContact(ContactColourMap& colours, DWORD id) { colours.erase(id); }
