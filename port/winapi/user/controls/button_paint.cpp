// Painting push buttons in the classic 3D look:
//   normal    face colour, a raised two-pixel edge (outer: highlight / dark shadow,
//             inner: light / shadow)
//   default   a one-pixel window-frame line around the raised edge
//   pressed   the frame line and a one-pixel shadow line inside it, flat face, the
//             caption one pixel down and right
//   focused   a dotted focus rectangle four pixels inside the outer edge
//   disabled  the caption in the grey-text colour
// The caption is centred with DrawTextW; '&' marks the mnemonic, which is underlined.
#include "user/controls/button.h"

#include <string>

namespace winapi::button {
namespace {

void FillWith(HDC dc, const RECT& r, int colour) {
    if (r.right > r.left && r.bottom > r.top) {
        FillRect(dc, &r, GetSysColorBrush(colour));
    }
}

// A one-pixel ring: top and left in one colour, bottom and right in another.
void Ring(HDC dc, const RECT& r, int topLeft, int bottomRight) {
    FillWith(dc, RECT{r.left, r.top, r.right - 1, r.top + 1}, topLeft);
    FillWith(dc, RECT{r.left, r.top, r.left + 1, r.bottom - 1}, topLeft);
    FillWith(dc, RECT{r.left, r.bottom - 1, r.right, r.bottom}, bottomRight);
    FillWith(dc, RECT{r.right - 1, r.top, r.right, r.bottom}, bottomRight);
}

void Deflate(RECT& r, int by) { InflateRect(&r, -by, -by); }

UINT TextFormat(DWORD style) {
    UINT format = 0;
    switch (style & BS_CENTER) {
    case BS_LEFT: format |= DT_LEFT; break;
    case BS_RIGHT: format |= DT_RIGHT; break;
    default: format |= DT_CENTER; break;
    }
    if ((style & BS_MULTILINE) != 0) {
        format |= DT_WORDBREAK;
    } else {
        format |= DT_SINGLELINE;
        switch (style & BS_VCENTER) {
        case BS_TOP: format |= DT_TOP; break;
        case BS_BOTTOM: format |= DT_BOTTOM; break;
        default: format |= DT_VCENTER; break;
        }
    }
    return format;
}

void DrawCaption(HWND hwnd, HDC dc, RECT area, bool enabled) {
    const int length = GetWindowTextLengthW(hwnd);
    if (length <= 0) {
        return;
    }
    WCHAR stack[256];
    std::u16string heap;
    WCHAR* text = stack;
    if (length >= 256) {
        heap.resize(static_cast<std::size_t>(length) + 1);
        text = reinterpret_cast<WCHAR*>(heap.data());
    }
    const int got = GetWindowTextW(hwnd, text, length + 1);
    const DWORD style = static_cast<DWORD>(GetWindowLongW(hwnd, GWL_STYLE));
    UINT format = TextFormat(style);
    if ((style & BS_MULTILINE) != 0) {
        // DrawTextW centres only single lines vertically; measure and place the block.
        RECT measure = area;
        DrawTextW(dc, text, got, &measure, format | DT_CALCRECT);
        const int h = measure.bottom - measure.top;
        const int free = (area.bottom - area.top) - h;
        if (free > 0) {
            area.top += free / 2;
        }
    }
    HFONT font = Font(hwnd);
    HGDIOBJ oldFont = SelectObject(dc, font != nullptr ? font : GetStockObject(SYSTEM_FONT));
    const int oldMode = SetBkMode(dc, TRANSPARENT);
    const COLORREF oldColour = SetTextColor(dc, GetSysColor(enabled ? COLOR_BTNTEXT : COLOR_GRAYTEXT));
    DrawTextW(dc, text, got, &area, format);
    SetTextColor(dc, oldColour);
    SetBkMode(dc, oldMode);
    if (oldFont != nullptr) {
        SelectObject(dc, oldFont);
    }
}

}  // namespace

void Paint(HWND hwnd, HDC dc) {
    RECT r{};
    GetClientRect(hwnd, &r);
    if (r.right <= r.left || r.bottom <= r.top) {
        return;
    }
    // The parent may set up the DC (text colour, font) for its buttons; the classic
    // push button keeps its own face colour whatever brush it answers.
    if (HWND parent = GetParent(hwnd)) {
        SendMessageW(parent, WM_CTLCOLORBTN, reinterpret_cast<WPARAM>(dc), reinterpret_cast<LPARAM>(hwnd));
    }
    const DWORD style = static_cast<DWORD>(GetWindowLongW(hwnd, GWL_STYLE));
    const LONG_PTR state = State(hwnd);
    const bool isDefault = (style & BS_TYPEMASK) == BS_DEFPUSHBUTTON;
    const bool pushed = (state & BST_PUSHED) != 0;
    const bool focused = (state & BST_FOCUS) != 0;
    const bool enabled = IsWindowEnabled(hwnd) != FALSE;

    const RECT outer = r;
    if (isDefault) {
        Ring(dc, r, COLOR_WINDOWFRAME, COLOR_WINDOWFRAME);
        Deflate(r, 1);
    }
    if (pushed && isDefault) {
        Ring(dc, r, COLOR_BTNSHADOW, COLOR_BTNSHADOW);
        Deflate(r, 1);
        FillWith(dc, r, COLOR_BTNFACE);
        Deflate(r, 1);
    } else if (pushed) {
        Ring(dc, r, COLOR_BTNSHADOW, COLOR_BTNHIGHLIGHT);
        Deflate(r, 1);
        Ring(dc, r, COLOR_3DDKSHADOW, COLOR_3DLIGHT);
        Deflate(r, 1);
        FillWith(dc, r, COLOR_BTNFACE);
    } else {
        Ring(dc, r, COLOR_BTNHIGHLIGHT, COLOR_3DDKSHADOW);
        Deflate(r, 1);
        Ring(dc, r, COLOR_3DLIGHT, COLOR_BTNSHADOW);
        Deflate(r, 1);
        FillWith(dc, r, COLOR_BTNFACE);
    }

    RECT textArea = r;
    if (pushed) {
        OffsetRect(&textArea, 1, 1);
    }
    DrawCaption(hwnd, dc, textArea, enabled);

    if (focused) {
        RECT focus = outer;
        Deflate(focus, 4);
        if (focus.right > focus.left && focus.bottom > focus.top) {
            DrawFocusRect(dc, &focus);
        }
    }
}

}  // namespace winapi::button
