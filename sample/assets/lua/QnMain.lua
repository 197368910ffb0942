-- The sample game's main module. Its screen: the account's roles from the game server, the
-- modules of the game loading behind a progress bar, and a chat line passed through the
-- keyword filter, over a looping theme. Taps anywhere put the next chat line, with a blip,
-- and what is typed goes into the chat bar's input line until return says it; a few
-- seconds after the login the player walks into the town (lua/demo/Town).
local Style = require("lua/demo/Style")
local Panel = require("lua/demo/Panel")
local ProgressBar = require("lua/demo/ProgressBar")
local Loader = require("lua/demo/Loader")
local Effects = require("lua/demo/Effects")
local Animations = require("lua/demo/Animations")

local ACCOUNT = "demo"
local TOUCH_BEGAN = 0
-- Each wave may use the modules of the waves before it when it loads.
local MODULE_WAVES = {
    {"lua/demo/Messages"},
    {"lua/demo/Server", "lua/demo/RoleBoard"},
    {"lua/demo/ChatBox"},
}
-- What the player types, a line a tap.
local CHAT = {
    "see you at the north gate",
    "no cheater tricks this time, you moron",
}

local audio = AudioEngine:sharedEngine()
audio:preloadEffect("sound/tap.ogg")
audio:playBackgroundMusic("sound/theme.ogg", true)

local director = Director:sharedDirector()
local win = director:getWinSize()
local scene = Scene:create()

local background = LayerColor:create(Color4B(18, 26, 44, 255), win.width, win.height)
scene:addChild(background)
-- The interface's effects: behind the boxes and labels, and over them (added last).
local effectsBelow = Node:create()
scene:addChild(effectsBelow)

Style.label(scene, "Quarn", 34, win.width / 2, win.height - 32, Style.GOLD, 0.5)
Style.label(scene, "tap to chat", 14, win.width - 24, win.height - 32, Style.DIM, 1)
local status = Style.label(scene, "loading", 17, win.width / 2, win.height - 66, Style.DIM, 0.5)

-- The roles' box (left), the modules' box (right), the chat bar (bottom).
local BOX_Y, BOX_HEIGHT = 136, 256
local ROLE_WIDTH, MODULE_WIDTH = 460, 276
local roleBox = Panel.box(scene, 24, BOX_Y, ROLE_WIDTH, BOX_HEIGHT)
Style.label(roleBox, "Roles", 22, 20, BOX_HEIGHT - 26, Style.GOLD)
Style.label(roleBox, "message 1002, class 9", 14, ROLE_WIDTH - 20, BOX_HEIGHT - 26, Style.DIM, 1)
Style.label(roleBox, "decoded by QnProtocolParse", 14, 20, 20, Style.DIM)

local moduleBox = Panel.box(scene, 500, BOX_Y, MODULE_WIDTH, BOX_HEIGHT)
Style.label(moduleBox, "Modules", 22, 20, BOX_HEIGHT - 26, Style.GOLD)
local bar = ProgressBar.create(moduleBox, 20, BOX_HEIGHT - 66, MODULE_WIDTH - 40, 14)
Style.label(moduleBox, "QnRequireWorkThread", 14, 20, BOX_HEIGHT - 82, Style.DIM)
-- Per module: its name and its wave, both lit up once the wave is loaded.
local moduleLines, moduleTotal = {}, 0
for wave, names in ipairs(MODULE_WAVES) do
    for _, name in ipairs(names) do
        local y = BOX_HEIGHT - 112 - moduleTotal * 24
        moduleLines[name] = {
            name = Style.label(moduleBox, name, 15, 20, y, Style.DIM),
            wave = Style.label(moduleBox, string.format("wave %d", wave), 13, MODULE_WIDTH - 20, y,
                               Style.DIM, 1),
        }
        moduleTotal = moduleTotal + 1
    end
end
local moduleCount = Style.label(moduleBox, string.format("0/%d", moduleTotal), 16,
                                MODULE_WIDTH - 20, BOX_HEIGHT - 26, Style.DIM, 1)

local chatBox = Panel.bar(scene, 24, 20, 752)

local chat, roles
local chatNext = 1

local function showStatus(text)
    status:setString(text)
