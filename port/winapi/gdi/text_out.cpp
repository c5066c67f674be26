// Fonts as GDI objects, text metrics and ExtTextOutW.
#include "gdi/raster.h"
#include "gdi/text_render.h"

#include <algorithm>

namespace winapi::gdi {

FontInstance& DcFont(DcData& dc) {
    FontData* f = Get<FontData>(dc.state.font, Kind::Font);
    if (!f) {
        f = Get<FontData>(Stock(SYSTEM_FONT), Kind::Font);
    }
    if (!f->instance) {
        f->instance = FontInstance::For(f->logFont);
    }
    return *f->instance;
}

int MeasureRun(FontInstance& font, const WCHAR* text, int length) {
    int width = 0;
    for (int i = 0; i < length;) {
        width += font.Advance(NextCodepoint(text, length, &i));
    }
    return width;
}

namespace {

RECT Intersect(const RECT& a, const RECT& b) {
    return RECT{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
                std::min(a.bottom, b.bottom)};
}

void BlendGlyph(DcData& dc, const GlyphImage& g, int gx, int gy, const RECT* limit, std::uint32_t ink) {
    if (g.width == 0 || g.height == 0) {
        return;
    }
    RECT area{gx, gy, gx + g.width, gy + g.height};
    if (limit) {
        area = Intersect(area, *limit);
    }
    if (area.left >= area.right || area.top >= area.bottom) {
        return;
    }
    const bool mono = IsMonochrome(dc);
    const std::uint32_t ir = (ink >> 16) & 0xFF, ig = (ink >> 8) & 0xFF, ib = ink & 0xFF;
    Surface& s = *dc.surface;
    ForEachClippedBox(dc, area, [&](const RECT& r) {
        for (int y = r.top; y < r.bottom; ++y) {
            const std::uint8_t* cov = &g.coverage[static_cast<std::size_t>(y - gy) * g.width];
            std::uint32_t* out = Row(s, y);
            for (int x = r.left; x < r.right; ++x) {
                const std::uint32_t a = cov[x - gx];
                if (a == 0) {
                    continue;
                }
                if (a == 255 || mono) {
                    if (a >= 128) {
                        out[x] = ink;
                    }
                    continue;
                }
                const std::uint32_t p = out[x];
                const std::uint32_t na = 255 - a;
                const std::uint32_t r8 = (ir * a + ((p >> 16) & 0xFF) * na + 127) / 255;
                const std::uint32_t g8 = (ig * a + ((p >> 8) & 0xFF) * na + 127) / 255;
                const std::uint32_t b8 = (ib * a + (p & 0xFF) * na + 127) / 255;
                out[x] = (r8 << 16) | (g8 << 8) | b8;
            }
        }
    });
}

}  // namespace

void DrawRun(DcData& dc, FontInstance& font, int x, int baseline, const WCHAR* text, int length, const INT* dx,
             const RECT* limit, COLORREF colour) {
    if (!dc.surface) {
        return;
    }
    const std::uint32_t ink = ToPixel(dc, colour);
    int pen = x;
    int unit = 0;
    for (int i = 0; i < length;) {
        const int start = i;
        const char32_t c = NextCodepoint(text, length, &i);
        const GlyphImage& g = font.Glyph(c);
        BlendGlyph(dc, g, pen + g.left, baseline - g.top, limit, ink);
        // lpDx holds one advance per code unit; a surrogate pair uses both entries.
        if (dx) {
            for (int k = start; k < i; ++k) {
                pen += dx[unit++];
            }
        } else {
            pen += g.advance;
        }
    }
}

void DrawBar(DcData& dc, int x0, int x1, int y, int thickness, const RECT* limit, COLORREF colour) {
    RECT bar{x0, y, x1, y + thickness};
    if (limit) {
        bar = Intersect(bar, *limit);
    }
    FillBox(dc, bar, ToPixel(dc, colour));
}

}  // namespace winapi::gdi

using namespace winapi;
using namespace winapi::gdi;

HFONT WINAPI CreateFontIndirectW(CONST LOGFONTW* lplf) {
    if (!lplf) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    auto data = std::make_unique<FontData>();
    data->logFont = *lplf;
    // The face name need not be terminated within the array; make sure it is.
    data->logFont.lfFaceName[LF_FACESIZE - 1] = 0;
    return static_cast<HFONT>(Allocate(Kind::Font, std::move(data)));
}

HFONT WINAPI CreateFontW(int cHeight, int cWidth, int cEscapement, int cOrientation, int cWeight, DWORD bItalic,
                         DWORD bUnderline, DWORD bStrikeOut, DWORD iCharSet, DWORD iOutPrecision, DWORD iClipPrecision,
                         DWORD iQuality, DWORD iPitchAndFamily, LPCWSTR pszFaceName) {
    LOGFONTW lf{};
    lf.lfHeight = cHeight;
    lf.lfWidth = cWidth;
    lf.lfEscapement = cEscapement;
    lf.lfOrientation = cOrientation;
    lf.lfWeight = cWeight;
    lf.lfItalic = static_cast<BYTE>(bItalic != 0);
    lf.lfUnderline = static_cast<BYTE>(bUnderline != 0);
    lf.lfStrikeOut = static_cast<BYTE>(bStrikeOut != 0);
    lf.lfCharSet = static_cast<BYTE>(iCharSet);
    lf.lfOutPrecision = static_cast<BYTE>(iOutPrecision);
    lf.lfClipPrecision = static_cast<BYTE>(iClipPrecision);
    lf.lfQuality = static_cast<BYTE>(iQuality);
    lf.lfPitchAndFamily = static_cast<BYTE>(iPitchAndFamily);
    if (pszFaceName) {
        for (int i = 0; i < LF_FACESIZE - 1 && pszFaceName[i]; ++i) {
            lf.lfFaceName[i] = pszFaceName[i];
        }
    }
    return CreateFontIndirectW(&lf);
}

