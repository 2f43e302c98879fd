#!/usr/bin/env python3
"""Draws the sample card's logo, assets/tavrin1.bmp: a 24 x 24 pixel emblem (6.35 mm at 96 dpi),
a deep blue disc with a white card and two lines of "text" on it, anti-aliased, as a plain
24-bit Windows bitmap."""
import math
import struct
import sys

SIZE = 24
SS = 8  # supersampling per axis


def coverage(px, py, inside):
    hits = 0
    for sy in range(SS):
        for sx in range(SS):
            if inside(px + (sx + 0.5) / SS, py + (sy + 0.5) / SS):
                hits += 1
    return hits / (SS * SS)


def disc(x, y):
    return (x - 12) ** 2 + (y - 12) ** 2 <= 11.5 ** 2


def card(x, y):
    return 5 <= x <= 19 and 7.5 <= y <= 16.5


def lines(x, y):
    return (7 <= x <= 17 and 10 <= y <= 11.2) or (7 <= x <= 13.5 and 13 <= y <= 14.2)


def colour(x, y):
    white = (255, 255, 255)
    # blue disc shading from light at the top-left to deep at the bottom-right
    t = min(1.0, max(0.0, (x + y) / 40))
    blue = (int(40 + 20 * (1 - t)), int(90 + 60 * (1 - t)), int(170 + 60 * (1 - t)))
    accent = (230, 120, 30)
    a_disc = coverage(x, y, disc)
    a_card = coverage(x, y, card)
    a_line = coverage(x, y, lines)
    c = white
    c = tuple(c[i] * (1 - a_disc) + blue[i] * a_disc for i in range(3))
    c = tuple(c[i] * (1 - a_card) + white[i] * a_card for i in range(3))
    c = tuple(c[i] * (1 - a_line) + accent[i] * a_line for i in range(3))
    return tuple(int(round(v)) for v in c)


def main(path):
    row_bytes = (SIZE * 3 + 3) // 4 * 4
    pixels = bytearray()
    for y in range(SIZE - 1, -1, -1):  # bottom-up rows
        row = bytearray()
        for x in range(SIZE):
            r, g, b = colour(x, y)
            row += bytes((b, g, r))
        row += b"\0" * (row_bytes - len(row))
        pixels += row
    ppm = round(96 / 0.0254)  # 96 dpi in pixels per metre
    header = struct.pack("<2sIHHI", b"BM", 54 + len(pixels), 0, 0, 54)
    info = struct.pack("<IiiHHIIiiII", 40, SIZE, SIZE, 1, 24, 0, len(pixels), ppm, ppm, 0, 0)
    with open(path, "wb") as f:
        f.write(header + info + pixels)


if __name__ == "__main__":
    main(sys.argv[1] if len(sys.argv) > 1 else "assets/tavrin1.bmp")