end

-- Seconds between the login and the walk into the town: time for the chat taps.
local TOWN_DELAY = 5

-- names: the account's role names, shown over the map.
local function enterTownLater(names)
    local scheduler = director:getScheduler()
    local entry
    entry = scheduler:scheduleScriptFunc(function()
        scheduler:unscheduleScriptEntry(entry)
        require("lua/demo/Town").enter(names)
    end, TOWN_DELAY, false)
end

local function startGame()
    local Server = require("lua/demo/Server")
    local RoleBoard = require("lua/demo/RoleBoard")
    local ChatBox = require("lua/demo/ChatBox")
    roles = RoleBoard.create(roleBox, ROLE_WIDTH, BOX_HEIGHT)
    chat = ChatBox.create(chatBox, 752, Panel.BAR_HEIGHT, ACCOUNT)
    Server.login(ACCOUNT, showStatus, function(record)
        local count, names = roles:show(record)
        local text = string.format("logged in as %s on %s:%d, %d roles", ACCOUNT, Server.host,
                                   Server.port, count)
        showStatus(text)
        chat:say("Borin", "welcome back! ready to beat that noob of a boss?")
        chat:say("Cyra", "北门见，别迟到！")
        enterTownLater(names)
        Server.ping(function(delay)
            print(string.format("QnMain: network delay %d ms", delay))
            showStatus(string.format("%s, network delay %d ms", text, delay))
        end)
    end)
end

Loader.start(scene, MODULE_WAVES, function(loaded, total, wave)
    for _, name in ipairs(wave or {}) do
        local line = moduleLines[name]
        line.name:setColor(Style.GOOD)
        line.wave:setString(line.wave:getString() .. " ✓")
        line.wave:setColor(Style.GOOD)
    end
    moduleCount:setString(string.format("%d/%d", loaded, total))
    bar:set(loaded / total)
    if not wave then
        print(string.format("QnMain: modules loaded %d/%d", loaded, total))
        startGame()
    end
end)

-- Taps arrive in design coordinates (y upwards).
background:registerScriptTouchHandler(function(event, x, y)
    if event ~= TOUCH_BEGAN then
        return false
    end
    print(string.format("QnMain: tap at %d, %d", x, y))
    audio:playEffect("sound/tap.ogg")
    Effects.play("hit", effectsBelow, effectsAbove, x, y, {ui = true, runtime = 0.6})
    if chat and CHAT[chatNext] then
        chat:say(ACCOUNT, CHAT[chatNext])
        chatNext = chatNext + 1
    end
    return true
end, false, 0, true)
background:setTouchEnabled(true)

-- Glow behind the title, a fire at each side of it, a trail flying along the title row,
-- and a hit at every tap.
local effectsAbove = Node:create()
scene:addChild(effectsAbove)
Effects.start()
local TITLE_Y = win.height - 32
Effects.play("glow", effectsBelow, effectsAbove, win.width / 2, TITLE_Y, {ui = true})
for _, x in ipairs({win.width / 2 - 110, win.width / 2 + 110}) do
    Effects.play("fire", effectsBelow, effectsAbove, x, TITLE_Y - 16, {ui = true, clip = 1})
end
Effects.shuttle(effectsBelow, effectsAbove, Point(40, TITLE_Y), Point(win.width - 40, TITLE_Y),
                {ui = true, speed = 240})
print("QnMain: effects playing")

-- The animations: the character walking back and forth left of the status line, the
-- nested orbit in the title row, the flash in a corner of the roles' box.
Animations.preload(function()
    local walkY = BOX_Y + BOX_HEIGHT + 28
    local walker = Animations.play("walker", scene, 50, walkY, 1.25)
    if walker then
        walker:runAction(RepeatForever:create(Sequence:createWithTwoActions(
            MoveTo:create(3, Point(200, walkY)), MoveTo:create(3, Point(50, walkY)))))
    end
    Animations.play("orbit", scene, win.width / 2 + 190, TITLE_Y, 0.75)
    Animations.play("flash", roleBox, ROLE_WIDTH - 44, 44, 0.75)
    print("QnMain: animations playing")
end)

director:replaceScene(scene)
print("QnMain: the first scene is up")
