-- The town map's layout, in cells counted from the map's top left. The map builder's
-- descriptions and the scene description are drawn from this file (sample/map/make_town.py
-- and make_scene.py read it), and the walk scene gives its blocks to the path finder as
-- walls, so the two never disagree. The well is not part of the map's cells: it is an
-- object file of its own, placed by the walk scene.
return {
    file = "map/town.map",
    sheet = "map/town.png",
    well = "map/well.obj",
    scene = "map/town.xml",
    columns = 40,
    rows = 24,
    cell = 32,
    start = {col = 2, row = 21},
    goal = {col = 37, row = 2},
    -- Beyond the goal: the meadow, a tiled map of tileColumns x tileRows square tiles of
    -- tile units (sample/map/make_meadow.py draws them), larger than the window.
    meadow = {file = "map/meadow.map", tileColumns = 10, tileRows = 6, tile = 192},
    blocks = {
        {col = 6, row = 3, cols = 5, rows = 4, kind = "house"},
        {col = 15, row = 9, cols = 8, rows = 6, kind = "pond"},
        {col = 27, row = 0, cols = 4, rows = 12, kind = "house"},
        {col = 4, row = 16, cols = 14, rows = 2, kind = "hedge"},
        {col = 30, row = 15, cols = 7, rows = 5, kind = "pond"},
        {col = 21, row = 19, cols = 3, rows = 3, kind = "well"},
    },
}
