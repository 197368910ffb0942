-- The roles' names over the map, outlined, all drawn by the map's one label batch
-- (QN_MAP_LABELS): the first role's name follows the player, and the others wait beside
-- the player's goal, each over a figure of its own.
local Style = require("lua/demo/Style")
local Layout = require("lua/demo/TownLayout")

local MapNames = {}

local SIZE = 16 -- the font size the map's label batch is made for
local OUTLINE = 2 -- the font style: four copies in the frame colour around the text
local ABOVE = 26 -- map units from a figure's centre up to its name
local FIGURE = {x = 3, y = 1} -- the walker's cell in the sheet
local PLACES = {{x = -2, y = -1}, {x = -4, y = -1}} -- the others' cells beside the goal

local function nameTag(name, x, y)
    local label = LabelTTF:create(name, Style.FONT, SIZE)
    label:setFontStyle(OUTLINE)
    label:setFrameColor(Color3B(20, 26, 44))
    label:setColor(Style.TEXT)
    label:QnAttachToMap(QN_MAP_LABELS)
    label:QnSetMapLocation(x, y + ABOVE)
    return label
end

-- names: the account's role names (the first is the player's); start and goal: where the
-- player starts and where it walks to (map points). Returns what moves the player's name
-- to the player's map point (x, y).
function MapNames.show(names, start, goal)
    names = names or {}
    local cell = Layout.cell
    for i = 2, math.min(#names, #PLACES + 1) do
        local x, y = goal.x + PLACES[i - 1].x * cell, goal.y + PLACES[i - 1].y * cell
        local figure = Sprite:create(Layout.sheet,
                                     Rect(FIGURE.x * cell, FIGURE.y * cell, cell, cell))
        figure:QnAttachToMap()
        figure:QnSetMapLocation(x, y)
        figure:QnSetMapOrder(y)
        nameTag(names[i], x, y)
    end
    local own = names[1] and nameTag(names[1], start.x, start.y)
    print(string.format("MapNames: %d names over the map in one label batch: %s", #names,
                        table.concat(names, ", ")))
    return function(x, y)
        if own then
            own:QnSetMapLocation(x, y + ABOVE)
        end
    end
end

return MapNames
