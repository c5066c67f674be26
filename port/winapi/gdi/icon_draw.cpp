// DrawIcon and DrawIconEx: the icon's premultiplied pixels composited over the
// surface (scaled when a size is asked for), within the DC's clip.
#include "gdi/dpi.h"
#include "gdi/icon_image.h"
#include "gdi/raster.h"

#include <pixman.h>

using namespace winapi;
using namespace winapi::gdi;

BOOL WINAPI DrawIconEx(HDC hdc, int xLeft, int yTop, HICON hIcon, int cxWidth, int cyWidth, UINT istepIfAniCur,
                       HBRUSH hbrFlickerFreeDraw, UINT diFlags) {
    (void)istepIfAniCur;
    DcData* dc = GetDc(hdc);
    IconData* icon = Get<IconData>(hIcon, Kind::Icon);
    if (!dc || !icon) {
        SetLastError(icon ? ERROR_INVALID_HANDLE : ERROR_INVALID_ICON_HANDLE);
        return FALSE;
    }
    if (!dc->surface) {
        return TRUE;
    }
    int w = cxWidth, h = cyWidth;
    if (w <= 0) {
        w = (diFlags & DI_DEFAULTSIZE) ? DefaultIconSize() : icon->width;
    }
    if (h <= 0) {
        h = (diFlags & DI_DEFAULTSIZE) ? DefaultIconSize() : icon->height;
    }
    if (w > 4096 || h > 4096) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    const POINT at = ToSurface(*dc, xLeft, yTop);
    const RECT box{at.x, at.y, at.x + w, at.y + h};
    if (hbrFlickerFreeDraw) {
        // Windows draws into an off-screen copy filled with this brush first.
        COLORREF c;
        if (BrushColour(*dc, hbrFlickerFreeDraw, &c)) {
            FillBox(*dc, box, ToPixel(*dc, c));
        }
    }
    const UINT parts = diFlags & DI_NORMAL;
    if (parts == 0) {
        return TRUE;
    }

    std::vector<std::uint32_t> pixels = icon->premultiplied;
    if (parts == DI_IMAGE) {
        // The image alone, without its mask: opaque.
        for (auto& p : pixels) {
            p = Unpremultiply(p) | 0xFF000000u;
        }
    } else if (parts == DI_MASK) {
        // The mask alone: black where the icon is, white around it.
        for (auto& p : pixels) {
            p = (p >> 24) ? 0xFF000000u : 0xFFFFFFFFu;
        }
    }
    pixman_image_t* src =
        pixman_image_create_bits(PIXMAN_a8r8g8b8, icon->width, icon->height, pixels.data(), icon->width * 4);
    if (!src) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return FALSE;
    }
    if (w != icon->width || h != icon->height) {
        pixman_transform_t t;
        pixman_transform_init_scale(&t, pixman_double_to_fixed(static_cast<double>(icon->width) / w),
                                    pixman_double_to_fixed(static_cast<double>(icon->height) / h));
        pixman_image_set_transform(src, &t);
        pixman_image_set_filter(src, PIXMAN_FILTER_GOOD, nullptr, 0);
        pixman_image_set_repeat(src, PIXMAN_REPEAT_PAD);
    }
    pixman_image_t* dst = dc->surface->Image();
    const Rgn& clip = CompositeClip(*dc);
    pixman_image_set_clip_region32(dst, clip.Raw());
    pixman_image_composite32(PIXMAN_OP_OVER, src, nullptr, dst, 0, 0, 0, 0, box.left, box.top, w, h);
    pixman_image_set_clip_region32(dst, nullptr);
    pixman_image_unref(src);
    return TRUE;
}

BOOL WINAPI DrawIcon(HDC hDC, int X, int Y, HICON hIcon) {
    // DrawIcon draws at the system's icon size, whatever size the icon was made at.
    return DrawIconEx(hDC, X, Y, hIcon, 0, 0, 0, nullptr, DI_NORMAL | DI_DEFAULTSIZE);
}
