-- The sample game's main module: the first scene, drawn through the engine bindings.
-- A title, the game logo gliding to and fro, and a marker that goes where you tap.

local director = Director:sharedDirector()
local win = director:getWinSize()
local FONT = "DejaVuSans"
local TOUCH_BEGAN = 0

local scene = Scene:create()

local background = LayerColor:create(Color4B(18, 26, 44, 255), win.width, win.height)
scene:addChild(background)

local title = LabelTTF:create("Quarn", FONT, 48)
title:setPosition(Point(win.width / 2, win.height - 60))
title:setColor(Color3B(255, 220, 140))
scene:addChild(title)

local hint = LabelTTF:create("the first scene - tap anywhere", FONT, 22)
hint:setPosition(Point(win.width / 2, 40))
scene:addChild(hint)

local logo = Sprite:create("resverify/logo.png")
if logo then
    logo:setScale(0.5)
    logo:setPosition(Point(win.width / 2 - 150, win.height / 2))
    local glide = Sequence:createWithTwoActions(MoveBy:create(2, Point(300, 0)),
                                                MoveBy:create(2, Point(-300, 0)))
    logo:runAction(RepeatForever:create(glide))
    scene:addChild(logo)
end

local marker = LayerColor:create(Color4B(240, 120, 60, 255), 24, 24)
marker:ignoreAnchorPointForPosition(false)
marker:setAnchorPoint(Point(0.5, 0.5))
marker:setPosition(Point(win.width / 2, win.height / 2 - 110))
scene:addChild(marker)

-- Taps arrive in design coordinates (y upwards).
background:registerScriptTouchHandler(function(event, x, y)
    if event == TOUCH_BEGAN then
        marker:stopAllActions()
        marker:runAction(MoveTo:create(0.5, Point(x, y)))
        hint:setString(string.format("tap at %d, %d", x, y))
        print("QnMain: tap at", x, y)
        return true
    end
    return false
end, false, 0, true)
background:setTouchEnabled(true)

director:replaceScene(scene)
print("QnMain: the first scene is up")
