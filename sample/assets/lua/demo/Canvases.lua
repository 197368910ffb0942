-- The canvas gallery over the town: a tile of the town's sheet drawn through each
-- shader canvas, the same canvases on a small node with children, a panel of labels
-- painted lazily (cached once it stays unchanged) and a snapshot of the town.
local Style = require("lua/demo/Style")
local Layout = require("lua/demo/TownLayout")

local Canvases = {}

local TILE = {x = 2, y = 0} -- a cell of the sheet with some detail

local function canvasList()
    return {
        {"gray", GrayCanvas:create(100)},
        {"stroke", StrokeCanvas:create(Color3B(255, 220, 140))},
        {"colour", ColorfulCanvas:createWithColorRate(Color3B(255, 60, 60), 50)},
        {"blur", BlurCanvas:create(2)},
        {"zoom", ZoomblurCanvas:createWithZoomValue(60)},
        {"swirl", SwirlCanvas:createWithAngle(120)},
        {"round", RoundTest:create(Point(0.5, 0.5), 14)},
    }
end

-- A node with children: two tiles side by side, drawn through one canvas.
local function pair(parent, canvas, x, y)
    local node = Node:create()
    node:setContentSize(Size(2 * Layout.cell, Layout.cell))
    node:setPosition(x, y)
    for i = 0, 1 do
        local tile = Sprite:create(Layout.sheet, Rect((TILE.x + i + 1) * Layout.cell,
                                                      TILE.y * Layout.cell, Layout.cell, Layout.cell))
        tile:setAnchorPoint(Point(0, 0))
        tile:setPosition(i * Layout.cell, 0)
        node:addChild(tile)
    end
    node:setCanvas(canvas)
    parent:addChild(node)
end

function Canvases.show(parent, snapshotOf)
    local gallery = Node:create()
    parent:addChild(gallery, 10)
    -- The panel behind the gallery: static labels, cached once unchanged.
    local panel = LayerColor:create(Color4B(12, 18, 30, 200), 560, 118)
    panel:setPosition(8, 8)
    gallery:addChild(panel)
    Style.label(panel, "canvases on a sprite", 12, 8, 108, Style.DIM)
    Style.label(panel, "on a node with children", 12, 8, 58, Style.DIM)
    panel:setLazyPaint(true)

    for i, entry in ipairs(canvasList()) do
        local x = 16 + (i - 1) * 78
        local sprite = Sprite:create(Layout.sheet, Rect(TILE.x * Layout.cell, TILE.y * Layout.cell,
                                                        Layout.cell, Layout.cell))
        sprite:setAnchorPoint(Point(0, 0))
        sprite:setPosition(x, 68)
        sprite:setCanvas(entry[2])
        gallery:addChild(sprite)
        Style.label(gallery, entry[1], 11, x + 36, 84, Style.TEXT)
    end
    for i, entry in ipairs(canvasList()) do
        pair(gallery, entry[2], 16 + (i - 1) * 78, 16)
    end

    -- A snapshot of the town as it was on entry, a fifth of its size.
    local image = snapshotOf:makeImage()
    if image then
        local snapshot = Sprite:createWithTexture(image)
        snapshot:setAnchorPoint(Point(0, 0))
        snapshot:setScale(0.2)
        snapshot:setPosition(580, 8)
        gallery:addChild(snapshot)
        Style.label(gallery, "snapshot", 11, 584, 112, Style.DIM)
    end
    print("Canvases: gallery shown")
end

return Canvases
