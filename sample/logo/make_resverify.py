#!/usr/bin/env python3
"""Draws the pictures of the sample's resource-check scene.

usage: make_resverify.py OUTPUT_DIR
Writes the backgrounds (ui_bg.jpg, ui_bg_01.jpg ... ui_bg_06.jpg), the progress bar and
its back, the dialog panel and its three buttons, and the spinner: its frames packed into
one atlas (loading.png) with the sprite-frame sheet that cuts them out (loading.cbp). The engine's image loader goes by the
file's content, so the backgrounds are PNG data under the names the scene asks for.
Every picture is a pure function of the pixel position.
"""
import math
import os
import struct
import sys
import zlib


def write_png(path, width, height, row):
    """row(y) returns the RGBA bytes of row y."""
    raw = b"".join(b"\x00" + row(y) for y in range(height))

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    with open(path, "wb") as out:
        out.write(b"\x89PNG\r\n\x1a\n")
        out.write(chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)))
        out.write(chunk(b"IDAT", zlib.compress(raw, 6)))
        out.write(chunk(b"IEND", b""))


def gradient(top, bottom):
    def row(y):
        t = y / 479
        colour = bytes(int(top[i] + (bottom[i] - top[i]) * t) for i in range(3)) + b"\xff"
        return colour * 800
    return row


def solid(width, rgba):
    line = bytes(rgba) * width
    return lambda y: line


def button(width, height, normal, pressed):
    """Two states stacked: the upper half normal, the lower half pressed."""
    def row(y):
        colour = normal if y < height // 2 else pressed
        edge = y % (height // 2) in (0, height // 2 - 1)
        return (bytes((255, 255, 255, 255)) if edge else bytes(colour)) * width
    return row


SPINNER_FRAMES = 8
SPINNER_SIZE = 24


def spinner_frame(index):
    """A ring of dots whose brightest dot is dot index; RGBA rows of one frame."""
    centre = (SPINNER_SIZE - 1) / 2
    dots = []
    for d in range(SPINNER_FRAMES):
        angle = 2 * math.pi * d / SPINNER_FRAMES
        age = (index - d) % SPINNER_FRAMES
        dots.append((centre + 8 * math.sin(angle), centre - 8 * math.cos(angle),
                     max(40, 255 - age * 40)))
    rows = []
    for y in range(SPINNER_SIZE):
        row = bytearray()
        for x in range(SPINNER_SIZE):
            alpha = 0
            for dx, dy, level in dots:
                if (x - dx) ** 2 + (y - dy) ** 2 <= 6.25:
                    alpha = level
            row += bytes((255, 255, 255, alpha))
        rows.append(bytes(row))
    return rows


def write_spinner(out):
    """The frames side by side in one atlas, and the sheet naming them in playing order."""
    frames = [spinner_frame(i) for i in range(SPINNER_FRAMES)]
    write_png(os.path.join(out, "loading.png"), SPINNER_SIZE * SPINNER_FRAMES, SPINNER_SIZE,
              lambda y: b"".join(frame[y] for frame in frames))
    with open(os.path.join(out, "loading.cbp"), "w") as sheet:
        sheet.write("# The resource check's spinner: frames in name order.\n")
        sheet.write("texture loading.png\n")
        for i in range(SPINNER_FRAMES):
            sheet.write("frame loading_%02d %d 0 %d %d\n"
                        % (i, i * SPINNER_SIZE, SPINNER_SIZE, SPINNER_SIZE))


def main():
    out = sys.argv[1]
    os.makedirs(out, exist_ok=True)
    backgrounds = [((20, 30, 70), (10, 10, 20)), ((70, 20, 30), (20, 10, 10)),
                   ((20, 70, 30), (10, 20, 10)), ((70, 60, 20), (20, 20, 10)),
                   ((50, 20, 70), (15, 10, 20)), ((20, 60, 70), (10, 20, 20)),
                   ((40, 40, 40), (10, 10, 10))]
    names = ["ui_bg.jpg"] + ["ui_bg_%02d.jpg" % i for i in range(1, 7)]
    for name, (top, bottom) in zip(names, backgrounds):
        write_png(os.path.join(out, name), 800, 480, gradient(top, bottom))
    write_png(os.path.join(out, "ui_jdt_jingdutiao.png"), 722, 16, solid(722, (40, 40, 40, 255)))
    # The bar is scaled up to 39.86 times its width at 100 %.
    write_png(os.path.join(out, "ui_jdt_jingdutiao01.png"), 17, 8, solid(17, (255, 197, 41, 255)))
    write_png(os.path.join(out, "common_confirm_back.png"), 270, 140, solid(270, (30, 30, 50, 230)))
    write_png(os.path.join(out, "confirm_yes.png"), 40, 40, button(40, 40, (40, 160, 60, 255), (20, 90, 30, 255)))
    write_png(os.path.join(out, "confirm_exit.png"), 40, 40, button(40, 40, (160, 60, 40, 255), (90, 30, 20, 255)))
    write_png(os.path.join(out, "tuichuyouxi.png"), 40, 40, button(40, 40, (120, 120, 120, 255), (60, 60, 60, 255)))
    write_spinner(out)


if __name__ == "__main__":
    main()
