// The classic look: a raised 3D border, COLOR_MENU behind COLOR_MENUTEXT, the item
// under the pointer or the keyboard in COLOR_HIGHLIGHT/COLOR_HIGHLIGHTTEXT, greyed
// items embossed, separators as an etched line, the mnemonic underlined and the
// accelerator right-aligned. Lines are drawn as one-pixel fills, so that they land
// on exact pixels whatever the pen rules of the DC.
#include "user/menu/popup_draw.h"

namespace winapi {
namespace {

void Fill(HDC dc, int left, int top, int right, int bottom, int colour) {
    const RECT r{left, top, right, bottom};
    FillRect(dc, &r, GetSysColorBrush(colour));
}

void DrawBorder(HDC dc, SIZE size) {
    const int w = size.cx;
    const int h = size.cy;
    // Outer ring: light at the top left, dark shadow at the bottom right.
    Fill(dc, 0, 0, w - 1, 1, COLOR_3DLIGHT);
    Fill(dc, 0, 0, 1, h - 1, COLOR_3DLIGHT);
    Fill(dc, 0, h - 1, w, h, COLOR_3DDKSHADOW);
    Fill(dc, w - 1, 0, w, h, COLOR_3DDKSHADOW);
    // Inner ring: highlight and shadow.
    Fill(dc, 1, 1, w - 2, 2, COLOR_3DHILIGHT);
    Fill(dc, 1, 1, 2, h - 2, COLOR_3DHILIGHT);
    Fill(dc, 1, h - 2, w - 1, h - 1, COLOR_3DSHADOW);
    Fill(dc, w - 2, 1, w - 1, h - 1, COLOR_3DSHADOW);
    // One pixel of menu colour inside.
    Fill(dc, 2, 2, w - 2, 3, COLOR_MENU);
    Fill(dc, 2, 2, 3, h - 2, COLOR_MENU);
    Fill(dc, 2, h - 3, w - 2, h - 2, COLOR_MENU);
    Fill(dc, w - 3, 2, w - 2, h - 2, COLOR_MENU);
}

int TextWidth(HDC dc, const std::u16string& s, std::size_t count) {
    SIZE size{0, 0};
    if (count > 0) {
        GetTextExtentPoint32W(dc, s.c_str(), static_cast<int>(count), &size);
    }
    return size.cx;
}

// The label with its mnemonic underlined, and the accelerator, in one colour.
void PaintLabel(HDC dc, const MenuLabel& l, const RECT& r, const PopupLayout& layout, const PopupMetrics& m, int dx,
                int dy, COLORREF colour) {
    SetTextColor(dc, colour);
    const int x = r.left + m.checkColumn + dx;
    const int y = r.top + (r.bottom - r.top - layout.textHeight) / 2 + dy;
    TextOutW(dc, x, y, l.label.c_str(), static_cast<int>(l.label.size()));
    if (l.mnemonicIndex >= 0) {
        const auto i = static_cast<std::size_t>(l.mnemonicIndex);
        const int x0 = x + TextWidth(dc, l.label, i);
        const int x1 = x + TextWidth(dc, l.label, i + 1);
        const HBRUSH brush = CreateSolidBrush(colour);
        const RECT line{x0, y + layout.ascent + 1, x1, y + layout.ascent + 2};
        FillRect(dc, &line, brush);
        DeleteObject(brush);
    }
    if (!l.accelerator.empty()) {
        const int ax = r.right - m.rightMargin - TextWidth(dc, l.accelerator, l.accelerator.size()) + dx;
        TextOutW(dc, ax, y, l.accelerator.c_str(), static_cast<int>(l.accelerator.size()));
    }
}

// A check mark in the check column: a seven-pixel tick.
void DrawCheck(HDC dc, const RECT& r, const PopupMetrics& m, COLORREF colour) {
    const HBRUSH brush = CreateSolidBrush(colour);
    const int cx = r.left + (m.checkColumn - 7) / 2;
    const int cy = r.top + (r.bottom - r.top - 7) / 2;
    static constexpr int kTick[7][2] = {{0, 2}, {1, 3}, {2, 4}, {3, 3}, {4, 2}, {5, 1}, {6, 0}};
    for (const auto& p : kTick) {
        const RECT dot{cx + p[0], cy + p[1] + 1, cx + p[0] + 1, cy + p[1] + 4};
        FillRect(dc, &dot, brush);
    }
    DeleteObject(brush);
}

// A small triangle pointing right, for items that open a submenu.
void DrawArrow(HDC dc, const RECT& r, const PopupMetrics& m, COLORREF colour) {
    const HBRUSH brush = CreateSolidBrush(colour);
    const int x = r.right - m.rightMargin / 2 - 2;
    const int cy = (r.top + r.bottom) / 2;
    for (int i = 0; i < 4; ++i) {
        const RECT col{x + i, cy - 3 + i, x + i + 1, cy + 4 - i};
        FillRect(dc, &col, brush);
    }
    DeleteObject(brush);
}

}  // namespace

void DrawPopupItem(HDC dc, const Menu& menu, const PopupLayout& layout, const PopupMetrics& m, const PopupFonts& fonts,
                   int index, bool hot) {
    if (index < 0 || static_cast<std::size_t>(index) >= menu.items.size()) {
        return;
    }
    const MenuItem& item = menu.items[static_cast<std::size_t>(index)];
    const RECT& r = layout.items[static_cast<std::size_t>(index)];
    if (item.IsSeparator()) {
        Fill(dc, r.left, r.top, r.right, r.bottom, COLOR_MENU);
        const int y = r.top + (r.bottom - r.top) / 2 - 1;
        Fill(dc, r.left + 1, y, r.right - 1, y + 1, COLOR_3DSHADOW);
        Fill(dc, r.left + 1, y + 1, r.right - 1, y + 2, COLOR_3DHILIGHT);
        return;
    }
    Fill(dc, r.left, r.top, r.right, r.bottom, hot ? COLOR_HIGHLIGHT : COLOR_MENU);
    HGDIOBJ oldFont = SelectObject(dc, (item.state & MF_DEFAULT) && fonts.bold ? fonts.bold : fonts.normal);
    const int oldMode = SetBkMode(dc, TRANSPARENT);
    const MenuLabel l = ParseMenuLabel(item.text);
    COLORREF colour = GetSysColor(hot ? COLOR_HIGHLIGHTTEXT : COLOR_MENUTEXT);
    if (!item.IsEnabled()) {
        // Greyed: embossed on the menu colour; plain grey text on the highlight.
        if (!hot) {
            PaintLabel(dc, l, r, layout, m, 1, 1, GetSysColor(COLOR_3DHILIGHT));
        }
        colour = GetSysColor(hot ? COLOR_GRAYTEXT : COLOR_3DSHADOW);
    }
    PaintLabel(dc, l, r, layout, m, 0, 0, colour);
    if (item.state & MF_CHECKED) {
        DrawCheck(dc, r, m, colour);
    }
    if (item.IsPopup()) {
        DrawArrow(dc, r, m, colour);
    }
    SetBkMode(dc, oldMode);
    SelectObject(dc, oldFont);
}

void DrawPopup(HDC dc, const Menu& menu, const PopupLayout& layout, const PopupMetrics& m, const PopupFonts& fonts,
               int hot) {
    DrawBorder(dc, layout.size);
    for (std::size_t i = 0; i < menu.items.size() && i < layout.items.size(); ++i) {
        DrawPopupItem(dc, menu, layout, m, fonts, static_cast<int>(i), static_cast<int>(i) == hot);
    }
}

}  // namespace winapi
