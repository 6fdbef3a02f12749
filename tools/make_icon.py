#!/usr/bin/env python3
"""Generates the program's icon, assets/icon/orlent.ico.

The same picture as the window icon drawn in app/OrlentIcon.cpp (a dark
rounded tile with a red up-bar and a green down-bar on a light baseline),
laid out on a 32-unit grid and rendered at every size the icon carries:
16, 24, 32 and 48 pixels as 32-bit images with their transparency masks, and
256 pixels as PNG, as Explorer expects the large size. Edges are
supersampled, so small sizes stay crisp and large ones smooth.

Run from anywhere; the output is committed and the build compiles it into
orlent.exe.
"""

import math
import os
import struct
import sys
import zlib

GRID = 32.0
SIZES = (16, 24, 32, 48, 256)
PNG_FROM = 256  # sizes from here on are stored as PNG
SUPERSAMPLE = 4

UP_RED = (230, 57, 70)
DOWN_GREEN = (46, 196, 120)
BASELINE = (220, 220, 220)


def tile_coverage(u, v):
    """Coverage of the rounded tile (corner radius 6 units) at grid point u, v."""
    radius = 6.0
    cu = min(max(u, radius), GRID - radius)
    cv = min(max(v, radius), GRID - radius)
    return 1.0 if math.hypot(u - cu, v - cv) <= radius else 0.0


def colour_at(u, v):
    """Colour of the picture at grid point u, v (both 0..32)."""
    x, y = math.floor(u), math.floor(v)
    up_bar = 7 <= x <= 13 and 6 <= y <= 25
    up_arrow = 3 <= y < 7 and abs(u - 10.5) <= (v - 3.0)
    down_bar = 18 <= x <= 24 and 13 <= y <= 25
    baseline = y == 26 and 5 <= x <= 26
    if up_bar or up_arrow:
        return UP_RED
    if down_bar:
        return DOWN_GREEN
    if baseline:
        return BASELINE
    shade = v  # a navy gradient, lighter towards the bottom
    return (32 + shade, 44 + shade, 70 + shade)


def render(size):
    """Rows of (r, g, b, a) from the top, each channel 0..255."""
    scale = GRID / size
    rows = []
    for y in range(size):
        row = []
        for x in range(size):
            acc = [0.0, 0.0, 0.0, 0.0]
            for sy in range(SUPERSAMPLE):
                for sx in range(SUPERSAMPLE):
                    u = (x + (sx + 0.5) / SUPERSAMPLE) * scale
                    v = (y + (sy + 0.5) / SUPERSAMPLE) * scale
                    cover = tile_coverage(u, v)
                    if cover:
                        r, g, b = colour_at(u, v)
                        acc[0] += r * cover
                        acc[1] += g * cover
                        acc[2] += b * cover
                        acc[3] += cover
            n = SUPERSAMPLE * SUPERSAMPLE
            alpha = acc[3] / n
            if acc[3]:
                rgb = [round(c / acc[3]) for c in acc[:3]]
            else:
                rgb = [0, 0, 0]
            row.append((rgb[0], rgb[1], rgb[2], round(alpha * 255)))
        rows.append(row)
    return rows


def dib_image(rows):
    """A 32-bit icon image: header, colour rows bottom-up, then the mask."""
    size = len(rows)
    colour = b"".join(struct.pack("<4B", b, g, r, a) for row in reversed(rows) for (r, g, b, a) in row)
    stride = (size + 31) // 32 * 4  # mask rows are padded to whole dwords
    mask = bytearray()
    for row in reversed(rows):
        line = bytearray(stride)
        for x, (_, _, _, a) in enumerate(row):
            if a == 0:  # set bits are transparent where alpha is not used
                line[x // 8] |= 0x80 >> (x % 8)
        mask += line
    header = struct.pack("<IiiHHIIiiII", 40, size, size * 2, 1, 32, 0, len(colour) + len(mask), 0, 0, 0, 0)
    return header + colour + bytes(mask)


def png_image(rows):
    size = len(rows)
    raw = b"".join(b"\0" + bytes(c for px in row for c in px) for row in rows)

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", size, size, 8, 6, 0, 0, 0)) +
            chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


def ico(sizes):
    images = [png_image(render(s)) if s >= PNG_FROM else dib_image(render(s)) for s in sizes]
    out = struct.pack("<HHH", 0, 1, len(images))
    offset = 6 + 16 * len(images)
    for size, image in zip(sizes, images):
        side = 0 if size >= 256 else size  # 0 stands for 256
        out += struct.pack("<BBBBHHII", side, side, 0, 0, 1, 32, len(image), offset)
        offset += len(image)
    return out + b"".join(images)


def main():
    root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    target = os.path.join(root, "assets", "icon", "orlent.ico")
    if len(sys.argv) > 1:
        target = sys.argv[1]
    os.makedirs(os.path.dirname(target), exist_ok=True)
    with open(target, "wb") as f:
        f.write(ico(SIZES))
    print(target)


if __name__ == "__main__":
    main()
