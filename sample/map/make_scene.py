#!/usr/bin/env python3
"""Writes the sample town's scene description (the XML that QuarnScene reads).

usage: make_scene.py LAYOUT.lua SCENE.xml
From the same layout as the town map (make_town.py): the map's size and edges, every block
as a rectangular wall (type 1), every block again as a polygon wall for the waypoint search
(the ponds as octagons, their corners cut by one and a half cells; the rest as rectangles), a waypoint in
each open cell diagonally outside a block's corner, the waypoint search mode, and the
start and goal cells as named regions. Map coordinates have y upwards, as the game's.
"""
import os
import sys
import xml.etree.ElementTree as ET

sys.dont_write_bytecode = True  # the build must not leave caches in the source tree
sys.path.insert(0, os.path.dirname(__file__))
from make_town import read_layout, read_cell  # noqa: E402

WALL_TYPE = 1
SCENE_WALL_CELL = 24  # the wall grid of every map built from a scene description
WAYPOINT_SEARCH = 1


def block_corners(block, cell, height):
    """Left, right, bottom and top of a block in map coordinates."""
    left, right = block["col"] * cell, (block["col"] + block["cols"]) * cell
    top = height - block["row"] * cell
    return left, right, top - block["rows"] * cell, top


def polygon_points(block, cell, height):
    left, right, bottom, top = block_corners(block, cell, height)
    if block["kind"] != "pond":
        return [(left, bottom), (right, bottom), (right, top), (left, top)]
    cut = cell * 3 // 2
    return [(left + cut, bottom), (right - cut, bottom), (right, bottom + cut),
            (right, top - cut), (right - cut, top), (left + cut, top), (left, top - cut),
            (left, bottom + cut)]


def inside_block(col, row, blocks):
    return any(b["col"] <= col < b["col"] + b["cols"] and b["row"] <= row < b["row"] + b["rows"]
               for b in blocks)


def waypoint_cells(columns, rows, blocks):
    cells = []
    for b in blocks:
        for col in (b["col"] - 1, b["col"] + b["cols"]):
            for row in (b["row"] - 1, b["row"] + b["rows"]):
                if (0 <= col < columns and 0 <= row < rows and not inside_block(col, row, blocks)
                        and (col, row) not in cells):
                    cells.append((col, row))
    return cells


def cell_centre(col, row, cell, height):
    return col * cell + cell // 2, height - row * cell - cell // 2


def points_text(points):
    return " ".join("%d,%d" % p for p in points)


def scene(columns, rows, cell, blocks, regions):
    width, height = columns * cell, rows * cell
    root = ET.Element("scene")
    ET.SubElement(root, "map", type="0", cell_width=str(width), cell_height=str(height),
                  edge_u=str(height), edge_d="0", edge_l="0", edge_r=str(width),
                  realwidth=str(width), realheight=str(height))
    ET.SubElement(root, "searchway", value=str(WAYPOINT_SEARCH))
    for b in blocks:
        # Every wall cell the block touches: from its top left corner to its bottom right
        # one, the end column (left out by the wall) the first one wholly right of it.
        left, right, bottom, top = block_corners(b, cell, height)
        end = -(-right // SCENE_WALL_CELL) * SCENE_WALL_CELL
        ET.SubElement(root, "wall_member", type=str(WALL_TYPE), sx=str(left), sy=str(top),
                      ex=str(end), ey=str(bottom + 1))
    for b in blocks:
        left, right, bottom, top = block_corners(b, cell, height)
        ET.SubElement(root, "polywallmember", type=str(WALL_TYPE), sx=str(left), sy=str(bottom),
                      ex=str(right), ey=str(top),
                      points=points_text(polygon_points(b, cell, height)))
    waypoints = [cell_centre(col, row, cell, height)
                 for col, row in waypoint_cells(columns, rows, blocks)]
    ET.SubElement(root, "waypoint", points=points_text(waypoints))
    for i, (name, (col, row)) in enumerate(regions, start=1):
        x, y = cell_centre(col, row, cell, height)
        ET.SubElement(root, "rg_member", map_x=str(x), map_y=str(y), id=str(i), name=name)
    ET.indent(root)
    return ET.ElementTree(root)


def main():
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    columns, rows, cell, blocks = read_layout(sys.argv[1])
    text = open(sys.argv[1], encoding="utf-8").read()
    regions = [(name, read_cell(text, name)) for name in ("start", "goal")]
    scene(columns, rows, cell, blocks, regions).write(sys.argv[2], encoding="UTF-8",
                                                       xml_declaration=True)


if __name__ == "__main__":
    main()
