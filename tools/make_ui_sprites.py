#!/usr/bin/env python3
"""Draws the on-screen controls' pictures into assets/ui as PNGs (run again after changing them)."""
import math
import os
import struct
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))
OUT = os.path.join(HERE, "..", "assets", "ui")


def png(path, size, pixel):
    rows = bytearray()
    for y in range(size):
        rows.append(0)
        for x in range(size):
            rows.extend(pixel(x + 0.5 - size / 2, size / 2 - (y + 0.5)))
    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)
    raw = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", size, size, 8, 6, 0, 0, 0))
    raw += chunk(b"IDAT", zlib.compress(bytes(rows), 9)) + chunk(b"IEND", b"")
    with open(path, "wb") as f:
        f.write(raw)


def coverage(d):
    # Anti-aliased edge: 1 inside (d < 0), 0 outside, over one pixel.
    return max(0.0, min(1.0, 0.5 - d))


def wheel(x, y, r=126.0):
    d = math.hypot(x, y)
    ring = coverage(max(d - r, (r - 26) - d))
    hub = coverage(d - 30)
    spoke = 0.0
    # Three spokes: down, left and right a little below level, as a car's wheel.
    for a in (-math.pi / 2, math.pi + math.pi / 9, -math.pi / 9):
        along = x * math.cos(a) + y * math.sin(a)
        across = abs(-x * math.sin(a) + y * math.cos(a))
        if 0 <= along <= r - 20:
            spoke = max(spoke, coverage(across - 11))
    # A bright mark at the top, so the turn shows.
    mark = coverage(max(abs(x) - 10, max(y - r, (r - 26) - y)))
    alpha = max(ring, hub, spoke)
    if mark > 0 and alpha > 0:
        return (255, 196, 41, int(255 * alpha))
    # A light rim, readable over the street, with dark spokes and hub.
    if ring >= max(hub, spoke):
        return (228, 230, 234, int(255 * alpha))
    return (52, 55, 62, int(255 * alpha))


if __name__ == "__main__":
    os.makedirs(OUT, exist_ok=True)
    png(os.path.join(OUT, "steering_wheel.png"), 256, wheel)
