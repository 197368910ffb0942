#!/usr/bin/env python3
"""Draws the atlas of the sample's converted animations (sample/swf/*.txt) as an RGBA PNG.

usage: make_swf_atlas.py OUTPUT_FILE
A 64 x 32 picture holding, left to right, the regions the descriptions cut out:
  (0, 0, 16, 24)  the character's body: a head over a blue coat
  (16, 0, 6, 10)  one leg
  (24, 0, 8, 8)   a white dot
  (32, 0, 32, 32) a white ring
White parts take the colour transforms of the timelines unchanged.
"""
import sys

sys.dont_write_bytecode = True  # the build must not leave caches in the source tree
from make_logos import write_png  # noqa: E402

WIDTH, HEIGHT = 64, 32
CLEAR = (0, 0, 0, 0)


def inside_circle(x, y, cx, cy, radius):
    return (x + 0.5 - cx) ** 2 + (y + 0.5 - cy) ** 2 <= radius * radius


def body(x, y):
    if inside_circle(x, y, 8, 5, 4.5):
        return (240, 200, 160, 255)
    if 10 <= y < 24 and 2 <= x < 14:
        return (60, 110, 200, 255)
    return CLEAR


def pixel(x, y):
    if x < 16:
        colour = body(x, y)
    elif x < 22:
        colour = (50, 40, 40, 255) if y < 10 else CLEAR
    elif x < 24:
        colour = CLEAR
    elif x < 32:
        colour = (255, 255, 255, 255) if inside_circle(x - 24, y, 4, 4, 3.6) else CLEAR
    else:
        ring = inside_circle(x - 32, y, 16, 16, 15) and not inside_circle(x - 32, y, 16, 16, 11)
        colour = (255, 255, 255, 255) if ring else CLEAR
    return bytes(colour)


def main():
    write_png(sys.argv[1], WIDTH, HEIGHT, pixel)


if __name__ == "__main__":
    main()
