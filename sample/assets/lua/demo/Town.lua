-- The town: the sample's grid map, entered after the login. The path finder gets the
-- layout's blocks as walls, the player walks the path it finds to the far corner with the
-- camera following and the minimap beside it, and a tap sends the player to the tapped
-- point. Where the player first stops, the way leads on into the meadow.
local Layout = require("lua/demo/TownLayout")
local TownWalk = require("lua/demo/TownWalk")
local TownMeadow = require("lua/demo/TownMeadow")

local Town = {}

local CELL = Layout.cell
local MAP_HEIGHT = Layout.rows * CELL

-- The centre of a layout cell in map coordinates (y upwards).
local function cellCentre(cell)
    return {x = cell.col * CELL + CELL / 2, y = MAP_HEIGHT - cell.row * CELL - CELL / 2}
end

-- Each block as a wall rectangle: from a point in its top left cell to a point in the
-- column after its bottom right cell (a wall's end column is left out).
local function setWalls()
    for _, b in ipairs(Layout.blocks) do
        QnMapSetWall(1, b.col * CELL + 1, MAP_HEIGHT - b.row * CELL - 1,
                     (b.col + b.cols) * CELL + 1, MAP_HEIGHT - (b.row + b.rows - 1) * CELL - 1)
    end
end

-- Particle effects: the interface's go back to the pool, the map gets its own, and a hit
-- marks every tapped point.
local effectLayers = {}
local function addEffects()
    local Effects = require("lua/demo/Effects")
    local released = Effects.releaseGroup("ui")
    print(string.format("Town: interface effects released: %s", tostring(released)))
    local function at(cell)
        local centre = cellCentre(cell)
        return Point(centre.x, centre.y)
    end
    effectLayers.below, effectLayers.above =
        Effects.onMap({at({col = 8, row = 7}), at({col = 29, row = 12})}, at(Layout.goal),
                      at({col = 4, row = 18}), at({col = 17, row = 18}))
end

local function tapped(x, y)
    require("lua/demo/Effects").play("hit", effectLayers.below, effectLayers.above, x, y,
                                     {runtime = 0.6})
end

local function prepare(scene, lens)
    setWalls()
    -- The town's scene description (its walls, polygon walls and waypoints drawn from the
    -- same layout) in scene slot 0: a path finder of its own, ready without a back map.
    QnLoadSceneInfo(Layout.scene, 0)
    -- The well, an object of its own, hangs down from its block's top left corner.
    for _, b in ipairs(Layout.blocks) do
        if b.kind == "well" then
            local well = QnLoadObj(Layout.well)
            well:setPosition(b.col * CELL, MAP_HEIGHT - b.row * CELL)
            well:QnAttachToMap(QN_MAP_TERRAIN)
        end
    end
    -- Animations on the map: the flash marks the goal, the orbit turns over the pond.
    local Animations = require("lua/demo/Animations")
    for _, mark in ipairs({{"flash", Layout.goal}, {"orbit", {col = 19, row = 12}}}) do
        local centre = cellCentre(mark[2])
        local sprite = Animations.play(mark[1], nil, centre.x, centre.y)
        if sprite then
            sprite:QnAttachToMap()
        end
    end
    addEffects()
    require("lua/demo/Canvases").show(scene, lens)
    -- The minimap follows the player.
    return require("lua/demo/Minimap").create(scene, Director:sharedDirector():getWinSize())
end

-- names: the account's role names, the player's first.
function Town.enter(names)
    TownWalk.enter({name = "Town", file = Layout.file, names = names,
                    start = cellCentre(Layout.start), goal = cellCentre(Layout.goal),
                    prepare = prepare, tapped = tapped,
                    arrived = function() TownMeadow.enter(names) end})
end

return Town
