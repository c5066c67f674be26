// The "MfcLink" window class: a link-style button for dialog templates that name it.
//
// It draws its window text as a hyperlink (the hot-tracking colour, or the standard link
// blue where that colour is too faint on the link's background; underlined, a focus
// rectangle while it has the focus, a hand cursor) and notifies its parent with
// BN_CLICKED (WM_COMMAND) when it is clicked, when Space is pressed and released while
// it has the focus, or on BM_CLICK. It opens nothing itself: whoever handles the
// notification decides what a click does.
//
// The framework's dialog-init message for it (0x037C: wParam the length, lParam the
// bytes) carries the link's settings as 8-bit text of tagged fields:
//   <MFCLink_Url>…</MFCLink_Url><MFCLink_UrlPrefix>…</MFCLink_UrlPrefix>
//   <MFCLink_Tooltip>…</MFCLink_Tooltip><MFCLink_FullTextTooltip>TRUE|FALSE</MFCLink_FullTextTooltip>
// The settings are kept with the control; malformed data is ignored as a whole.
#pragma once

#include <windows.h>

#include <cstddef>
#include <string>

#define AFX_WM_MFCLINK_INIT 0x037C

// Registers the class once per process; TRUE when it exists afterwards.
BOOL AfxRegisterMfcLinkClass();

struct MfcLinkSettings {
    std::basic_string<WCHAR> url;
    std::basic_string<WCHAR> urlPrefix;
    std::basic_string<WCHAR> tooltip;
    bool fullTextTooltip = false;
};

// Parses dialog-init data. Each field may be absent, empty or given once, in any
// order; values are printable ASCII other than '<', at most kMfcLinkMaxField characters. Text
// outside the tags, an unknown or unterminated tag, a repeated field, a zero byte
// before the end (zeros at the very end are allowed), or a full-text flag other than
// TRUE/FALSE make the whole block malformed: the result is FALSE and `out` is left as
// it was.
inline constexpr std::size_t kMfcLinkMaxField = 2048;
BOOL AfxParseMfcLinkInit(const BYTE* data, std::size_t length, MfcLinkSettings& out);

// The settings a link control holds; FALSE if `link` is not one.
BOOL AfxGetMfcLinkSettings(HWND link, MfcLinkSettings& out);

// The colour a link's text is drawn in on `background`: the theme's hot-tracking colour
// when it stands out from the background by a contrast ratio of at least 3:1 (relative
// luminance as the accessibility guidelines define it), else the standard link blue. Some
// themes (Wine's default among them) give a hot-tracking colour close to the face colour,
// which leaves the link all but invisible.
inline constexpr COLORREF kAfxStandardLinkBlue = RGB(0, 102, 204);
inline constexpr double kAfxMinLinkContrast = 3.0;
COLORREF AfxLinkTextColour(COLORREF hotTracking, COLORREF background);
// The contrast ratio of two colours: 1 for equal ones, 21 for black and white.
double AfxContrastRatio(COLORREF a, COLORREF b);
