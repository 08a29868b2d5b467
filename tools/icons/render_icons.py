#!/usr/bin/env python3
"""Rasterises the program icon (data/icons/Quorvin.svg: a rounded square, a cell outline
and five atoms) into the PNG images embedded in the program: appicon.png (256x256) and
applogo.png (512x512). Standard library only; run by hand when the icon changes:
    python3 tools/icons/render_icons.py data/resources
"""
import math
import struct
import sys
import zlib
from pathlib import Path

BACKGROUND = (0x1D, 0x2B, 0x3A)
BOND = (0x9F, 0xB7, 0xCC)
CORNER_ATOM = (0xE8, 0x55, 0x3E)
CENTRE_ATOM = (0x4A, 0x90, 0xD9)
LINES = [((72, 72), (184, 72)), ((72, 72), (72, 184)), ((184, 72), (184, 184)),
         ((72, 184), (184, 184)), ((72, 72), (128, 128)), ((184, 184), (128, 128))]
ATOMS = [((72, 72), 22, CORNER_ATOM), ((184, 72), 22, CORNER_ATOM), ((72, 184), 22, CORNER_ATOM),
         ((184, 184), 22, CORNER_ATOM), ((128, 128), 28, CENTRE_ATOM)]


def inside_rounded_square(x, y, size=256.0, radius=40.0):
    cx = min(max(x, radius), size - radius)
    cy = min(max(y, radius), size - radius)
    return 0 <= x <= size and 0 <= y <= size and (x - cx) ** 2 + (y - cy) ** 2 <= radius * radius


def distance_to_segment(px, py, a, b):
    ax, ay = a
    bx, by = b
    dx, dy = bx - ax, by - ay
    t = max(0.0, min(1.0, ((px - ax) * dx + (py - ay) * dy) / (dx * dx + dy * dy)))
    return math.hypot(px - ax - t * dx, py - ay - t * dy)


def colour_at(x, y):
    """The colour of the icon at a point in its 256-unit coordinates, or None outside."""
    colour = None
    if inside_rounded_square(x, y):
        colour = BACKGROUND
    for a, b in LINES:
        if distance_to_segment(x, y, a, b) <= 5.0:
            colour = BOND
    for (cx, cy), r, c in ATOMS:
        if (x - cx) ** 2 + (y - cy) ** 2 <= r * r:
            colour = c
    return colour


def render(size, samples=4):
    scale = 256.0 / size
    rows = []
    for j in range(size):
        row = bytearray([0])  # filter type 0
        for i in range(size):
            r = g = b = a = 0
            for sj in range(samples):
                for si in range(samples):
                    c = colour_at((i + (si + 0.5) / samples) * scale, (j + (sj + 0.5) / samples) * scale)
                    if c is not None:
                        r += c[0]
                        g += c[1]
                        b += c[2]
                        a += 255
            n = samples * samples
            covered = a // 255
            if covered:
                row += bytes([r // covered, g // covered, b // covered, a // n])
            else:
                row += bytes(4)
        rows.append(bytes(row))
    return b"".join(rows)


def png(size, pixels):
    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)
    header = struct.pack(">IIBBBBB", size, size, 8, 6, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(pixels, 9))
            + chunk(b"IEND", b""))


def main():
    out = Path(sys.argv[1] if len(sys.argv) > 1 else "data/resources")
    out.mkdir(parents=True, exist_ok=True)
    for name, size in (("appicon.png", 256), ("applogo.png", 512)):
        (out / name).write_bytes(png(size, render(size)))


if __name__ == "__main__":
    main()
