// Frame composition: the whole client area of the main window drawn in one go (white
// background, every trail dot in order, and the info text or the hint below the clear
// button) into a memory bitmap, then copied to the target around the button.
//
// The caller (the main dialog's WM_ERASEBKGND handler) gathers the client rectangle,
// the button's rectangle in client coordinates and the window's font; the drawing
// itself needs no window, so it runs on any DC, a memory DC in the tests.
#pragma once

#include <windows.h>

#include "cdc.h"
#include "cgdiobject.h"
#include "crect.h"
#include "cstring.h"
#include "render/site.h"
#include "touch/touch_batch.h"

// Shown while there is no info text: four lines, no line feed at the end.
inline constexpr const TCHAR kHintText[] =
    _T("请触摸屏幕，这里会显示触摸点信息\n")
    _T("轻轻滑动，显示触摸轨迹\n")
    _T("每个触摸点用不同的颜色显示\n")
    _T("官网：") MIREL_SITE_HOST;

// Geometry and look of a frame.
inline constexpr int kDotRadius = 5;           // bounding box (x-5, y-5)..(x+5, y+5)
inline constexpr int kTextGapBelowButton = 2;  // pixels between the button and the text
inline constexpr COLORREF kFrameBackground = RGB(255, 255, 255);
inline constexpr UINT kFrameTextFormat = DT_EXPANDTABS;

// Draws the frame and copies it to `target`, leaving `buttonInClient` of the target
// untouched (it is excluded from the target's clip region, which stays so). `font` may
// be null: the memory DC's default font is used then. Always returns TRUE.
//
// Raises CInvalidArgException when the memory DC cannot be made (at the white fill) and
// CResourceException when a brush cannot be made; either way every object made for the
// frame is released and the target is not drawn on.
BOOL ComposeFrame(CDC& target, const CRect& client, const CRect& buttonInClient, CFont* font, const Trail& trail,
                  const CString& infoText);
