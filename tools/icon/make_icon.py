#!/usr/bin/env python3
"""Draws Mirel's icon and writes res/mirel.ico.

The mark is a fingertip touch point: a white dot with one or two rings around it on a
blue rounded square. Every image is drawn for its own size (small sizes get fewer
rings, so they stay legible) with 4x4 supersampling, then stored in the formats Windows
expects of an application icon: 48/32/24/16 pixels at 4 and 8 bits per pixel with a
palette and an AND mask, and 256/48/32/24/16 pixels at 32 bits per pixel (the 256 one
as PNG, the others as DIBs with alpha and an AND mask).

Standard library only:  python3 tools/icon/make_icon.py [OUT.ico] [--png DIR]
"""

import math
import os
import struct
import sys
import zlib

BLUE_TOP = (0x2B, 0x8A, 0xF0)
BLUE_BOTTOM = (0x12, 0x4F, 0xB8)
WHITE = (0xFF, 0xFF, 0xFF)
FLAT_BLUE = (0, 0, 255)
SUPERSAMPLE = 4


def rounded_square_coverage(px, py, size, radius):
    """1 inside the rounded square that fills the image (with a small margin), else 0."""
    # A whole-pixel margin keeps the square's straight edges crisp at every size.
    margin = float(size // 32)
    lo, hi = margin, size - margin
    if px < lo or px > hi or py < lo or py > hi:
        return 0.0
    cx = min(max(px, lo + radius), hi - radius)
    cy = min(max(py, lo + radius), hi - radius)
    return 1.0 if (px - cx) ** 2 + (py - cy) ** 2 <= radius * radius else 0.0


def mark_coverage(px, py, size):
    """How white the touch mark is at a point: 1 on the dot and rings, 0 elsewhere."""
    c = size / 2.0
    r = math.hypot(px - c, py - c)
    if size <= 24:
        # A dot and one ring, placed on whole pixels: more detail would blur at 16 and
        # 24 pixels. Radii in pixels: dot, ring inner edge, ring outer edge.
        dot, rings = (2.5, [(5.0, 6.2)]) if size <= 16 else (3.5, [(7.0, 8.6)])
    else:
        s = size / 48.0
        dot, rings = 5.5 * s, [(10.0 * s, 12.4 * s), (16.0 * s, 18.0 * s)]
    if r <= dot:
        return 1.0
    for inner, outer in rings:
        if inner <= r <= outer:
            return 1.0
    return 0.0


def render(size, flat=False):
    """RGBA rows (top row first) of the icon at one size, anti-aliased.

    flat: for the 16-colour images, one blue and hard edges, since a gradient or
    anti-aliasing would only turn into stray palette colours there."""
    radius = size * 0.22
    rows = []
    n = 1 if flat else SUPERSAMPLE
    for y in range(size):
        row = []
        for x in range(size):
            bg = mark = 0.0
            for sy in range(n):
                for sx in range(n):
                    px = x + (sx + 0.5) / n
                    py = y + (sy + 0.5) / n
                    inside = rounded_square_coverage(px, py, size, radius)
                    bg += inside
                    mark += inside * mark_coverage(px, py, size)
            bg /= n * n
            mark /= n * n
            t = y / max(1, size - 1)
            blue = [BLUE_TOP[i] + (BLUE_BOTTOM[i] - BLUE_TOP[i]) * t for i in range(3)]
            if flat:
                blue = FLAT_BLUE
            if bg <= 0.0:
                row.append((0, 0, 0, 0))
                continue
            # The mark sits inside the square, so colour mixes white into blue and
            # alpha is the square's coverage.
            w = mark / bg
            rgb = tuple(int(round(blue[i] * (1 - w) + WHITE[i] * w)) for i in range(3))
            row.append(rgb + (int(round(bg * 255)),))
        rows.append(row)
    return rows


def vga_palette():
    return [(0, 0, 0), (128, 0, 0), (0, 128, 0), (128, 128, 0), (0, 0, 128), (128, 0, 128),
            (0, 128, 128), (192, 192, 192), (128, 128, 128), (255, 0, 0), (0, 255, 0),
            (255, 255, 0), (0, 0, 255), (255, 0, 255), (0, 255, 255), (255, 255, 255)]


def palette_256():
    """Every pixel is a mix of the gradient's blue and white, so the palette is a grid
    of 16 gradient steps by 15 white levels, after the 16 VGA colours."""
    pal = vga_palette()
    for i in range(16):
        t = i / 15.0
        blue = [BLUE_TOP[k] + (BLUE_BOTTOM[k] - BLUE_TOP[k]) * t for k in range(3)]
        for j in range(15):
            w = j / 14.0
            pal.append(tuple(int(round(blue[k] * (1 - w) + 255 * w)) for k in range(3)))
    return pal


def nearest(pal, rgb):
    best, best_d = 0, None
    for i, p in enumerate(pal):
        d = (p[0] - rgb[0]) ** 2 + (p[1] - rgb[1]) ** 2 + (p[2] - rgb[2]) ** 2
        if best_d is None or d < best_d:
            best, best_d = i, d
    return best


def and_mask(rows):
    """1 bpp, bottom-up, rows padded to 32 bits: 1 where the pixel is transparent."""
    size = len(rows)
    stride = ((size + 31) // 32) * 4
    out = bytearray()
    for row in reversed(rows):
        line = bytearray(stride)
        for x, px in enumerate(row):
            if px[3] < 128:
                line[x // 8] |= 0x80 >> (x % 8)
        out += line
    return bytes(out)


def dib(rows, bpp):
    """A BITMAPINFOHEADER icon image: header, palette, XOR bitmap and AND mask."""
    size = len(rows)
    if bpp == 32:
        pal = []
        xor = bytearray()
        for row in reversed(rows):
            for r, g, b, a in row:
                xor += bytes((b, g, r, a))
    else:
        pal = vga_palette() if bpp == 4 else palette_256()
        cache = {}
        stride = ((size * bpp + 31) // 32) * 4
        xor = bytearray()
        for row in reversed(rows):
            line = bytearray(stride)
            for x, (r, g, b, a) in enumerate(row):
                # Transparent pixels are black in the XOR image, as the AND mask expects.
                idx = 0 if a < 128 else cache.setdefault((r, g, b), nearest(pal, (r, g, b)))
                if bpp == 8:
                    line[x] = idx
                else:
                    line[x // 2] |= idx << (4 if x % 2 == 0 else 0)
            xor += line
    mask = and_mask(rows)
    header = struct.pack('<IiiHHIIiiII', 40, size, size * 2, 1, bpp, 0, len(xor) + len(mask),
                         0, 0, len(pal), 0)
    palette = b''.join(bytes((b, g, r, 0)) for r, g, b in pal)
    return header + palette + bytes(xor) + mask


def png(rows):
    size = len(rows)
    raw = bytearray()
    for row in rows:
        raw.append(0)
        for px in row:
            raw += bytes(px)

    def chunk(kind, data):
        return (struct.pack('>I', len(data)) + kind + data +
                struct.pack('>I', zlib.crc32(kind + data) & 0xFFFFFFFF))

    ihdr = struct.pack('>IIBBBBB', size, size, 8, 6, 0, 0, 0)
    return (b'\x89PNG\r\n\x1a\n' + chunk(b'IHDR', ihdr) +
            chunk(b'IDAT', zlib.compress(bytes(raw), 9)) + chunk(b'IEND', b''))


# The images in the order the icon lists them.
IMAGES = [(48, 4), (32, 4), (24, 4), (16, 4),
          (48, 8), (32, 8), (24, 8), (16, 8),
          (256, 32), (48, 32), (32, 32), (24, 32), (16, 32)]


def make_icon(png_dir=None):
    rendered = {}
    blobs = []
    for size, bpp in IMAGES:
        flat = bpp == 4
        if (size, flat) not in rendered:
            rendered[(size, flat)] = render(size, flat)
        rows = rendered[(size, flat)]
        blobs.append(png(rows) if size == 256 else dib(rows, bpp))
        if png_dir is not None and bpp == 32:
            with open(os.path.join(png_dir, 'mirel-%d.png' % size), 'wb') as f:
                f.write(png(rows))
    out = bytearray(struct.pack('<HHH', 0, 1, len(IMAGES)))
    offset = 6 + 16 * len(IMAGES)
    for (size, bpp), blob in zip(IMAGES, blobs):
        dim = 0 if size >= 256 else size
        colours = 16 if bpp == 4 else 0
        out += struct.pack('<BBBBHHII', dim, dim, colours, 0, 1, bpp, len(blob), offset)
        offset += len(blob)
    for blob in blobs:
        out += blob
    return bytes(out)


def main(argv):
    here = os.path.dirname(os.path.abspath(__file__))
    out = os.path.join(here, '..', '..', 'res', 'mirel.ico')
    png_dir = None
    args = list(argv)
    if '--png' in args:
        i = args.index('--png')
        png_dir = args[i + 1]
        del args[i:i + 2]
    if args:
        out = args[0]
    data = make_icon(png_dir)
    with open(out, 'wb') as f:
        f.write(data)
    print('%s: %d images, %d bytes' % (os.path.normpath(out), len(IMAGES), len(data)))


if __name__ == '__main__':
    main(sys.argv[1:])
