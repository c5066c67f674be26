// DrawTextW: line breaks, tab expansion, '&' mnemonics, alignment, word breaks,
// clipping to the rectangle and DT_CALCRECT.
#include "gdi/raster.h"
#include "gdi/text_render.h"

#include <algorithm>
#include <vector>

using namespace winapi;
using namespace winapi::gdi;

namespace {

// One drawn piece of a line: a single codepoint, or a tab that draws nothing (length 0, advance
// 0). start and length are in UTF-16 code units, so a surrogate pair has length 2; x is measured
// from the start of its line.
struct Item {
    int start = 0;  // code units into the caller's text
    int length = 0;
    int x = 0;
    int advance = 0;
    bool underline = false;
    bool space = false;
};

// width is the pixel extent used for alignment and DT_CALCRECT; after a word break it is
// recomputed from the last non-space item kept.
struct Line {
    std::vector<Item> items;
    int width = 0;
};

// Codepoints from 0x2E80 up to but not including 0xFFFF, leaving out 0xD800 to 0xF8FF, count as
// wide, so a line may break right before one even where there is no space.
bool IsWide(char32_t c) { return c >= 0x2E80 && c < 0xFFFF && !(c >= 0xD800 && c < 0xF900); }

class Layout {
public:
    // tabWidth is clamped to at least 1 because AddLine divides by it.
    Layout(FontInstance& font, UINT format, int tabWidth, int wrapWidth)
        : m_font(font), m_format(format), m_tabWidth(std::max(1, tabWidth)), m_wrapWidth(wrapWidth) {}

    // Lays out text[begin, end) as a new line and wraps it into further lines as it goes, so each
    // call adds one or more lines.
    void AddLine(const WCHAR* text, int begin, int end) {
        m_lines.emplace_back();
        bool underlineNext = false;
        int x = 0;
        for (int i = begin; i < end;) {
            const WCHAR unit = text[i];
            if (unit == u'\t' && (m_format & DT_EXPANDTABS)) {
                // Moves x to the next multiple of the tab width: with a width of 56, x = 30 goes
                // to 56 and x = 56 goes to 112.
                x = (x / m_tabWidth + 1) * m_tabWidth;
                Item tab;
                tab.start = i;
                tab.x = x;
                tab.space = true;
                ++i;
                Place(tab, &x);
                continue;
            }
            if (unit == u'&' && !(m_format & DT_NOPREFIX)) {
                // "&&" skips the first '&' and lays out the second as an ordinary character.
                if (i + 1 < end && text[i + 1] == u'&') {
                    ++i;  // "&&" shows one ampersand
                } else {
                    // A lone '&' takes no room and marks the next character for an underline; a
                    // trailing '&' underlines nothing.
                    underlineNext = !(m_format & DT_HIDEPREFIX);
                    ++i;
                    continue;
                }
            }
            Item item;
            item.start = i;
            const char32_t c = NextCodepoint(text, end, &i);
            item.length = i - item.start;
            item.advance = m_font.Advance(c);
            item.underline = underlineNext;
            item.space = c == U' ';
            // This flag is read by Place when no space is available to break after.
            m_wide = IsWide(c);
            underlineNext = false;
            item.x = x;
            x += item.advance;
            Place(item, &x);
        }
    }

    [[nodiscard]] const std::vector<Line>& Lines() const { return m_lines; }

private:
    // Appends an item to the current line, moving the tail of the line to a new line
    // when word breaking is on and the item runs past the rectangle.
    void Place(Item item, int* x) {
        Line& line = m_lines.back();
        // Spaces never trigger a break, so a run of spaces may hang past the edge. Example with a
        // width of 100 and items 20 wide: "ab cd" fills x up to 100, and then 'e' reaches 120.
        if ((m_format & DT_WORDBREAK) && m_wrapWidth > 0 && *x > m_wrapWidth && !line.items.empty() && !item.space) {
            // Break after the last space, or before a wide character.
            std::size_t cut = line.items.size();
            while (cut > 0 && !line.items[cut - 1].space) {
                --cut;
            }
            // No space on the line: only a wide character lets the break fall right before it,
            // which moves nothing onto the new line.
            if (cut == 0 && m_wide) {
                cut = line.items.size();
            }
            if (cut > 0) {
                Line next;
                // In the example, cut is 3, so "cd" moves to the next line and "ab" stays with a
                // width of 40.
                next.items.assign(line.items.begin() + static_cast<std::ptrdiff_t>(cut), line.items.end());
                line.items.resize(cut);
                // Spaces left at the end of a broken line are dropped, so that they do not widen
                // it.
                while (!line.items.empty() && line.items.back().space) {
                    line.items.pop_back();
                }
                line.width = line.items.empty() ? 0 : line.items.back().x + line.items.back().advance;
                // The moved items are rebased to start at x = 0: c's x of 60 becomes 0, e goes
                // from 100 to 40, and x from 120 to 60.
                const int shift = next.items.empty() ? item.x : next.items.front().x;
                for (Item& it : next.items) {
                    it.x -= shift;
                }
                item.x -= shift;
                *x -= shift;
                m_lines.push_back(std::move(next));
            }
        }
        Line& current = m_lines.back();
        // A space that would open a wrapped line is dropped, and its advance is taken back out of
        // x.
        if (!(item.space && current.items.empty() && m_lines.size() > 1 && (m_format & DT_WORDBREAK))) {
            current.items.push_back(item);
        } else {
            *x -= item.advance;
        }
        // Lines only grow here; they shrink only in the break branch above.
        current.width = std::max(current.width, *x);
    }

