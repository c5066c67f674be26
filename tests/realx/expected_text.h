// What the main window's own text drawing puts on the screen, computed with the same
// code the program runs (our Win32 layer, headless): the layout of the main dialog from
// its template (font, button, dialog units) and a line of text drawn as the frame draws
// its info text. The scenes compare these pixels with a real server's screenshot, so
// the program needs no test-only output to show what it reports.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace realx {

struct DialogLayout {
    int textTop = 0;      // client y where the info text starts
    int lineHeight = 0;   // one line of the dialog font
    int labelLeft = 0;    // x where a record row's label starts, after ID, X and Y
    int buttonRight = 0;  // the clear button, client pixels
    int buttonBottom = 0;
    int clientWidth = 0;  // the template's client size
    int clientHeight = 0;
};

// The main dialog's layout, from the program's own template.
const DialogLayout& MainLayout();

// Dialog units of the About box's template (same font) in pixels: {x, y, w, h}.
std::vector<int> AboutUnitsToPixels(int x, int y, int w, int h);

// One line of text (no line feed) drawn with the dialog font, black on white, with tabs
// expanded, `width` pixels wide and one line high; pixels 0x00RRGGBB, rows top-down.
std::vector<std::uint32_t> DrawLine(const std::u16string& text, int width);

}  // namespace realx
