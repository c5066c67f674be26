// The "Static" window procedure.
//
// Text statics draw their text with DrawTextW on the brush the parent answers to
// WM_CTLCOLORSTATIC (the 3D face colour when it answers none); SS_LEFT and SS_CENTER
// wrap words, SS_NOPREFIX shows '&' as it is. Icon statics (SS_ICON) load the icon
// their window name names: {0xFFFF, id} (a template's ordinal title) or a resource
// name, from the module of the control's instance, and size themselves to it unless
// SS_CENTERIMAGE or SS_REALSIZECONTROL keep the control's size.
#include "user/controls/paint.h"
#include "user/controls/static.h"

#include <string>

namespace winapi::statics {
namespace {

DWORD StyleOf(HWND hwnd) { return static_cast<DWORD>(GetWindowLongW(hwnd, GWL_STYLE)); }
DWORD TypeOf(HWND hwnd) { return StyleOf(hwnd) & SS_TYPEMASK; }
// The icon handle lives in the kIconSlot extra bytes and stays null until SetIcon stores one.
HICON IconOf(HWND hwnd) { return reinterpret_cast<HICON>(GetWindowLongPtrW(hwnd, kIconSlot)); }

// Falls back to the system icon metrics when the icon is null or cannot be inspected. GetIconInfo
// hands back bitmaps the caller must delete, which is why both are deleted below whether or not
// measuring succeeded.
SIZE IconSize(HICON icon) {
    SIZE size{GetSystemMetrics(SM_CXICON), GetSystemMetrics(SM_CYICON)};
    ICONINFO info{};
    if (icon != nullptr && GetIconInfo(icon, &info)) {
        BITMAP bm{};
        HBITMAP probe = info.hbmColor != nullptr ? info.hbmColor : info.hbmMask;
        if (probe != nullptr && GetObjectW(probe, sizeof bm, &bm) != 0) {
            // For example, a monochrome icon with a 32x64 mask and no colour bitmap measures
            // 32x32.
            size.cx = bm.bmWidth;
            // A monochrome icon keeps its AND and XOR masks in one bitmap of twice the height.
            size.cy = info.hbmColor != nullptr ? bm.bmHeight : bm.bmHeight / 2;
        }
        if (info.hbmColor != nullptr) {
            DeleteObject(info.hbmColor);
        }
        if (info.hbmMask != nullptr) {
            DeleteObject(info.hbmMask);
        }
    }
    return size;
}

// Stores the new handle and returns the previous one without destroying it, so the caller keeps
// ownership of both. The control shrinks or grows to the icon's size unless SS_CENTERIMAGE or
// SS_REALSIZECONTROL is set. A null icon leaves the size alone.
HICON SetIcon(HWND hwnd, HICON icon) {
    const HICON old = IconOf(hwnd);
    SetWindowLongPtrW(hwnd, kIconSlot, reinterpret_cast<LONG_PTR>(icon));
    const DWORD style = StyleOf(hwnd);
    if (icon != nullptr && (style & (SS_CENTERIMAGE | SS_REALSIZECONTROL)) == 0) {
        const SIZE size = IconSize(icon);
        SetWindowPos(hwnd, nullptr, 0, 0, size.cx, size.cy, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
    InvalidateRect(hwnd, nullptr, TRUE);
    return old;
}

// An ordinal name {0xFFFF, id} becomes MAKEINTRESOURCEW(id). Any other non-empty name is used as a
// string resource name, and an empty or null name loads nothing.
HICON LoadNamedIcon(HINSTANCE instance, LPCWSTR name) {
    if (name == nullptr) {
        return nullptr;
    }
    if (static_cast<WORD>(name[0]) == 0xFFFF) {
        return LoadIconW(instance, MAKEINTRESOURCEW(static_cast<WORD>(name[1])));
    }
    if (name[0] == 0) {
        return nullptr;
    }
    return LoadIconW(instance, name);
}

// When there is no parent, or the parent answers no brush, the text and background colours are set
// here. Otherwise the DC keeps whatever colours the parent chose.
HBRUSH PrepareColours(HWND hwnd, HDC dc) {
    HBRUSH brush = nullptr;
    if (HWND parent = GetParent(hwnd)) {
        brush = reinterpret_cast<HBRUSH>(
            SendMessageW(parent, WM_CTLCOLORSTATIC, reinterpret_cast<WPARAM>(dc), reinterpret_cast<LPARAM>(hwnd)));
    }
    if (brush == nullptr) {
        SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
        SetBkColor(dc, GetSysColor(COLOR_BTNFACE));
        brush = GetSysColorBrush(COLOR_BTNFACE);
    }
    return brush;
}

// Plain SS_LEFT falls to the default case and wraps words. SS_SIMPLE replaces the whole format,
// dropping DT_EXPANDTABS. SS_CENTERIMAGE then forces a single, vertically centred line, so
// SS_CENTER|SS_CENTERIMAGE gives DT_EXPANDTABS|DT_CENTER|DT_SINGLELINE|DT_VCENTER. Ellipsis flags
// are added last.
UINT TextFormat(DWORD style) {
    UINT format = DT_EXPANDTABS;
    switch (style & SS_TYPEMASK) {
    case SS_CENTER: format |= DT_CENTER | DT_WORDBREAK; break;
    case SS_RIGHT: format |= DT_RIGHT | DT_WORDBREAK; break;
    case SS_SIMPLE: format = DT_SINGLELINE; break;
    case SS_LEFTNOWORDWRAP: break;
    default: format |= DT_WORDBREAK; break;
    }
    if ((style & SS_NOPREFIX) != 0) {
        format |= DT_NOPREFIX;
    }
    if ((style & SS_CENTERIMAGE) != 0) {
        format = (format & ~static_cast<UINT>(DT_WORDBREAK)) | DT_SINGLELINE | DT_VCENTER;
    }
    switch (style & SS_ELLIPSISMASK) {
    case SS_ENDELLIPSIS: format |= DT_END_ELLIPSIS; break;
    case SS_PATHELLIPSIS: format |= DT_PATH_ELLIPSIS; break;
    case SS_WORDELLIPSIS: format |= DT_WORD_ELLIPSIS; break;
    default: break;
    }
    return format;
}

// The buffer has room for the terminator, and only the `got` characters actually copied are drawn.
// Enabled text keeps the colour PrepareColours left in the DC. Disabled text switches to the
// grey-text colour.
void PaintText(HWND hwnd, HDC dc, const RECT& client) {
    const int length = GetWindowTextLengthW(hwnd);
    if (length <= 0) {
        return;
    }
    std::u16string text(static_cast<std::size_t>(length) + 1, u'\0');
    const int got = GetWindowTextW(hwnd, reinterpret_cast<LPWSTR>(text.data()), length + 1);
    auto font = reinterpret_cast<HFONT>(GetWindowLongPtrW(hwnd, kFontSlot));
    HGDIOBJ oldFont = SelectObject(dc, font != nullptr ? font : GetStockObject(SYSTEM_FONT));
    if (!IsWindowEnabled(hwnd)) {
        SetTextColor(dc, GetSysColor(COLOR_GRAYTEXT));
    }
    RECT area = client;
    DrawTextW(dc, reinterpret_cast<LPCWSTR>(text.data()), got, &area, TextFormat(StyleOf(hwnd)));
    if (oldFont != nullptr) {
        SelectObject(dc, oldFont);
    }
}

// SS_REALSIZECONTROL stretches the icon over the whole client area. Otherwise it is drawn at its
// own size at the top-left, or centred under SS_CENTERIMAGE. For example, a 32x32 icon in a 48x48
// client lands at (8, 8); an icon larger than the client gets negative offsets.
void PaintIcon(HWND hwnd, HDC dc, const RECT& client) {
    HICON icon = IconOf(hwnd);
    if (icon == nullptr) {
        return;
    }
    const DWORD style = StyleOf(hwnd);
    if ((style & SS_REALSIZECONTROL) != 0) {
        DrawIconEx(dc, 0, 0, icon, client.right, client.bottom, 0, nullptr, DI_NORMAL);
        return;
    }
    const SIZE size = IconSize(icon);
    int x = 0;
    int y = 0;
    if ((style & SS_CENTERIMAGE) != 0) {
        x = (client.right - size.cx) / 2;
        y = (client.bottom - size.cy) / 2;
    }
    DrawIconEx(dc, x, y, icon, size.cx, size.cy, 0, nullptr, DI_NORMAL);
}

// Filling the whole client first is what lets WM_ERASEBKGND skip erasing. Static types other than
// icon and text get only this background.
void Paint(HWND hwnd, HDC dc) {
    RECT client{};
    GetClientRect(hwnd, &client);
    const DWORD type = TypeOf(hwnd);
    HBRUSH brush = PrepareColours(hwnd, dc);
    FillRect(dc, &client, brush);
    if (type == SS_ICON) {
        PaintIcon(hwnd, dc, client);
    } else if (type == SS_LEFT || type == SS_CENTER || type == SS_RIGHT || type == SS_SIMPLE ||
               type == SS_LEFTNOWORDWRAP) {
        PaintText(hwnd, dc, client);
    }
}

// Only SS_ICON statics treat the creation name as an icon name, loaded from cs->hInstance. If the
// load fails, the control has no icon and keeps its created size.
LRESULT OnCreate(HWND hwnd, const CREATESTRUCTW* cs) {
    if (TypeOf(hwnd) == SS_ICON && cs != nullptr) {
        HICON icon = LoadNamedIcon(cs->hInstance, cs->lpszName);
        if (icon != nullptr) {
            SetIcon(hwnd, icon);
        }
    }
    return 0;
}

}  // namespace

LRESULT CALLBACK WindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_CREATE: return OnCreate(hwnd, reinterpret_cast<const CREATESTRUCTW*>(lParam));
    case WM_PAINT: return controls::PaintUpdate(hwnd, Paint);
    case WM_PRINTCLIENT: Paint(hwnd, reinterpret_cast<HDC>(wParam)); return 0;
    case WM_ERASEBKGND: return 1;
    case WM_NCHITTEST:
        // Statics let the mouse through to what lies under them unless they notify.
        return (StyleOf(hwnd) & SS_NOTIFY) != 0 ? HTCLIENT : HTTRANSPARENT;
    case WM_GETDLGCODE: return DLGC_STATIC;
    // The text colour depends on the enabled state, so the control repaints.
    case WM_ENABLE: InvalidateRect(hwnd, nullptr, TRUE); return 0;
    case WM_SETTEXT: {
        const LRESULT r = DefWindowProcW(hwnd, message, wParam, lParam);
        InvalidateRect(hwnd, nullptr, TRUE);
        return r;
    }
    // Only the handle is stored; the font is neither copied nor destroyed here.
    case WM_SETFONT:
        SetWindowLongPtrW(hwnd, kFontSlot, static_cast<LONG_PTR>(wParam));
        if (lParam != 0) {
            InvalidateRect(hwnd, nullptr, TRUE);
        }
        return 0;
    case WM_GETFONT: return GetWindowLongPtrW(hwnd, kFontSlot);
    // Returns the previous icon, which the sender now owns.
    case STM_SETICON: return reinterpret_cast<LRESULT>(SetIcon(hwnd, reinterpret_cast<HICON>(wParam)));
    case STM_GETICON: return reinterpret_cast<LRESULT>(IconOf(hwnd));
    // Only IMAGE_ICON is handled; other image types store nothing and return 0.
    case STM_SETIMAGE:
        if (wParam == IMAGE_ICON) {
            return reinterpret_cast<LRESULT>(SetIcon(hwnd, reinterpret_cast<HICON>(lParam)));
        }
        return 0;
    case STM_GETIMAGE: return wParam == IMAGE_ICON ? reinterpret_cast<LRESULT>(IconOf(hwnd)) : 0;
    // Without SS_NOTIFY, WM_NCHITTEST answers HTTRANSPARENT, so clicks normally pass through and
    // no STN_CLICKED is sent.
    case WM_LBUTTONDOWN:
        if ((StyleOf(hwnd) & SS_NOTIFY) != 0) {
            SendMessageW(GetParent(hwnd), WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(hwnd), STN_CLICKED),
                         reinterpret_cast<LPARAM>(hwnd));
        }
        return 0;
    default: return DefWindowProcW(hwnd, message, wParam, lParam);
    }
}

}  // namespace winapi::statics
