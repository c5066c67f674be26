// The geometry of a popup menu in the classic look, and the pure rules of moving
// through it. Nothing here touches a window, so it can be tested on its own.
#pragma once

#include <windows.h>

#include "user/menu/table.h"

#include <string>
#include <vector>

namespace winapi {

// An item's text split the way it is drawn: "&Open\tCtrl+O" is the label "Open" with
// its first character underlined and the accelerator "Ctrl+O"; "&&" is a literal &.
struct MenuLabel {
    std::u16string label;
    int mnemonicIndex = -1;  // index into label of the underlined character, or -1
    std::u16string accelerator;
};
[[nodiscard]] MenuLabel ParseMenuLabel(const std::u16string& text);
// The mnemonic character folded to lower case (ASCII and the Latin-1 range), or 0.
[[nodiscard]] char16_t MnemonicOf(const std::u16string& text);
[[nodiscard]] char16_t FoldMnemonic(char16_t c);

// Sizes in pixels for the current DPI.
struct PopupMetrics {
    int border = 3;        // 2 pixels of raised 3D edge and 1 of menu colour
    int checkColumn = 17;  // before the label: room for a check mark
    int accelGap = 24;     // between the longest label and the accelerators
    int rightMargin = 17;  // after the text: room for a submenu arrow
    int minItemHeight = 19;
    int separatorHeight = 9;
    int textPadding = 4;  // added to the font's height
};
[[nodiscard]] PopupMetrics MetricsForDpi(int dpi);

struct PopupLayout {
    SIZE size{};              // the whole popup window
    std::vector<RECT> items;  // one per menu item, popup client coordinates
    int textHeight = 0;
    int ascent = 0;
};

// Measures the menu's items with `normal` (and `bold` for the default item) on `dc`.
[[nodiscard]] PopupLayout LayoutPopup(HDC dc, HFONT normal, HFONT bold, const Menu& menu, const PopupMetrics& m);

// The item under a point in popup client coordinates, or -1 (separators included:
// the caller decides what a separator under the pointer means).
[[nodiscard]] int PopupItemAt(const PopupLayout& layout, POINT client);

// The next item from `from` in direction `step` (+1 or -1) that can be highlighted
// (anything but a separator), wrapping around; -1 when there is none. from == -1
// starts before the first item (or after the last one for step -1).
[[nodiscard]] int NextHighlightable(const Menu& menu, int from, int step);

// Where a popup of `size` opens for the point `at` and TPM_* alignment flags, kept
// on a screen of `screen` size: it flips to the other side of the point when it does
// not fit, then is pushed inside.
[[nodiscard]] POINT PlacePopup(POINT at, SIZE size, UINT flags, SIZE screen);

}  // namespace winapi
