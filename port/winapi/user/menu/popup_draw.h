// Painting a popup menu in the classic Windows look.
#pragma once

#include <windows.h>

#include "user/menu/popup_layout.h"

namespace winapi {

struct PopupFonts {
    HFONT normal = nullptr;
    HFONT bold = nullptr;  // the default item
};

// Paints the whole popup (border, items, highlight on item `hot`, -1 for none) on
// `dc`, whose origin is the popup's top left.
void DrawPopup(HDC dc, const Menu& menu, const PopupLayout& layout, const PopupMetrics& m, const PopupFonts& fonts,
               int hot);

// Paints just item `index` (after the highlight moved).
void DrawPopupItem(HDC dc, const Menu& menu, const PopupLayout& layout, const PopupMetrics& m, const PopupFonts& fonts,
                   int index, bool hot);

}  // namespace winapi
