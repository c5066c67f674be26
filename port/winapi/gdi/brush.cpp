// Brushes, pens and the system colours.
#include "gdi/object.h"

#include <array>

namespace winapi {
namespace gdi {
namespace {

int g_failBrushes = 0;
int g_brushesBeforeFailing = 0;

// The colours of a default Windows 10 desktop, as 0xRRGGBB for readability.
constexpr std::array<std::uint32_t, kSysColourCount> kSysColours = {
    0xC8C8C8,  // COLOR_SCROLLBAR
    0x000000,  // COLOR_BACKGROUND
    0x99B4D1,  // COLOR_ACTIVECAPTION
    0xBFCDDB,  // COLOR_INACTIVECAPTION
    0xF0F0F0,  // COLOR_MENU
    0xFFFFFF,  // COLOR_WINDOW
    0x646464,  // COLOR_WINDOWFRAME
    0x000000,  // COLOR_MENUTEXT
    0x000000,  // COLOR_WINDOWTEXT
    0x000000,  // COLOR_CAPTIONTEXT
    0xB4B4B4,  // COLOR_ACTIVEBORDER
    0xF4F7FC,  // COLOR_INACTIVEBORDER
    0xABABAB,  // COLOR_APPWORKSPACE
    0x0078D7,  // COLOR_HIGHLIGHT
    0xFFFFFF,  // COLOR_HIGHLIGHTTEXT
    0xF0F0F0,  // COLOR_BTNFACE
    0xA0A0A0,  // COLOR_BTNSHADOW
    0x6D6D6D,  // COLOR_GRAYTEXT
    0x000000,  // COLOR_BTNTEXT
    0x000000,  // COLOR_INACTIVECAPTIONTEXT
    0xFFFFFF,  // COLOR_BTNHIGHLIGHT
    0x696969,  // COLOR_3DDKSHADOW
    0xE3E3E3,  // COLOR_3DLIGHT
    0x000000,  // COLOR_INFOTEXT
    0xFFFFE1,  // COLOR_INFOBK
    0xB5B5B5,  // 25: unused by Windows, kept grey
    0x0066CC,  // COLOR_HOTLIGHT
    0xB9D1EA,  // COLOR_GRADIENTACTIVECAPTION
    0xD7E4F2,  // COLOR_GRADIENTINACTIVECAPTION
    0x3399FF,  // COLOR_MENUHILIGHT
    0xF0F0F0,  // COLOR_MENUBAR
};

HBRUSH NewBrush(UINT style, COLORREF colour) {
    if (g_failBrushes > 0 && g_brushesBeforeFailing > 0) {
        --g_brushesBeforeFailing;
    } else if (g_failBrushes > 0) {
        --g_failBrushes;
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    return static_cast<HBRUSH>(AllocateSolidBrush(style, colour & 0x00FFFFFF));
}

}  // namespace

COLORREF SysColour(int index) noexcept {
    const std::uint32_t v = kSysColours[static_cast<std::size_t>(index)];
    return RGB((v >> 16) & 0xFF, (v >> 8) & 0xFF, v & 0xFF);
}

}  // namespace gdi

void FailNextBrushCreations(int count, int after) noexcept {
    gdi::g_failBrushes = count < 0 ? 0 : count;
    gdi::g_brushesBeforeFailing = after < 0 || count <= 0 ? 0 : after;
}

}  // namespace winapi

using namespace winapi;
using namespace winapi::gdi;

HBRUSH WINAPI CreateSolidBrush(COLORREF color) { return NewBrush(BS_SOLID, color); }

HBRUSH WINAPI CreateBrushIndirect(CONST LOGBRUSH* plbrush) {
    if (!plbrush) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    if (plbrush->lbStyle != BS_SOLID && plbrush->lbStyle != BS_NULL) {
        // Hatched and pattern brushes are not needed by this program.
        SetLastError(ERROR_NOT_SUPPORTED);
        return nullptr;
    }
    return NewBrush(plbrush->lbStyle, plbrush->lbColor);
}

HPEN WINAPI CreatePen(int iStyle, int cWidth, COLORREF color) {
    const int style = iStyle & PS_STYLE_MASK;
    if (style > PS_INSIDEFRAME) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    PenData p;
    // Dashed styles draw solid: nothing here draws dashed lines.
    p.style = style == PS_NULL ? PS_NULL : PS_SOLID;
    p.width = cWidth < 1 ? 1 : cWidth;
    p.colour = color & 0x00FFFFFF;
    return static_cast<HPEN>(Allocate(Kind::Pen, p));
}

HPEN WINAPI CreatePenIndirect(CONST LOGPEN* plpen) {
    if (!plpen) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    return CreatePen(static_cast<int>(plpen->lopnStyle), plpen->lopnWidth.x, plpen->lopnColor);
}

DWORD WINAPI GetSysColor(int nIndex) {
    if (nIndex < 0 || static_cast<std::size_t>(nIndex) >= kSysColours.size()) {
        return 0;
    }
    return SysColour(nIndex);
}

HBRUSH WINAPI GetSysColorBrush(int nIndex) {
    static std::array<HBRUSH, kSysColours.size()> brushes{};
    if (nIndex < 0 || static_cast<std::size_t>(nIndex) >= kSysColours.size()) {
        return nullptr;
    }
    HBRUSH& slot = brushes[static_cast<std::size_t>(nIndex)];
    if (!slot) {
        BrushData b;
        b.colour = SysColour(nIndex);
        b.sysColourIndex = nIndex;
        slot = static_cast<HBRUSH>(Allocate(Kind::Brush, b));
        // System colour brushes belong to the system: deleting one does nothing.
        MarkStock(slot);
    }
    return slot;
}
