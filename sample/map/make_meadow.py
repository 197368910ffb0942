#!/usr/bin/env python3
"""Draws the meadow's tiles and writes its tiled map's description for qn_mapbuild.

usage: make_meadow.py LAYOUT.lua TILES_DIR MAP.json
The meadow lies beyond the town (its size is the layout's "meadow" entry): a tiled map
larger than the window, one picture per tile, streamed around the camera. The tiles are
grass, a sandy track crossing the meadow from its bottom left to its top right, and a few
stones and flowers placed by the tile's number, so that a tile drawn in the wrong place
shows. Tile pictures are written as TILES_DIR/meadow_COL_ROW.png (row 0 at the top).
"""
import json
import os
import re
import sys

sys.dont_write_bytecode = True  # the build must not leave caches in the source tree
sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "logo"))
from make_logos import write_png  # noqa: E402

TILE_DIR = "map"  # the tiles' folder in the package
TRACK_HALF_WIDTH = 40
STONES_PER_TILE = 3


def read_meadow(path):
    text = open(path, encoding="utf-8").read()
    m = re.search(r"meadow = \{([^}]*)\}", text)
    if not m:
        sys.exit("make_meadow.py: no meadow in " + path)

    def number(name):
        found = re.search(r"\b%s = (\d+)" % name, m.group(1))
        if not found:
            sys.exit("make_meadow.py: the meadow has no " + name)
        return int(found.group(1))

    return number("tileColumns"), number("tileRows"), number("tile")


def tile_pixel(col, row, columns, rows, tile):
    width, height = columns * tile, rows * tile
    # Stones: small discs at places that depend on the tile's number.
    seed = col * 7 + row * 13 + 5
    stones = [((seed * (k + 3) * 37) % (tile - 24) + 12, (seed * (k + 5) * 53) % (tile - 24) + 12)
              for k in range(STONES_PER_TILE)]

    def pixel(x, y):
        mx, my = col * tile + x, row * tile + y  # meadow pixel, y downwards
        # The track runs along the diagonal from the bottom left corner to the top right.
        distance = abs(mx * height + my * width - width * height) / (width + height)
        if distance < TRACK_HALF_WIDTH:
            edge = distance > TRACK_HALF_WIDTH - 4
            return (168, 136, 84, 255) if edge else (210, 180, 120, 255)
        for sx, sy in stones:
            du, dv = x - sx, y - sy
            if du * du + dv * dv <= 36:
                return (150, 150, 156, 255) if dv < 1 else (110, 110, 118, 255)
        if (mx * 5 + my * 11) % 97 == 0:
            return (236, 220, 90, 255)  # a flower
        shade = (mx // 48 + my // 48) % 2
        return (70, 140, 60, 255) if shade else (78, 150, 66, 255)

    return pixel


def tile_name(col, row):
    return "meadow_%d_%d.png" % (col, row)


def main():
    if len(sys.argv) != 4:
        sys.exit(__doc__)
    columns, rows, tile = read_meadow(sys.argv[1])
    os.makedirs(sys.argv[2], exist_ok=True)
    paths = []
    for row in range(rows):
        for col in range(columns):
            write_png(os.path.join(sys.argv[2], tile_name(col, row)), tile, tile,
                      tile_pixel(col, row, columns, rows, tile))
            paths.append(TILE_DIR + "/" + tile_name(col, row))
    width, height = columns * tile, rows * tile
    description = {
        "kind": "tiled",
        "realWidth": width,
        "realHeight": height,
        "edges": {"up": height, "down": 0, "left": 0, "right": width},
        "tiles": {"columns": columns, "rows": rows, "width": tile, "height": tile,
                  "paths": paths},
    }
    with open(sys.argv[3], "w", encoding="utf-8") as out:
        json.dump(description, out)


if __name__ == "__main__":
    main()
