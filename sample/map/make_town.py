#!/usr/bin/env python3
"""Draws the sample town's cell sheet and writes the town map's description for qn_mapbuild.

usage: make_town.py LAYOUT.lua SHEET.png MAP.json WELL.json
The layout (the walk scene's Lua table) gives the grid and the blocks. Layer 0 is grass
everywhere; layer 1 holds the blocks: houses and hedges still, ponds animated over three
water frames; the wall section marks every block cell with wall type 1. The well block is
an object file of its own (WELL.json): a hedge ring round animated water. The sheet is
4 x 2 cells: grass, grass, roof, hedge / water 1-3, the player.
"""
import json
import os
import re
import sys

sys.dont_write_bytecode = True  # the build must not leave caches in the source tree
sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "logo"))
from make_logos import write_png  # noqa: E402

SHEET_COLUMNS, SHEET_ROWS = 4, 2
SHEET_PATH = "map/town.png"
STILL = {"house": (2, 0), "hedge": (3, 0)}
WATER_FRAMES = [[0, 1], [1, 1], [2, 1]]
WATER_DELAY = 12  # sixtieths of a second


def read_layout(path):
    text = open(path, encoding="utf-8").read()

    def number(name):
        return int(re.search(r"\b%s = (\d+)" % name, text).group(1))

    blocks = [
        dict(col=int(m[0]), row=int(m[1]), cols=int(m[2]), rows=int(m[3]), kind=m[4])
        for m in re.findall(
            r'\{col = (\d+), row = (\d+), cols = (\d+), rows = (\d+), kind = "(\w+)"\}', text
        )
    ]
    if not blocks:
        sys.exit("make_town.py: no blocks in " + path)
    return number("columns"), number("rows"), number("cell"), blocks


def read_cell(text, name):
    """The cell (col, row) of a layout entry such as start = {col = 2, row = 21}."""
    m = re.search(r"\b%s = \{col = (\d+), row = (\d+)\}" % name, text)
    if not m:
        sys.exit("make_town.py: no %s cell in the layout" % name)
    return int(m.group(1)), int(m.group(2))


def sheet_pixel(cell):
    def pixel(x, y):
        col, row = x // cell, y // cell
        u, v = x % cell, y % cell
        edge = u in (0, cell - 1) or v in (0, cell - 1)
        if row == 0 and col < 2:  # grass, two shades, with a few blades
            base = (64, 132, 58) if col == 0 else (72, 142, 62)
            return (96, 170, 80, 255) if (u * 7 + v * 13) % 23 == 0 else base + (255,)
        if row == 0 and col == 2:  # roof tiles
            return (120, 52, 40, 255) if edge or v % 8 == 0 else (178, 80, 56, 255)
        if row == 0 and col == 3:  # hedge
            return (30, 84, 36, 255) if (u + v) % 5 == 0 else (44, 104, 46, 255)
        if row == 1 and col < 3:  # water, a ripple moving down by frame
            ripple = (v + col * cell // 3) % (cell // 2) < 3
            return (120, 180, 230, 255) if ripple else (46, 104, 184, 255)
        # the player: a round figure on a clear background
        du, dv = u - cell // 2, v - cell // 2
        if du * du + dv * dv <= (cell // 2 - 3) ** 2:
            return (250, 214, 90, 255) if dv < 0 else (200, 60, 60, 255)
        return (0, 0, 0, 0)

    return pixel


def picture(kind):
    """The picture fields of a cell record of the kind."""
    if kind == "pond":
        return {"delay": WATER_DELAY, "frames": WATER_FRAMES}
    x, y = STILL[kind]
    return {"x": x, "y": y}


def well_description(cell, block):
    cells = [
        dict(col=col, row=row, **picture("pond" if (col, row) == (1, 1) else "hedge"))
        for row in range(block["rows"])
        for col in range(block["cols"])
    ]
    return {
        "kind": "object",
        "grid": {"columns": block["cols"], "rows": block["rows"], "cellWidth": cell,
                 "cellHeight": cell},
        "resource": {"id": 1, "path": SHEET_PATH},
        "cells": cells,
    }


def description(columns, rows, cell, blocks):
    walls = [[0] * columns for _ in range(rows)]
    ground, objects = [], []
    for row in range(rows):
        for col in range(columns):
            ground.append({"col": col, "row": row, "res": 1, "x": (col + row) % 2, "y": 0})
    for b in blocks:
        for row in range(b["row"], min(rows, b["row"] + b["rows"])):
            for col in range(b["col"], min(columns, b["col"] + b["cols"])):
                walls[row][col] = 1
                if b["kind"] != "well":
                    objects.append(dict(col=col, row=row, res=1, **picture(b["kind"])))
    width, height = columns * cell, rows * cell
    return {
        "kind": "grid",
        "realWidth": width,
        "realHeight": height,
        "edges": {"up": height, "down": 0, "left": 0, "right": width},
        "grid": {"columns": columns, "rows": rows, "cellWidth": cell, "cellHeight": cell},
        "walls": {
            "columns": columns,
            "rows": rows,
            "cellWidth": cell,
            "cellHeight": cell,
            "cells": ["".join(str(v) for v in line) for line in walls],
        },
        "resources": [{"id": 1, "path": SHEET_PATH}],
        "layers": [{"layer": 0, "cells": ground}, {"layer": 1, "cells": objects}],
    }


def main():
    if len(sys.argv) != 5:
        sys.exit(__doc__)
    columns, rows, cell, blocks = read_layout(sys.argv[1])
    wells = [b for b in blocks if b["kind"] == "well"]
    if len(wells) != 1:
        sys.exit("make_town.py: the layout needs one well")
    write_png(sys.argv[2], SHEET_COLUMNS * cell, SHEET_ROWS * cell, sheet_pixel(cell))
    with open(sys.argv[3], "w", encoding="utf-8") as out:
        json.dump(description(columns, rows, cell, blocks), out)
    with open(sys.argv[4], "w", encoding="utf-8") as out:
        json.dump(well_description(cell, wells[0]), out)


if __name__ == "__main__":
    main()
