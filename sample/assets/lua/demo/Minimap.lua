-- The town's minimap in the upper right corner: the map's blocks as coloured
-- rectangles, the player's walked path in red and a marker that follows the player,
-- with the view scrolled to keep the player in its middle.
local Layout = require("lua/demo/TownLayout")

local Minimap = {}

local SCALE = 0.12
local SIZE = 120
local COLOURS = {
    house = Color4B(200, 140, 90, 255),
    pond = Color4B(70, 140, 220, 255),
    hedge = Color4B(90, 170, 90, 255),
}

-- Adds the minimap to parent; returns the function that follows a map point.
function Minimap.create(parent, win)
    -- The container's position and size are the view; its content is clipped to it.
    local box = Layer:create()
    box:setContentClip(true)
    parent:addChild(box, 10)
    QnAddThumbnailLayer(box, SCALE)
    QnSetThumbnailShowRect(box, win.width - SIZE - 12, win.height - SIZE - 12, SIZE, SIZE)
    local cell = Layout.cell
    local mapHeight = Layout.rows * cell
    -- The ground, then the blocks (centre and size in map units, drawn scaled).
    QnThumbnailAddDrawRect(box, Layout.columns * cell / 2, mapHeight / 2,
                           Layout.columns * cell * SCALE, mapHeight * SCALE,
                           Color4B(40, 52, 40, 230))
    for _, b in ipairs(Layout.blocks) do
        local w, h = b.cols * cell, b.rows * cell
        QnThumbnailAddDrawRect(box, b.col * cell + w / 2, mapHeight - b.row * cell - h / 2,
                               w * SCALE, h * SCALE, COLOURS[b.kind])
    end
    local marker = LayerColor:create(Color4B(255, 230, 120, 255), 5, 5)
    QnAddThumbnailNode(box, marker, false, 5)

    local walked, last = 0, nil
    return function(x, y)
        QnThumbnailSetPosition(box, marker, x, y)
        QnSetThumbnailLensCentre(box, x * SCALE, y * SCALE)
        -- A walk point every 32 map units.
        if not last or math.abs(x - last.x) + math.abs(y - last.y) >= 32 then
            QnThumbnailAddWalkNode(box, x, y)
            last, walked = {x = x, y = y}, walked + 1
        end
    end
end

return Minimap
