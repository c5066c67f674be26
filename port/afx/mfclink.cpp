// The "MfcLink" control: window procedure, painting and its dialog-init data.
#include "mfclink.h"

#include <cmath>
#include <memory>
#include <new>

namespace {

constexpr WCHAR kClassName[] = {'M', 'f', 'c', 'L', 'i', 'n', 'k', 0};

// Longer dialog-init blocks than this are not from a dialog template we know.
constexpr std::size_t kMaxInitLength = 16 * 1024;

// Everything a link control keeps, owned through the window's one extra slot.
struct LinkState {
    HFONT font = nullptr;
    bool mousePressed = false;
    bool spacePressed = false;
    MfcLinkSettings settings;
};

LinkState* StateOf(HWND hWnd) { return reinterpret_cast<LinkState*>(::GetWindowLongPtrW(hWnd, 0)); }

// ---- Dialog-init data ----------------------------------------------------------------

struct Field {
    const char* name;
    std::size_t length;
};

bool Matches(const BYTE* p, std::size_t avail, const char* s, std::size_t n) {
    if (avail < n) {
        return false;
    }
    for (std::size_t i = 0; i < n; ++i) {
        if (p[i] != static_cast<BYTE>(s[i])) {
            return false;
        }
    }
    return true;
}

bool ToWide(const BYTE* p, std::size_t n, std::basic_string<WCHAR>& out) {
    if (n > kMfcLinkMaxField) {
        return false;
    }
    out.clear();
    for (std::size_t i = 0; i < n; ++i) {
        if (p[i] < 0x20 || p[i] > 0x7E) {
            return false;
        }
        out += static_cast<WCHAR>(p[i]);
    }
    return true;
}

bool EqualsAscii(const std::basic_string<WCHAR>& s, const char* word) {
    std::size_t i = 0;
    for (; word[i] != 0; ++i) {
        if (i >= s.size() || s[i] != static_cast<WCHAR>(word[i])) {
            return false;
        }
    }
    return i == s.size();
}

// ---- Painting and notification ---------------------------------------------------------

void Notify(HWND hWnd) {
    const HWND parent = ::GetParent(hWnd);
    if (parent != nullptr) {
        ::SendMessageW(parent, WM_COMMAND, MAKEWPARAM(::GetDlgCtrlID(hWnd), BN_CLICKED),
                       reinterpret_cast<LPARAM>(hWnd));
    }
}

// The colour a brush paints with, if it is a solid one.
bool SolidColourOf(HBRUSH brush, COLORREF& colour) {
    LOGBRUSH lb = {};
    if (brush == nullptr || ::GetObjectW(brush, sizeof(lb), &lb) != static_cast<int>(sizeof(lb)) ||
        lb.lbStyle != BS_SOLID) {
        return false;
    }
    colour = lb.lbColor & 0x00FFFFFF;
    return true;
}

// The relative luminance of an sRGB colour, as the accessibility guidelines define it.
double RelativeLuminance(COLORREF c) {
    const auto linear = [](unsigned channel) {
        const double v = channel / 255.0;
        return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * linear(GetRValue(c)) + 0.7152 * linear(GetGValue(c)) + 0.0722 * linear(GetBValue(c));
}

void Paint(HWND hWnd) {
    // The text is fetched first: what may fail (its allocation) fails before BeginPaint,
    // so a failed paint never leaves a paint DC open.
    const int length = ::GetWindowTextLengthW(hWnd);
    std::basic_string<WCHAR> text(static_cast<std::size_t>(length > 0 ? length : 0) + 1, 0);
    const int got = ::GetWindowTextW(hWnd, &text[0], static_cast<int>(text.size()));
    text.resize(got > 0 ? static_cast<std::size_t>(got) : 0);

    PAINTSTRUCT ps;
    const HDC hdc = ::BeginPaint(hWnd, &ps);
    if (hdc == nullptr) {
        return;
    }
    RECT client;
    ::GetClientRect(hWnd, &client);
    // The parent chooses the background, as it does for static text.
    HBRUSH background = reinterpret_cast<HBRUSH>(::SendMessageW(
        ::GetParent(hWnd), WM_CTLCOLORSTATIC, reinterpret_cast<WPARAM>(hdc), reinterpret_cast<LPARAM>(hWnd)));
    if (background == nullptr) {
        background = ::GetSysColorBrush(COLOR_BTNFACE);
    }
    ::FillRect(hdc, &client, background);
    // The link is judged against what it is drawn on: the brush's colour, or, for a
    // patterned brush, the pixel it left in the corner.
    COLORREF face = 0;
    if (!SolidColourOf(background, face)) {
        face = ::GetPixel(hdc, client.left, client.top);
        if (face == CLR_INVALID) {
            face = ::GetSysColor(COLOR_BTNFACE);
        }
    }

    const LinkState* state = StateOf(hWnd);
    const HGDIOBJ oldFont = state && state->font ? ::SelectObject(hdc, state->font) : nullptr;
    const int oldMode = ::SetBkMode(hdc, TRANSPARENT);
    const COLORREF colour = AfxLinkTextColour(::GetSysColor(COLOR_HOTLIGHT), face);
    const COLORREF oldColour = ::SetTextColor(hdc, colour);
    TEXTMETRICW tm = {};
    ::GetTextMetricsW(hdc, &tm);
    SIZE extent = {0, 0};
    if (!text.empty()) {
        ::GetTextExtentPoint32W(hdc, text.c_str(), static_cast<int>(text.size()), &extent);
    }
    const int x = client.left + 1;
    const int y = client.top + 1;
    if (!text.empty()) {
        ::TextOutW(hdc, x, y, text.c_str(), static_cast<int>(text.size()));
    }

    // The underline: one pixel row just under the baseline, as wide as the text.
    const RECT underline = {x, y + tm.tmAscent + 1, x + extent.cx, y + tm.tmAscent + 2};
    const HBRUSH brush = ::CreateSolidBrush(colour);
    if (brush != nullptr) {
        ::FillRect(hdc, &underline, brush);
        ::DeleteObject(brush);
    }
    if (::GetFocus() == hWnd) {
        RECT focus = {x - 1, y - 1, x + extent.cx + 1, y + tm.tmHeight + 1};
        ::IntersectRect(&focus, &focus, &client);
        ::DrawFocusRect(hdc, &focus);
    }
    ::SetTextColor(hdc, oldColour);
    ::SetBkMode(hdc, oldMode);
    if (oldFont != nullptr) {
        ::SelectObject(hdc, oldFont);
    }
    ::EndPaint(hWnd, &ps);
}

LRESULT OnInitData(HWND hWnd, WPARAM wParam, LPARAM lParam) {
    LinkState* state = StateOf(hWnd);
    const auto* data = reinterpret_cast<const BYTE*>(lParam);
    if (state != nullptr && data != nullptr) {
        AfxParseMfcLinkInit(data, static_cast<std::size_t>(wParam), state->settings);
    }
    return 0;
}

// The link's state lives in its window's extra bytes from WM_NCCREATE on; false when
// there is no memory for it, which refuses the window.
bool CreateState(HWND hWnd) {
    std::unique_ptr<LinkState> owned;
    try {
        owned = std::make_unique<LinkState>();
    } catch (const std::bad_alloc&) {
        return false;
    }
    ::SetWindowLongPtrW(hWnd, 0, reinterpret_cast<LONG_PTR>(owned.release()));
    return true;
}

void OnLButtonUp(HWND hWnd, LinkState* state, LPARAM lParam) {
    const bool pressed = state && state->mousePressed;
    if (state) {
        state->mousePressed = false;
    }
    if (::GetCapture() == hWnd) {
        ::ReleaseCapture();
    }
    RECT client;
    ::GetClientRect(hWnd, &client);
    const POINT at = {static_cast<SHORT>(LOWORD(lParam)), static_cast<SHORT>(HIWORD(lParam))};
    // Released elsewhere: the press is given up, as with a push button.
    if (pressed && ::PtInRect(&client, at)) {
        Notify(hWnd);
    }
}

// Space clicks the link when it is let go after being pressed here. Auto-repeat of a
// held Space does not press again.
void OnSpace(HWND hWnd, LinkState* state, bool down, LPARAM lParam) {
    if (!state) {
        return;
    }
    if (down) {
        if ((lParam & (1L << 30)) == 0) {
            state->spacePressed = true;
        }
    } else if (state->spacePressed) {
        state->spacePressed = false;
        Notify(hWnd);
    }
}

LRESULT LinkProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam) {
    LinkState* state = StateOf(hWnd);
    switch (message) {
    case WM_NCCREATE:
        if (!CreateState(hWnd)) {
            return FALSE;
        }
        break;
    case WM_NCDESTROY: {
        std::unique_ptr<LinkState> owned(state);
        ::SetWindowLongPtrW(hWnd, 0, 0);
        break;
    }
    case WM_SETFONT:
        if (state) {
            state->font = reinterpret_cast<HFONT>(wParam);
        }
        if (LOWORD(lParam) != 0) {
            ::InvalidateRect(hWnd, nullptr, TRUE);
        }
        return 0;
    case WM_GETFONT: return state ? reinterpret_cast<LRESULT>(state->font) : 0;
    case WM_GETDLGCODE: return DLGC_BUTTON;
    case WM_ERASEBKGND: return 1;  // WM_PAINT fills the background
    case WM_PAINT: Paint(hWnd); return 0;
    case WM_SETFOCUS: ::InvalidateRect(hWnd, nullptr, TRUE); return 0;
    case WM_KILLFOCUS:
        if (state) {
            state->spacePressed = false;
        }
        ::InvalidateRect(hWnd, nullptr, TRUE);
        return 0;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
        ::SetFocus(hWnd);
        ::SetCapture(hWnd);
        if (state) {
            state->mousePressed = true;
        }
        return 0;
    case WM_LBUTTONUP: OnLButtonUp(hWnd, state, lParam); return 0;
    case WM_CAPTURECHANGED:
        if (state && reinterpret_cast<HWND>(lParam) != hWnd) {
            state->mousePressed = false;
        }
        return 0;
    case WM_KEYDOWN:
    case WM_KEYUP:
        if (wParam == VK_SPACE) {
            OnSpace(hWnd, state, message == WM_KEYDOWN, lParam);
            return 0;
        }
        break;
    case BM_CLICK: Notify(hWnd); return 0;
    case WM_SETCURSOR: ::SetCursor(::LoadCursorW(nullptr, IDC_HAND)); return TRUE;
    case AFX_WM_MFCLINK_INIT: return OnInitData(hWnd, wParam, lParam);
    default: break;
    }
    return ::DefWindowProcW(hWnd, message, wParam, lParam);
}

// The system calls this procedure from code that cannot pass a C++ exception on, so
// nothing may leave it: a failure (out of memory while keeping the settings or drawing)
// costs that one message. Creation is refused, and a paint is validated so that the same
// failing paint is not asked for again at once.
LRESULT CALLBACK MfcLinkProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam) {
    try {
        return LinkProc(hWnd, message, wParam, lParam);
    } catch (...) {
        if (message == WM_NCCREATE) {
            return FALSE;
        }
        if (message == WM_PAINT) {
            ::ValidateRect(hWnd, nullptr);
        }
        return 0;
    }
}

}  // namespace

