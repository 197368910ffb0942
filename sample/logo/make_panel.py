#!/usr/bin/env python3
"""Draws the sample's panel image, the source of its sliced boxes, as an RGBA PNG file.

usage: make_panel.py OUTPUT_FILE
A 96 x 96 rounded box: a gold rim and a flat translucent fill, so that the sliced
middle pieces can stretch without showing it. The corners fit in the outer thirds.
"""
import sys

sys.dont_write_bytecode = True  # the build must not leave caches in the source tree
from make_logos import rounded_inside, write_png  # noqa: E402

SIZE = 96
RADIUS = 14
RIM = 3
RIM_COLOUR = (212, 170, 72, 255)
EDGE_COLOUR = (8, 12, 28, 255)  # a dark line inside the rim
FILL_COLOUR = (26, 38, 72, 235)


def pixel(x, y):
    if not rounded_inside(x, y, SIZE, SIZE, RADIUS):
        return (0, 0, 0, 0)
    inner = SIZE - 2 * RIM
    if not rounded_inside(x - RIM, y - RIM, inner, inner, RADIUS - RIM):
        return RIM_COLOUR
    edge = inner - 2
    if not rounded_inside(x - RIM - 1, y - RIM - 1, edge, edge, RADIUS - RIM - 1):
        return EDGE_COLOUR
    return FILL_COLOUR


def main():
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    write_png(sys.argv[1], SIZE, SIZE, pixel)


if __name__ == "__main__":
    main()
