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
        pool:releaseEffect(id, effect)
        if options.done then
            options.done()
        end
    end)
    effect:play()
    return effect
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
