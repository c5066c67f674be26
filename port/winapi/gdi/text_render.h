// Glyph drawing shared by ExtTextOutW and DrawTextW.
#pragma once

#include "gdi/font_face.h"
#include "gdi/object.h"

namespace winapi::gdi {

// The font selected into the DC, resolved on first use.
[[nodiscard]] FontInstance& DcFont(DcData& dc);

// The advance width of a run of UTF-16 text.
[[nodiscard]] int MeasureRun(FontInstance& font, const WCHAR* text, int length);

// Blends the glyphs of a run onto the surface in `colour`, the pen starting at surface
// x `x` on baseline `baseline`. Per-character advances come from `dx` if given. Only
// pixels inside the DC clip and, if given, `limit` (surface coordinates) are touched.
void DrawRun(DcData& dc, FontInstance& font, int x, int baseline, const WCHAR* text, int length, const INT* dx,
             const RECT* limit, COLORREF colour);

// A solid horizontal bar (underlines, strike-outs), clipped the same way.
void DrawBar(DcData& dc, int x0, int x1, int y, int thickness, const RECT* limit, COLORREF colour);

}  // namespace winapi::gdi