    FontInstance& m_font;
    UINT m_format;
    int m_tabWidth;
    int m_wrapWidth;
    // Whether the most recently laid-out codepoint was wide; tab items leave it unchanged.
    bool m_wide = false;
    std::vector<Line> m_lines;
};

// DT_TABSTOP puts the tab size (in average character widths) in bits 8..15, which then
// lose their own meanings. Returns the format without them and sets `tabChars`.
UINT SplitTabStop(UINT format, int& tabChars) {
    tabChars = 8;
    if (format & DT_TABSTOP) {
        // With DT_TABSTOP and 4 in bits 8..15, tabs are 4 average character widths; 0 falls back
        // to 8.
        tabChars = static_cast<int>((format >> 8) & 0xFF);
        if (tabChars == 0) {
            tabChars = 8;
        }
        format &= ~0xFF00u;
        format |= DT_TABSTOP;
    }
    return format;
}

// Cuts the text into lines at CR, LF and CR LF (unless DT_SINGLELINE) and lays each out.
void LayOutText(Layout& layout, const WCHAR* text, int length, UINT format) {
    if (format & DT_SINGLELINE) {
        layout.AddLine(text, 0, length);
        return;
    }
    int begin = 0;
    // "a\r\nb" gives the lines "a" and "b". "a\n" gives only "a". Empty text still gives one empty
    // line, so the reported height is one line.
    for (int i = 0; i <= length; ++i) {
        if (i == length) {
            // A break at the very end starts no further line.
            if (i > begin || begin == 0) {
                layout.AddLine(text, begin, i);
            }
            break;
        }
        if (text[i] == u'\n' || text[i] == u'\r') {
            layout.AddLine(text, begin, i);
            // CR LF counts as a single break; LF CR counts as two.
            if (text[i] == u'\r' && i + 1 < length && text[i + 1] == u'\n') {
                ++i;
            }
            begin = i + 1;
        }
    }
}

// DT_CALCRECT: the rectangle the text needs, placed as its alignment would place it.
void CalcTextRect(RECT& r, const RECT& rc, int maxWidth, int total, UINT format) {
    // left and top are kept unless the text is centred or right-aligned.
    r.right = rc.left + maxWidth;
    r.bottom = rc.top + total;
    // Example: a rectangle 200 wide and text 80 wide give a left edge 60 pixels in.
    if (format & DT_CENTER) {
        r.left = rc.left + ((rc.right - rc.left) - maxWidth) / 2;
        r.right = r.left + maxWidth;
    } else if (format & DT_RIGHT) {
        r.left = rc.right - maxWidth;
        r.right = rc.right;
    }
}

// Where and how the laid-out lines are drawn.
struct TextPlacement {
    const WCHAR* text = nullptr;
    RECT rc{};  // the caller's rectangle, logical coordinates
    int top = 0;
    int lineHeight = 0;
    UINT format = 0;
};

void DrawLines(DcData& dc, FontInstance& font, const std::vector<Line>& lines, const TextPlacement& at) {
    const TEXTMETRICW& tm = font.Metrics();
    const RECT& rc = at.rc;
    const RECT limitBox = ToSurface(dc, rc);
    // DT_NOCLIP draws past the caller's rectangle, and is then limited only by the DC's visible
    // box.
    const RECT* limit = (at.format & DT_NOCLIP) ? nullptr : &limitBox;
    const bool opaque = dc.state.bkMode == OPAQUE;
    const std::uint32_t bk = ToPixel(dc, dc.state.bkColour);
    const COLORREF ink = dc.state.textColour;
    // The comma operator brings the composite clip up to date before its box is read.
    const RECT& visible = (CompositeClip(dc), dc.compositeBox);
    int y = at.top;
    for (const Line& line : lines) {
        const POINT origin = ToSurface(dc, rc.left, y);
        y += at.lineHeight;
        int x0 = origin.x;
        if (at.format & DT_CENTER) {
            x0 += ((rc.right - rc.left) - line.width) / 2;
        } else if (at.format & DT_RIGHT) {
            x0 += (rc.right - rc.left) - line.width;
        }
        // Lines wholly outside what can be seen cost nothing more.
        if (origin.y >= visible.bottom || (limit && origin.y >= limit->bottom)) {
            // Lines run downward, so once one starts below the visible area, all the lines after
            // it do too.
            break;
        }
        if (origin.y + at.lineHeight <= visible.top || (limit && origin.y + at.lineHeight <= limit->top)) {
            continue;
        }
        const int baseline = origin.y + tm.tmAscent;
        // In opaque mode only the line's own width is filled, not the whole rectangle.
        if (opaque && line.width > 0) {
            RECT cell{x0, origin.y, x0 + line.width, origin.y + at.lineHeight};
            if (limit) {
                cell = RECT{std::max(cell.left, limit->left), std::max(cell.top, limit->top),
                            std::min(cell.right, limit->right), std::min(cell.bottom, limit->bottom)};
            }
            FillBox(dc, cell, bk);
        }
        for (const Item& item : line.items) {
            const int gx = x0 + item.x;
            // DT_PREFIXONLY skips the glyphs but still draws the mnemonic underlines.
            if (item.length > 0 && !(at.format & DT_PREFIXONLY)) {
                DrawRun(dc, font, gx, baseline, at.text + item.start, item.length, nullptr, limit, ink);
            }
            if (item.underline) {
                DrawBar(dc, gx, gx + item.advance, baseline + font.UnderlineOffset(), font.LineThickness(), limit, ink);
            }
        }
    }
}

}  // namespace

