-- The meadow beyond the town: a tiled map larger than the window, its tiles streaming in
-- and out around the camera as the player walks the track from its bottom left corner to
-- its top right one.
local Layout = require("lua/demo/TownLayout")
local TownWalk = require("lua/demo/TownWalk")

local TownMeadow = {}

-- names: the account's role names, the player's first.
function TownMeadow.enter(names)
    local m = Layout.meadow
    local width, height = m.tileColumns * m.tile, m.tileRows * m.tile
    local margin = Layout.cell
    TownWalk.enter({name = "Meadow", file = m.file, names = names,
                    start = {x = margin, y = margin},
                    goal = {x = width - margin, y = height - margin}, prepare = function() end})
end

return TownMeadow
