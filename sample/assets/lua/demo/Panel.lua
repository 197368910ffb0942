-- Boxes of any size cut from one small packaged image: the corner pieces keep their size
-- and only the middle pieces stretch, so every box keeps a crisp rounded rim.
local Panel = {}

local IMAGE = "ui/panel.png"
local IMAGE_SIZE = 96

local function frame()
    return SpriteFrame:create(IMAGE, Rect(0, 0, IMAGE_SIZE, IMAGE_SIZE))
end

-- Returns a node whose lower-left corner is (x, y); what is added to it is drawn over
-- the box, in the box's coordinates. The sliced pieces live on a sprite of their own,
-- since slicing takes every sprite child of the sprite it cuts.
local function place(parent, x, y, cut, width, height)
    local box = Node:create()
    box:setPosition(Point(x, y))
    local pieces = Sprite:create()
    pieces:setAnchorPoint(Point(0, 0))
    pieces[cut](pieces, frame(), width, height)
    box:addChild(pieces)
    parent:addChild(box)
    return box
end

-- A box in nine pieces ("cut9Grid").
function Panel.box(parent, x, y, width, height)
    return place(parent, x, y, "cut9Grid", width, height)
end

-- A bar as high as the image, in three pieces of which only the middle one stretches
-- ("cut3HGrid").
function Panel.bar(parent, x, y, width)
    return place(parent, x, y, "cut3HGrid", width, IMAGE_SIZE)
end

Panel.BAR_HEIGHT = IMAGE_SIZE

return Panel
