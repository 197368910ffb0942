-- The sample's converted animations (qn_cspx files built from sample/swf): a walking
-- character, nested sprites and a colour-transformed effect. A work job preloads their
-- players into the cache a few per tick; each animation then plays as its own sequence,
-- driven by a movie action at the file's frame rate.
local Animations = {}

Animations.FILES = {
    walker = "swf/walker.cspx",
    orbit = "swf/orbit.cspx",
    flash = "swf/flash.cspx",
}

-- The running job, kept until it ends.
local preloading

-- Preloads every file, then calls done.
function Animations.preload(done)
    preloading = SWFPlayerWorkThread:create()
    for _, file in pairs(Animations.FILES) do
        preloading:addSWFPlayerWithFile(file)
    end
    preloading:startWithScriptFunc(function(progress)
        -- progress: steps done before this tick; -1 once every file is loaded.
        if progress == -1 then
            preloading = nil
            done()
        end
    end)
end

-- Plays the animation name centred at (x, y), on parent when one is given (else the
-- caller places the sprite); nil when its file does not load.
function Animations.play(name, parent, x, y, scale)
    local player = SWFPlayerCache:sharedPlayerCache():addSWFPlayerWithFile(Animations.FILES[name])
    if not player then
        print(string.format("Animations: %s does not load", name))
        return nil
    end
    local sequence = player:createFrameSequence()
    local sprite = SWFSprite:createWithSpriteFrame(sequence)
    sprite:setPosition(Point(x, y))
    sprite:setScale(scale or 1)
    if parent then
        parent:addChild(sprite)
    end
    sprite:runAction(SWFMovieAction:createWithFrameSequence(sequence, player:getFrameRate()))
    return sprite
end

return Animations
