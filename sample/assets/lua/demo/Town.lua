-- The town: the sample's grid map, entered after the login. The path finder gets the
-- layout's blocks as walls, the player walks the path it finds to the far corner with the
-- camera following, and a tap sends the player to the tapped point.
local Layout = require("lua/demo/TownLayout")

local Town = {}

local SPEED = 240 -- map units a second
local TOUCH_BEGAN = 0
local PLAYER_CELL = {x = 3, y = 1} -- in the cell sheet
local CELL = Layout.cell
local MAP_HEIGHT = Layout.rows * CELL

-- The centre of a layout cell in map coordinates (y upwards).
local function cellCentre(cell)
    return cell.col * CELL + CELL / 2, MAP_HEIGHT - cell.row * CELL - CELL / 2
end

-- Each block as a wall rectangle: from a point in its top left cell to a point in the
-- column after its bottom right cell (a wall's end column is left out).
local function setWalls()
    for _, b in ipairs(Layout.blocks) do
        QnMapSetWall(1, b.col * CELL + 1, MAP_HEIGHT - b.row * CELL - 1,
                     (b.col + b.cols) * CELL + 1, MAP_HEIGHT - (b.row + b.rows - 1) * CELL - 1)
    end
end

function Town.enter()
    local director = Director:sharedDirector()
    local scene = Scene:create()
    local lens = Layer:create()
    scene:addChild(lens)
    QnMapRelease()
    QnMapLoad(lens, Layout.file)
    while not QnMapLoadComplete() do
        if not QnMapLoadContinue() then
            print("Town: the map did not load")
            return
        end
    end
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

    local player = Sprite:create(Layout.sheet,
                                 Rect(PLAYER_CELL.x * CELL, PLAYER_CELL.y * CELL, CELL, CELL))
    player:QnAttachToMap()
    player:QnSetMapLocation(cellCentre(Layout.start))

    -- Animations on the map: the flash marks the goal, the orbit turns over the pond.
    local Animations = require("lua/demo/Animations")
    for _, mark in ipairs({{"flash", Layout.goal}, {"orbit", {col = 19, row = 12}}}) do
        local sprite = Animations.play(mark[1], nil, cellCentre(mark[2]))
        if sprite then
            sprite:QnAttachToMap()
        end
    end

    -- Particle effects: the interface's go back to the pool, the map gets its own, and a
    -- hit marks every tapped point.
    local Effects = require("lua/demo/Effects")
    local released = Effects.releaseGroup("ui")
    print(string.format("Town: interface effects released: %s", tostring(released)))
    local function at(cell)
        local x, y = cellCentre(cell)
        return Point(x, y)
    end
    local below, above = Effects.onMap({at({col = 8, row = 7}), at({col = 29, row = 12})},
                                       at(Layout.goal), at({col = 4, row = 18}),
                                       at({col = 17, row = 18}))

    local path, leg = {}, 1
    local function walkTo(x, y)
        local from = player:getPosition()
        path, leg = QnMapFindPath(from.x, from.y, x, y, 0), 1
        print(string.format("Town: a path of %d legs from %d, %d to %d, %d", #path, from.x,
                            from.y, x, y))
    end

    -- Each frame: along the path at the player's speed, the camera on the player.
    local function step(dt)
        local target = path[leg]
        local p = player:getPosition()
        if target then
            local dx, dy = target.x - p.x, target.y - p.y
            local distance = math.sqrt(dx * dx + dy * dy)
            local stride = SPEED * dt
            if distance <= stride then
                player:QnSetMapLocation(target.x, target.y)
                leg = leg + 1
            else
                player:QnSetMapLocation(p.x + dx / distance * stride, p.y + dy / distance * stride)
            end
            p = player:getPosition()
            player:QnSetMapOrder(p.y)
        end
        QnMapMakeCenter(p.x, p.y)
    end
    -- The minimap follows the player.
    local follow = require("lua/demo/Minimap").create(scene, director:getWinSize())
    -- Runs while the lens is on the scene.
    QnAddRunControl(lens, {QnFrameNext = function(_, dt)
        step(dt)
        local p = player:getPosition()
        follow(p.x, p.y)
    end})

    -- Taps arrive in design coordinates; the map point is that minus the lens position.
    lens:registerScriptTouchHandler(function(event, x, y)
        if event ~= TOUCH_BEGAN then
            return false
        end
        local mx, my = QnMapScreenToMap(x, y)
        Effects.play("hit", below, above, mx, my, {runtime = 0.6})
        walkTo(mx, my)
        return true
    end, false, 0, true)
    lens:setTouchEnabled(true)

    walkTo(cellCentre(Layout.goal))
    step(0)
    require("lua/demo/Canvases").show(scene, lens)
    director:replaceScene(scene)
    print("Town: entered")
end

return Town
