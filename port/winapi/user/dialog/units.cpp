// Dialog base units, MapDialogRect and GetDialogBaseUnits.
#include "user/dialog/units.h"

#include "user/dialog/info.h"

#include <algorithm>
#include <cstring>

namespace winapi {
namespace {

// Rounded a * b / c for the small positive and negative values of layout.
int ScaleRounded(int a, int b, int c) {
    const long long p = static_cast<long long>(a) * b;
    const long long half = c / 2;
    return static_cast<int>(p >= 0 ? (p + half) / c : -((-p + half) / c));
}

// A DC to measure text on: a memory DC has the screen's resolution here.
class MeasureDC {
public:
    MeasureDC() : m_dc(CreateCompatibleDC(nullptr)) {}
    ~MeasureDC() {
        if (m_dc != nullptr) {
            DeleteDC(m_dc);
        }
    }
    MeasureDC(const MeasureDC&) = delete;
    MeasureDC& operator=(const MeasureDC&) = delete;
    [[nodiscard]] HDC Get() const { return m_dc; }

private:
    HDC m_dc;
};

}  // namespace

SIZE BaseUnitsOfFont(HFONT font) {
    // The system font's traditional cell is the fallback when nothing can be measured.
    SIZE units{8, 16};
    MeasureDC dc;
    if (dc.Get() == nullptr) {
        return units;
    }
    HGDIOBJ old = SelectObject(dc.Get(), font != nullptr ? font : GetStockObject(SYSTEM_FONT));
    static const WCHAR kLetters[] = u"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
    SIZE extent{};
    TEXTMETRICW tm{};
    if (GetTextExtentPoint32W(dc.Get(), kLetters, 52, &extent) && extent.cx > 0) {
        units.cx = (extent.cx / 26 + 1) / 2;
    }
    if (GetTextMetricsW(dc.Get(), &tm) && tm.tmHeight > 0) {
        units.cy = tm.tmHeight;
    }
    if (old != nullptr) {
        SelectObject(dc.Get(), old);
    }
    units.cx = std::max<LONG>(units.cx, 1);
    return units;
}

SIZE SystemBaseUnits() {
    static const SIZE units = BaseUnitsOfFont(static_cast<HFONT>(GetStockObject(SYSTEM_FONT)));
    return units;
}

HFONT CreateTemplateFont(const DialogTemplate& tmpl) {
    if (!tmpl.hasFont) {
        return nullptr;
    }
    MeasureDC dc;
    int dpi = dc.Get() != nullptr ? GetDeviceCaps(dc.Get(), LOGPIXELSY) : 96;
    if (dpi <= 0) {
        dpi = 96;
    }
    LOGFONTW lf{};
    lf.lfHeight = -ScaleRounded(tmpl.pointSize, dpi, 72);
    lf.lfWeight = tmpl.weight;
    lf.lfItalic = tmpl.italic;
    lf.lfCharSet = tmpl.charset;
    lf.lfOutPrecision = OUT_DEFAULT_PRECIS;
    lf.lfClipPrecision = CLIP_DEFAULT_PRECIS;
    lf.lfQuality = DEFAULT_QUALITY;
    lf.lfPitchAndFamily = DEFAULT_PITCH | FF_DONTCARE;
    std::u16string face = tmpl.typeface;
    // DS_SHELLFONT asks for the shell's dialog face, which Windows names "MS Shell Dlg 2"
    // when the template says "MS Shell Dlg"; both map to the same face here.
    const std::size_t maxChars = sizeof(lf.lfFaceName) / sizeof(lf.lfFaceName[0]) - 1;
    face.resize(std::min(face.size(), maxChars));
    std::memcpy(lf.lfFaceName, face.data(), face.size() * sizeof(WCHAR));
    return CreateFontIndirectW(&lf);
}

RECT DialogUnitsToPixels(RECT r, SIZE baseUnits) {
    RECT out;
    out.left = ScaleRounded(r.left, baseUnits.cx, 4);
    out.right = ScaleRounded(r.right, baseUnits.cx, 4);
    out.top = ScaleRounded(r.top, baseUnits.cy, 8);
    out.bottom = ScaleRounded(r.bottom, baseUnits.cy, 8);
    return out;
}

}  // namespace winapi

using namespace winapi;

BOOL WINAPI MapDialogRect(HWND hDlg, LPRECT lpRect) {
    if (lpRect == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    DialogInfo* info = FindDialogInfo(hDlg);
    if (info == nullptr) {
        SetLastError(IsWindow(hDlg) ? ERROR_INVALID_PARAMETER : ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    const SIZE units = info->baseUnits.cx > 0 ? info->baseUnits : SystemBaseUnits();
    *lpRect = DialogUnitsToPixels(*lpRect, units);
    return TRUE;
}

LONG WINAPI GetDialogBaseUnits(void) {
    const SIZE units = SystemBaseUnits();
    return MAKELONG(units.cx, units.cy);
}
