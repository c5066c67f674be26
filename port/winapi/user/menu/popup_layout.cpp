// Layout of popup menus. The sizes follow the classic Windows menu at 96 DPI and
// scale with the system DPI, like the fonts do.
#include "user/menu/popup_layout.h"

#include <algorithm>

namespace winapi {

// Text after the first tab is the accelerator, taken verbatim. Before the tab, "&x" keeps x, and
// "&&" gives one &. A lone & at the end is dropped. For example, "Save &As\tCtrl+S" gives the
// label "Save As" with mnemonicIndex 5 and the accelerator "Ctrl+S".
MenuLabel ParseMenuLabel(const std::u16string& text) {
    MenuLabel out;
    std::size_t end = text.find(u'\t');
    if (end != std::u16string::npos) {
        out.accelerator = text.substr(end + 1);
    } else {
        end = text.size();
    }
    for (std::size_t i = 0; i < end; ++i) {
        const char16_t c = text[i];
        if (c == u'&' && i + 1 < end) {
            ++i;
            // Only the first mnemonic counts, so "&A&B" underlines A.
            if (text[i] != u'&' && out.mnemonicIndex < 0) {
                out.mnemonicIndex = static_cast<int>(out.label.size());
            }
            out.label += text[i];
        } else if (c != u'&') {
            out.label += c;
        }
    }
    return out;
}

char16_t FoldMnemonic(char16_t c) {
    // Adds 32 to A–Z and to U+00C0–U+00DE except U+00D7, because their lower-case forms lie 32
    // above. For example, 'O' (0x4F) becomes 'o' (0x6F).
    if ((c >= u'A' && c <= u'Z') || (c >= 0xC0 && c <= 0xDE && c != 0xD7)) {
        return static_cast<char16_t>(c + 32);
    }
    return c;
}

char16_t MnemonicOf(const std::u16string& text) {
    const MenuLabel l = ParseMenuLabel(text);
    if (l.mnemonicIndex < 0) {
        return 0;
    }
    return FoldMnemonic(l.label[static_cast<std::size_t>(l.mnemonicIndex)]);
}

PopupMetrics MetricsForDpi(int dpi) {
    // Rounds to the nearest pixel. At 144 DPI, 17 becomes (2448+48)/96 = 26. The border is not
    // scaled and keeps 3.
    auto scale = [dpi](int v) { return (v * dpi + 48) / 96; };
    PopupMetrics m;
    m.checkColumn = scale(17);
    m.accelGap = scale(24);
    m.rightMargin = scale(17);
    m.minItemHeight = scale(19);
    m.separatorHeight = scale(9);
    m.textPadding = scale(4);
    return m;
}

namespace {

SIZE Extent(HDC dc, const std::u16string& s) {
    SIZE size{0, 0};
    if (!s.empty()) {
        GetTextExtentPoint32W(dc, s.c_str(), static_cast<int>(s.size()), &size);
    }
    return size;
}

}  // namespace

PopupLayout LayoutPopup(HDC dc, HFONT normal, HFONT bold, const Menu& menu, const PopupMetrics& m) {
    PopupLayout layout;
    HGDIOBJ old = SelectObject(dc, normal);
    TEXTMETRICW tm{};
    GetTextMetricsW(dc, &tm);
    layout.textHeight = tm.tmHeight;
    layout.ascent = tm.tmAscent;
    // Item height comes from the normal font only. For example, tmHeight 16 at 96 DPI gives
    // max(19, 20) = 20.
    const int itemHeight = std::max<int>(m.minItemHeight, tm.tmHeight + m.textPadding);

    int labelWidth = 0;
    int accelWidth = 0;
    for (const MenuItem& item : menu.items) {
        if (item.IsSeparator()) {
            continue;
        }
        // The default item is measured in bold, the font it is drawn in, so the width fits it.
        SelectObject(dc, (item.state & MF_DEFAULT) && bold ? bold : normal);
        const MenuLabel l = ParseMenuLabel(item.text);
        labelWidth = std::max<int>(labelWidth, Extent(dc, l.label).cx);
        accelWidth = std::max<int>(accelWidth, Extent(dc, l.accelerator).cx);
    }
    SelectObject(dc, old);

    // The accelerator gap is added only when some item has an accelerator.
    const int inner = m.checkColumn + labelWidth + (accelWidth > 0 ? m.accelGap + accelWidth : 0) + m.rightMargin;
    const int width = 2 * m.border + inner;
    int y = m.border;
    layout.items.reserve(menu.items.size());
    for (const MenuItem& item : menu.items) {
        const int h = item.IsSeparator() ? m.separatorHeight : itemHeight;
        layout.items.push_back(RECT{m.border, y, width - m.border, y + h});
        y += h;
    }
    // An empty menu gets width 2*border+checkColumn+rightMargin and height 2*border.
    layout.size = SIZE{width, y + m.border};
    return layout;
}

int PopupItemAt(const PopupLayout& layout, POINT p) {
    for (std::size_t i = 0; i < layout.items.size(); ++i) {
        const RECT& r = layout.items[i];
        // Right and bottom edges are exclusive, so a shared edge belongs to the lower item.
        if (p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

int NextHighlightable(const Menu& menu, int from, int step) {
    const int n = static_cast<int>(menu.items.size());
    if (n == 0) {
        return -1;
    }
    int i = from;
    if (i < 0 || i >= n) {
        // Starts just outside the range, so the first step lands on the first or the last item.
        i = step > 0 ? -1 : n;
    }
    for (int tries = 0; tries < n; ++tries) {
        // The double modulo keeps the index non-negative. For example, from 0 with step -1 in 5
        // items gives 4. After n tries, an all-separator menu yields -1.
        i = ((i + step) % n + n) % n;
        if (!menu.items[static_cast<std::size_t>(i)].IsSeparator()) {
            return i;
        }
    }
    return -1;
}

POINT PlacePopup(POINT at, SIZE size, UINT flags, SIZE screen) {
    int x = at.x;
    int y = at.y;
    if (flags & TPM_RIGHTALIGN) {
        x -= size.cx;
    } else if (flags & TPM_CENTERALIGN) {
        x -= size.cx / 2;
    }
    if (flags & TPM_BOTTOMALIGN) {
        y -= size.cy;
    } else if (flags & TPM_VCENTERALIGN) {
        y -= size.cy / 2;
    }
    // Flip to the other side of the point, as Windows does, before pushing inside.
    if (x + size.cx > screen.cx && !(flags & (TPM_RIGHTALIGN | TPM_CENTERALIGN))) {
        x = at.x - size.cx;
    }
    if (y + size.cy > screen.cy && !(flags & (TPM_BOTTOMALIGN | TPM_VCENTERALIGN))) {
        y = at.y - size.cy;
    }
    // max is applied last, so a popup larger than the screen sits at 0.
    x = std::max(0, std::min<int>(x, screen.cx - size.cx));
    y = std::max(0, std::min<int>(y, screen.cy - size.cy));
    return POINT{x, y};
}

}  // namespace winapi