double AfxContrastRatio(COLORREF a, COLORREF b) {
    const double la = RelativeLuminance(a & 0x00FFFFFF);
    const double lb = RelativeLuminance(b & 0x00FFFFFF);
    return la > lb ? (la + 0.05) / (lb + 0.05) : (lb + 0.05) / (la + 0.05);
}

COLORREF AfxLinkTextColour(COLORREF hotTracking, COLORREF background) {
    // Zero is what GetSysColor answers for a colour the system does not have.
    if (hotTracking == 0 || AfxContrastRatio(hotTracking, background) < kAfxMinLinkContrast) {
        return kAfxStandardLinkBlue;
    }
    return hotTracking & 0x00FFFFFF;
}

BOOL AfxParseMfcLinkInit(const BYTE* data, std::size_t length, MfcLinkSettings& out) {
    if (data == nullptr || length > kMaxInitLength) {
        return FALSE;
    }
    while (length > 0 && data[length - 1] == 0) {
        --length;
    }
    static const Field kFields[] = {
        {"MFCLink_Url", 11}, {"MFCLink_UrlPrefix", 17}, {"MFCLink_Tooltip", 15}, {"MFCLink_FullTextTooltip", 23}};
    MfcLinkSettings parsed;
    bool seen[4] = {false, false, false, false};
    std::size_t pos = 0;
    while (pos < length) {
        // "<name>"
        if (data[pos] != '<') {
            return FALSE;
        }
        int which = -1;
        for (int f = 0; f < 4 && which < 0; ++f) {
            const Field& field = kFields[f];
            if (Matches(data + pos + 1, length - pos - 1, field.name, field.length) &&
                pos + 1 + field.length < length && data[pos + 1 + field.length] == '>') {
                which = f;
            }
        }
        if (which < 0 || seen[which]) {
            return FALSE;
        }
        seen[which] = true;
        const Field& field = kFields[which];
        const std::size_t valueStart = pos + field.length + 2;
        // "…</name>"; the value cannot hold '<', so the first one must begin the end tag.
        std::size_t end = valueStart;
        while (end < length && data[end] != '<') {
            ++end;
        }
        if (end + 3 + field.length > length || data[end + 1] != '/' ||
            !Matches(data + end + 2, length - end - 2, field.name, field.length) ||
            data[end + 2 + field.length] != '>') {
            return FALSE;
        }
        std::basic_string<WCHAR> value;
        if (!ToWide(data + valueStart, end - valueStart, value)) {
            return FALSE;
        }
        switch (which) {
        case 0: parsed.url = value; break;
        case 1: parsed.urlPrefix = value; break;
        case 2: parsed.tooltip = value; break;
        default:
            if (EqualsAscii(value, "TRUE")) {
                parsed.fullTextTooltip = true;
            } else if (EqualsAscii(value, "FALSE")) {
                parsed.fullTextTooltip = false;
            } else {
                return FALSE;
            }
            break;
        }
        pos = end + 3 + field.length;
    }
    out = parsed;
    return TRUE;
}