BOOL WINAPI GetTextMetricsW(HDC hdc, LPTEXTMETRICW lptm) {
    DcData* dc = GetDc(hdc);
    if (!dc || !lptm) {
        SetLastError(dc ? ERROR_INVALID_PARAMETER : ERROR_INVALID_HANDLE);
        return FALSE;
    }
    *lptm = DcFont(*dc).Metrics();
    return TRUE;
}

int WINAPI GetTextFaceW(HDC hdc, int c, LPWSTR lpName) {
    DcData* dc = GetDc(hdc);
    if (!dc) {
        SetLastError(ERROR_INVALID_HANDLE);
        return 0;
    }
    const std::u16string& name = DcFont(*dc).FaceName();
    if (!lpName) {
        return static_cast<int>(name.size()) + 1;
    }
    if (c <= 0) {
        return 0;
    }
    const int n = std::min(c - 1, static_cast<int>(name.size()));
    for (int i = 0; i < n; ++i) {
        lpName[i] = name[static_cast<std::size_t>(i)];
    }
    lpName[n] = 0;
    return n + 1;
}

BOOL WINAPI GetTextExtentPoint32W(HDC hdc, LPCWSTR lpString, int c, LPSIZE psizl) {
    DcData* dc = GetDc(hdc);
    if (!dc || !psizl || c < 0 || (c > 0 && !lpString)) {
        SetLastError(dc ? ERROR_INVALID_PARAMETER : ERROR_INVALID_HANDLE);
        return FALSE;
    }
    FontInstance& font = DcFont(*dc);
    psizl->cx = MeasureRun(font, lpString, c);
    psizl->cy = font.Metrics().tmHeight;
    return TRUE;
}

BOOL WINAPI ExtTextOutW(HDC hdc, int x, int y, UINT options, CONST RECT* lprect, LPCWSTR lpString, UINT c,
                        CONST INT* lpDx) {
    DcData* dc = GetDc(hdc);
    if (!dc) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    if ((c > 0 && !lpString) || c > 0x7FFFFFFF) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    if (!dc->surface) {
        return TRUE;
    }
    const int length = static_cast<int>(c);
    RECT limit{};
    const bool haveRect = lprect != nullptr;
    if (haveRect) {
        limit = ToSurface(*dc, Normalised(lprect->left, lprect->top, lprect->right, lprect->bottom));
    }
    if (haveRect && (options & ETO_OPAQUE)) {
        FillBox(*dc, limit, ToPixel(*dc, dc->state.bkColour));
    }
    if (length == 0) {
        return TRUE;
    }

    FontInstance& font = DcFont(*dc);
    const TEXTMETRICW& tm = font.Metrics();
    int width = 0;
    if (lpDx) {
        for (int i = 0; i < length; ++i) {
            width += lpDx[i];
        }
    } else {
        width = MeasureRun(font, lpString, length);
    }
    const UINT align = dc->state.textAlign;
    POINT start{x, y};
    if (align & TA_UPDATECP) {
        start = dc->state.penPos;
    }
    POINT origin = ToSurface(*dc, start.x, start.y);
    if ((align & TA_CENTER) == TA_CENTER) {
        origin.x -= width / 2;
    } else if (align & TA_RIGHT) {
        origin.x -= width;
    }
    int top = origin.y;
    if ((align & TA_BASELINE) == TA_BASELINE) {
        top -= tm.tmAscent;
    } else if (align & TA_BOTTOM) {
        top -= tm.tmHeight;
    }
    const RECT* clip = haveRect && (options & ETO_CLIPPED) ? &limit : nullptr;
    if (dc->state.bkMode == OPAQUE) {
        RECT cell{origin.x, top, origin.x + width, top + tm.tmHeight};
        if (clip) {
            cell = RECT{std::max(cell.left, clip->left), std::max(cell.top, clip->top),
                        std::min(cell.right, clip->right), std::min(cell.bottom, clip->bottom)};
        }
        FillBox(*dc, cell, ToPixel(*dc, dc->state.bkColour));
    }
    const int baseline = top + tm.tmAscent;
    DrawRun(*dc, font, origin.x, baseline, lpString, length, lpDx, clip, dc->state.textColour);
    if (font.Underline()) {
        DrawBar(*dc, origin.x, origin.x + width, baseline + font.UnderlineOffset(), font.LineThickness(), clip,
                dc->state.textColour);
    }
    if (font.StrikeOut()) {
        DrawBar(*dc, origin.x, origin.x + width, baseline - tm.tmAscent / 3, font.LineThickness(), clip,
                dc->state.textColour);
    }
    if (align & TA_UPDATECP) {
        dc->state.penPos.x = start.x + width;
    }
    return TRUE;
}

BOOL WINAPI TextOutW(HDC hdc, int x, int y, LPCWSTR lpString, int c) {
    if (c < 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    return ExtTextOutW(hdc, x, y, 0, nullptr, lpString, static_cast<UINT>(c), nullptr);
}
