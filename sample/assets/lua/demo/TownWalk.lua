-- Walking the player over a map, as the town and the meadow beyond it do: the scene and
-- its lens, the map loaded through the map API, the player walking the path the path
-- finder finds with the camera following (tiles of a tiled map stream in and out around
-- it), and a tap sending the player to the tapped point.
local Layout = require("lua/demo/TownLayout")

local TownWalk = {}

local SPEED = 240 -- map units a second
local TOUCH_BEGAN = 0
local PLAYER_CELL = {x = 3, y = 1} -- in the cell sheet
local CELL = Layout.cell

-- area.name (for the log), area.file (the map), area.names (the roles' names shown over
-- the map, the player's first), area.start and area.goal (map points),
-- area.prepare(scene, lens) (what the area adds once its map is loaded; it may return a
-- function that follows the player's map point every frame) and, optionally,
-- area.tapped(x, y) (a tap at that map point) and area.arrived() (called once, when the
-- player first comes to a stop).
function TownWalk.enter(area)
    local director = Director:sharedDirector()
    local scene = Scene:create()
    local lens = Layer:create()
    scene:addChild(lens)
    QnMapRelease()
    QnMapLoad(lens, area.file)
    while not QnMapLoadComplete() do
        if not QnMapLoadContinue() then
            print(area.name .. ": the map did not load")
            return
        end
    end
    local follow = area.prepare(scene, lens)

    local player = Sprite:create(Layout.sheet,
                                 Rect(PLAYER_CELL.x * CELL, PLAYER_CELL.y * CELL, CELL, CELL))
    player:QnAttachToMap()
    player:QnSetMapLocation(area.start.x, area.start.y)
    local nameFollows = require("lua/demo/MapNames").show(area.names, area.start, area.goal)

    local path, leg, arrived = {}, 1, area.arrived
    local function walkTo(x, y)
        local from = player:getPosition()
        path, leg = QnMapFindPath(from.x, from.y, x, y, 0), 1
        print(string.format("%s: a path of %d legs from %d, %d to %d, %d", area.name, #path,
                            from.x, from.y, x, y))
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
            nameFollows(p.x, p.y)
        elseif arrived then
            local next = arrived
            arrived = nil
            next() -- may leave for another area: this one is done
            return
        end
        QnMapMakeCenter(p.x, p.y)
    end
    -- Runs while the lens is on the scene.
    QnAddRunControl(lens, {QnFrameNext = function(_, dt)
        step(dt)
        if follow then
            local p = player:getPosition()
            follow(p.x, p.y)
        end
    end})

    -- Taps arrive in design coordinates; the map point is that minus the lens position.
    lens:registerScriptTouchHandler(function(event, x, y)
        if event ~= TOUCH_BEGAN then
            return false
        end
        local mx, my = QnMapScreenToMap(x, y)
        if area.tapped then
            area.tapped(mx, my)
        end
        walkTo(mx, my)
        return true
    end, false, 0, true)
    lens:setTouchEnabled(true)

    walkTo(area.goal.x, area.goal.y)
    step(0)
    director:replaceScene(scene)
    print(area.name .. ": entered")
end

return TownWalk