int WINAPI DrawTextW(HDC hdc, LPCWSTR lpchText, int cchText, LPRECT lprc, UINT format) {
    DcData* dc = GetDc(hdc);
    if (!dc) {
        SetLastError(ERROR_INVALID_HANDLE);
        return 0;
    }
    if (!lprc || (!lpchText && cchText != 0)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    int length = cchText;
    // A negative count means the text is null-terminated.
    if (length < 0) {
        length = 0;
        while (lpchText[length]) {
            ++length;
        }
    }
    FontInstance& font = DcFont(*dc);
    const TEXTMETRICW& tm = font.Metrics();
    const int lineHeight = tm.tmHeight + ((format & DT_EXTERNALLEADING) ? tm.tmExternalLeading : 0);
    int tabChars = 8;
    format = SplitTabStop(format, tabChars);
    const RECT rc = *lprc;
    // The wrap width is the rectangle's width; a zero or negative width turns word breaking off,
    // because Place checks for a width greater than 0.
    Layout layout(font, format, tabChars * tm.tmAveCharWidth, rc.right - rc.left);
    LayOutText(layout, lpchText, length, format);
    const auto& lines = layout.Lines();
    int maxWidth = 0;
    for (const Line& line : lines) {
        maxWidth = std::max(maxWidth, line.width);
    }
    // The height of all the lines; vertical centring below applies only to DT_SINGLELINE.
    const int total = lineHeight * static_cast<int>(lines.size());

    int top = rc.top;
    if (format & DT_SINGLELINE) {
        if (format & DT_VCENTER) {
            top = rc.top + ((rc.bottom - rc.top) - lineHeight) / 2;
        } else if (format & DT_BOTTOM) {
            top = rc.bottom - lineHeight;
        }
    }
    // DT_CALCRECT only measures: it writes the needed rectangle back to lprc and draws nothing.
    if (format & DT_CALCRECT) {
        CalcTextRect(*lprc, rc, maxWidth, total, format);
        return total;
    }
    // A DC without a surface still reports the height, as if the text had been drawn.
    if (!dc->surface) {
        return total;
    }
    DrawLines(*dc, font, lines, TextPlacement{lpchText, rc, top, lineHeight, format});
    if ((format & DT_SINGLELINE) && (format & (DT_VCENTER | DT_BOTTOM))) {
        return top - rc.top + total;
    }
    return total;
}
