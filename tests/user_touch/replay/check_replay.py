#!/usr/bin/env python3
"""Runs one replay script on mirel-replay and checks the expectations written in it as
comments (mirel-replay skips them):

  # expect-exit N                       the program's exit code (default 0)
  # expect-pixel FILE X Y RRGGBB        a snapshot pixel
  # expect-same FILE1 FILE2 X Y W H     two snapshots agree in a rectangle
  # expect-differ FILE1 FILE2 X Y W H   ... or do not
  # expect-distinct-at-most N X Y W H FILE...
                                        at most N different pictures in a rectangle

Snapshot paths in the script are written @OUT@/NAME.png; FILE names NAME.png.

  check_replay.py PATH/TO/mirel-replay SCRIPT WORKDIR
"""
import os
import shutil
import struct
import subprocess
import sys
import zlib


def read_image(path):
    """(width, height, rows of RGB bytes) of a snapshot: through ImageMagick when it is
    there (fast), else with the small decoder below."""
    if shutil.which("convert"):
        size = subprocess.run(["identify", "-format", "%w %h", path], capture_output=True, text=True)
        pixels = subprocess.run(["convert", path, "-depth", "8", "rgb:-"], capture_output=True)
        if size.returncode == 0 and pixels.returncode == 0:
            width, height = map(int, size.stdout.split())
            raw = pixels.stdout
            return width, height, [raw[y * width * 3:(y + 1) * width * 3] for y in range(height)]
    return read_png(path)


def read_png(path):
    """Decodes an 8-bit RGB or RGBA PNG into (width, height, rows of RGB bytes)."""
    with open(path, "rb") as f:
        data = f.read()
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        raise ValueError(f"{path}: not a PNG")
    pos, idat, width, height, channels = 8, b"", 0, 0, 3
    while pos < len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        pos += 12 + length
        if kind == b"IHDR":
            width, height, depth, colour = struct.unpack(">IIBB", body[:10])
            if depth != 8 or colour not in (2, 6) or body[12] != 0:
                raise ValueError(f"{path}: only 8-bit RGB/RGBA without interlace is read here")
            channels = 3 if colour == 2 else 4
        elif kind == b"IDAT":
            idat += body
        elif kind == b"IEND":
            break
    raw = zlib.decompress(idat)
    stride = width * channels
    rows, prev = [], bytearray(stride)
    for y in range(height):
        start = y * (stride + 1)
        kind, line = raw[start], bytearray(raw[start + 1:start + 1 + stride])
        # Unfiltered rows (what mirel-replay writes) need no per-byte work.
        for i in range(stride if kind != 0 else 0):
            a = line[i - channels] if i >= channels else 0
            b = prev[i]
            c = prev[i - channels] if i >= channels else 0
            if kind == 1:
                line[i] = (line[i] + a) & 0xFF
            elif kind == 2:
                line[i] = (line[i] + b) & 0xFF
            elif kind == 3:
                line[i] = (line[i] + ((a + b) >> 1)) & 0xFF
            elif kind == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                pred = a if pa <= pb and pa <= pc else (b if pb <= pc else c)
                line[i] = (line[i] + pred) & 0xFF
        rows.append(bytes(line) if channels == 3 else bytes(v for j, v in enumerate(line) if j % 4 != 3))
        prev = line
    return width, height, rows


def main():
    if len(sys.argv) != 4:
        print(__doc__, file=sys.stderr)
        return 2
    replay, script, out = sys.argv[1:]
    name = os.path.basename(script)
    shutil.rmtree(out, ignore_errors=True)
    os.makedirs(out)
    with open(script, encoding="utf-8") as f:
        text = f.read()
    concrete = os.path.join(out, "script.replay")
    with open(concrete, "w", encoding="utf-8") as f:
        f.write(text.replace("@OUT@", out))

    failures = []
    expectations = [line.split()[1:] for line in text.splitlines() if line.startswith("# expect-")]
    want_exit = 0
    for e in expectations:
        if e[0] == "expect-exit":
            want_exit = int(e[1])
    run = subprocess.run([replay, concrete], stderr=subprocess.PIPE, text=True)
    if run.returncode != want_exit:
        failures.append(f"mirel-replay exited with {run.returncode}:\n{run.stderr}")

    images = {}

    def image(file):
        if file not in images:
            images[file] = read_image(os.path.join(out, file))
        return images[file]

    def region(file, x, y, w, h):
        _, _, rows = image(file)
        return tuple(rows[yy][x * 3:(x + w) * 3] for yy in range(y, y + h))

    for e in expectations:
        kind, args = e[0], e[1:]
        try:
            if kind == "expect-pixel":
                file, x, y, want = args[0], int(args[1]), int(args[2]), args[3].upper()
                _, _, rows = image(file)
                got = rows[y][x * 3:x * 3 + 3].hex().upper()
                if got != want:
                    failures.append(f"{file} ({x}, {y}) is {got}, not {want}")
            elif kind in ("expect-same", "expect-differ"):
                a, b = args[0], args[1]
                x, y, w, h = map(int, args[2:6])
                same = region(a, x, y, w, h) == region(b, x, y, w, h)
                if same != (kind == "expect-same"):
                    failures.append(f"{a} and {b} {'differ' if not same else 'agree'} in {w}x{h}+{x}+{y}")
            elif kind == "expect-distinct-at-most":
                most, x, y, w, h = map(int, args[:5])
                distinct = len({region(f, x, y, w, h) for f in args[5:]})
                if distinct > most:
                    failures.append(f"{distinct} different pictures in {w}x{h}+{x}+{y}, at most {most} allowed")
        except (OSError, ValueError, IndexError) as error:
            failures.append(f"{' '.join(e)}: {error}")

    for f in failures:
        print(f"check_replay: {name}: FAIL: {f}", file=sys.stderr)
    if not failures:
        print(f"check_replay: {name}: ok", file=sys.stderr)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
