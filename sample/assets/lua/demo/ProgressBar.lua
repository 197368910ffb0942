-- A progress bar whose fill glides toward the value it was given, moved every frame by a
-- script action ("QnAddRunControl"), so that a step of progress reads as a motion.
local Style = require("lua/demo/Style")

local ProgressBar = {}
ProgressBar.__index = ProgressBar

local GLIDE_PER_SECOND = 1.5 -- of the whole bar

function ProgressBar.create(parent, x, y, width, height)
    local self = setmetatable({width = width, value = 0, shown = 0}, ProgressBar)
    local track = LayerColor:create(Color4B(8, 12, 28, 255), width, height)
    track:setPosition(Point(x, y))
    parent:addChild(track)
    self.fill = LayerColor:create(Color4B(230, 180, 70, 255), 0, height)
    track:addChild(self.fill)
    self.percent = Style.label(parent, "0%", 16, x + width, y - 16, Style.GOLD, 1)
    -- The action calls self:QnFrameNext(dt) every frame while the track is on the scene.
    QnAddRunControl(track, self)
    return self
end

-- fraction: 0 to 1.
function ProgressBar:set(fraction)
    self.value = math.max(0, math.min(1, fraction))
end

function ProgressBar:QnFrameNext(dt)
    if self.shown == self.value then
        return
    end
    local step = GLIDE_PER_SECOND * dt
    if self.shown < self.value then
        self.shown = math.min(self.value, self.shown + step)
    else
        self.shown = math.max(self.value, self.shown - step)
    end
    self.fill:changeWidth(self.width * self.shown)
    self.percent:setString(string.format("%d%%", math.round(self.shown * 100)))
end

return ProgressBar
