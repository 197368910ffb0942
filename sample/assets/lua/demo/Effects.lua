-- The sample's particle effects (descriptions written with qn_particles): fire, hit, glow
-- and a trail, played as effect units through the manager, which the scheduler ticks
-- every frame, and reused through the pool instead of being rebuilt.
local Effects = {}

local FILES = {
    fire = "effects/fire.plist",
    hit = "effects/hit.plist",
    glow = "effects/glow.plist",
    trail = "effects/trail.plist",
}
-- Pool ids: one per file and kind, since a UI effect and a scene effect are released at
-- different times.
local IDS = {fire = 1, hit = 2, glow = 3, trail = 4}
local UI_IDS = 100

local pool = QnParticlePool:sharedPool()
local manager = QnParticleMgr:SharedParticleMgr()
-- The effects handed out by the pool and not yet back: effect -> {id, group}.
local out = {}

local function build(name, ui)
    local effect = QnEffectUnit:create()
    effect:addParticle(QnParticleUnit:create(FILES[name]))
    effect:addDone()
    effect:setIsUiParticle(ui and 1 or 0)
    effect:setGroup(ui and "ui" or "scene")
    return effect
end

-- The manager runs with the frame.
function Effects.start()
    Director:sharedDirector():getScheduler():scheduleScriptFunc(function(dt)
        manager:update(dt)
    end, 0, false)
end

-- Plays the effect name at (x, y) between the layers lower and upper. options:
-- ui (a UI effect), runtime (seconds, 0 = endless), clip (the manager's clip level),
-- target and speed (fly to the target point), done (called once it finished). A
-- finished effect goes back to the pool.
function Effects.play(name, lower, upper, x, y, options)
    options = options or {}
    local id = IDS[name] + (options.ui and UI_IDS or 0)
    if not pool:hasEffect(id) then
        pool:addEffect(id, build(name, options.ui))
    end
    local effect = pool:getEffect(id)
    if not effect then
        return nil
    end
    local held = {id = id, group = options.ui and "ui" or "scene"}
    out[effect] = held
    effect:setDownLayer(lower)
    effect:setUpLayer(upper)
    effect:setPosition(x, y, true)
    effect:setRuntime(options.runtime or 0)
    effect:setClipLevel(options.clip or 0)
    effect:setTrackSpeed(options.speed or 0)
    if options.target then
        effect:setTagPos(options.target.x, options.target.y)
        effect:setTrackDistance(0)
    end
    effect:setFinshCallbackLuaFun(function()
        if out[effect] ~= held then
            return
        end
        out[effect] = nil
        pool:releaseEffect(id, effect)
        if options.done then
            options.done()
        end
    end)
    effect:play()
    return effect
end

-- Gives every effect of the group ("ui" or "scene") back to the pool, drops the group's
-- prepared effects, and checks that none is still out; returns that check.
function Effects.releaseGroup(group)
    for effect, held in pairs(out) do
        if held.group == group then
            out[effect] = nil
            pool:releaseEffect(held.id, effect)
        end
    end
    pool:clearGroup(group)
    return pool:refresh(group == "ui" and 2 or 3)
end

-- The map's effects, between a layer under the roles and one over them: a fire by each
-- house door, a glow at the goal, a trail shuttling along the hedge. Culled against
-- what the camera shows.
function Effects.onMap(fires, goal, hedgeFrom, hedgeTo)
    local below, above = Node:create(), Node:create()
    below:QnAttachToMap(QN_MAP_BEFFECTS)
    above:QnAttachToMap(QN_MAP_EFFECTS)
    for _, at in ipairs(fires) do
        Effects.play("fire", below, above, at.x, at.y, {clip = 1})
    end
    Effects.play("glow", below, above, goal.x, goal.y, {clip = 1})
    Effects.shuttle(below, above, hedgeFrom, hedgeTo, {speed = 160, clip = 0})
    return below, above
end

-- A trail flying between a and b for ever, one way per flight.
function Effects.shuttle(lower, upper, a, b, options)
    local function fly(from, to)
        local flight = {ui = options.ui, clip = options.clip, speed = options.speed, target = to}
        flight.done = function() fly(to, from) end
        Effects.play("trail", lower, upper, from.x, from.y, flight)
    end
    fly(a, b)
end

return Effects
