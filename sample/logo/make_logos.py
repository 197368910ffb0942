#!/usr/bin/env python3
"""Draws the sample's logo images (game logo and partner logo) as RGBA PNG files.

usage: make_logos.py OUTPUT_DIR
Writes OUTPUT_DIR/logo.png and OUTPUT_DIR/third_logo.png. The pictures are pure
functions of the pixel position, so every build draws the same bytes.
"""
import struct
import sys
import zlib

# 5x7 block letters, one string of five columns per row.
GLYPHS = {
    "A": ["01110", "10001", "10001", "11111", "10001", "10001", "10001"],
    "E": ["11111", "10000", "10000", "11110", "10000", "10000", "11111"],
    "N": ["10001", "11001", "10101", "10011", "10001", "10001", "10001"],
    "O": ["01110", "10001", "10001", "10001", "10001", "10001", "01110"],
    "P": ["11110", "10001", "10001", "11110", "10000", "10000", "10000"],
    "Q": ["01110", "10001", "10001", "10001", "10101", "10010", "01101"],
    "R": ["11110", "10001", "10001", "11110", "10100", "10010", "10001"],
    "T": ["11111", "00100", "00100", "00100", "00100", "00100", "00100"],
    "U": ["10001", "10001", "10001", "10001", "10001", "10001", "01110"],
    " ": ["00000"] * 7,
}


def write_png(path, width, height, pixel):
    rows = bytearray()
    for y in range(height):
        rows.append(0)  # no filter
        for x in range(width):
            rows.extend(pixel(x, y))

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    header = struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)
    with open(path, "wb") as out:
        out.write(b"\x89PNG\r\n\x1a\n")
        out.write(chunk(b"IHDR", header))
        out.write(chunk(b"IDAT", zlib.compress(bytes(rows), 9)))
        out.write(chunk(b"IEND", b""))


def text_mask(text, cell):
    """Returns (width, height, lit(x, y)) for the text drawn with square cells."""
    columns = len(text) * 6 - 1
    width, height = columns * cell, 7 * cell

    def lit(x, y):
        if not (0 <= x < width and 0 <= y < height):
            return False
        col, row = x // cell, y // cell
        glyph, gx = divmod(col, 6)
        return gx < 5 and GLYPHS[text[glyph]][row][gx] == "1"

    return width, height, lit


def rounded_inside(x, y, width, height, radius):
    cx = min(max(x, radius), width - 1 - radius)
    cy = min(max(y, radius), height - 1 - radius)
    return (x - cx) ** 2 + (y - cy) ** 2 <= radius * radius


def panel(width, height, top, bottom, border, text, cell, text_top, text_bottom):
    tw, th, lit = text_mask(text, cell)
    ox, oy = (width - tw) // 2, (height - th) // 2

    def mix(a, b, t):
        return tuple(int(a[i] + (b[i] - a[i]) * t + 0.5) for i in range(3))

    def pixel(x, y):
        if not rounded_inside(x, y, width, height, 24):
            return (0, 0, 0, 0)
        if not rounded_inside(x - 6, y - 6, width - 12, height - 12, 18) or x < 6 or y < 6:
            return border + (255,)
        t = y / (height - 1)
        if lit(x - ox, y - oy):
            return mix(text_top, text_bottom, (y - oy) / max(th - 1, 1)) + (255,)
        if lit(x - ox - 4, y - oy - 4):  # drop shadow
            return (10, 10, 16, 255)
        return mix(top, bottom, t) + (255,)

    return pixel


def main():
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    out = sys.argv[1]
    write_png(out + "/logo.png", 480, 200,
              panel(480, 200, (28, 40, 92), (8, 12, 36), (212, 170, 72), "QUARN", 12,
                    (255, 232, 150), (220, 150, 40)))
    write_png(out + "/third_logo.png", 360, 160,
              panel(360, 160, (30, 96, 70), (10, 40, 30), (230, 230, 230), "PARTNER", 7,
                    (250, 250, 250), (170, 220, 200)))


if __name__ == "__main__":
    main()