BOOL AfxGetMfcLinkSettings(HWND link, MfcLinkSettings& out) {
    WCHAR name[16] = {};
    if (::GetClassNameW(link, name, 16) != 7) {
        return FALSE;
    }
    for (int i = 0; i < 8; ++i) {
        if (name[i] != kClassName[i]) {
            return FALSE;
        }
    }
    const LinkState* state = StateOf(link);
    if (state == nullptr) {
        return FALSE;
    }
    out = state->settings;
    return TRUE;
}

BOOL AfxRegisterMfcLinkClass() {
    const HINSTANCE instance = ::GetModuleHandleW(nullptr);
    WNDCLASSW existing;
    if (::GetClassInfoW(instance, kClassName, &existing)) {
        return TRUE;
    }
    WNDCLASSW wc = {};
    wc.style = CS_GLOBALCLASS | CS_HREDRAW | CS_VREDRAW;
    wc.lpfnWndProc = &MfcLinkProc;
    wc.cbWndExtra = static_cast<int>(sizeof(LONG_PTR));
    wc.hInstance = instance;
    wc.hCursor = ::LoadCursorW(nullptr, IDC_HAND);
    wc.hbrBackground = nullptr;
    wc.lpszClassName = kClassName;
    return ::RegisterClassW(&wc) != 0 ? TRUE : FALSE;
}
