-- The chat line: every line passes the keyword filter before it is shown.
local Style = require("lua/demo/Style")

local ChatBox = {}
ChatBox.__index = ChatBox

local LINES = 2
local LINE_HEIGHT = 28
-- "filterKeys" masks the first keyword it finds; a line holds only so many.
local MAX_KEYWORDS = 32

-- Returns text with every blocked keyword masked, and how many were.
function ChatBox.filter(text)
    local masked = 0
    while masked < MAX_KEYWORDS do
        local found, rest = string.filterKeys(text)
        if not found then
            break
        end
        text, masked = rest, masked + 1
    end
    return text, masked
end

-- Edit label events: text inserted, a character deleted, return, composing text changed.
local INSERTED, DELETED, RETURNED, COMPOSING = 2, 3, 4, 5
local INPUT_HINT = "type to chat"

-- box: the node to draw on, width x height; typist: who says what is typed.
function ChatBox.create(box, width, height, typist)
    local self = setmetatable({lines = {}, notes = {}, typist = typist}, ChatBox)
    Style.label(box, "chat", 14, 20, height - 18, Style.GOLD)
    for i = 1, LINES do
        local y = height - 18 - i * LINE_HEIGHT
        self.lines[i] = Style.label(box, "", 18, 20, y)
        self.notes[i] = Style.label(box, "", 14, width - 20, y, Style.DIM, 1)
    end
    self.said = {}
    -- The input line: an edit label takes the keyboard's input and draws nothing; the box
    -- draws what it holds, the composing text in brackets.
    self.typed = Style.label(box, INPUT_HINT, 14, 70, height - 18, Style.DIM)
    self.field = QnEditLabel:create("", Style.FONT, 14)
    box:addChild(self.field)
    self.field:registerScriptHandler(function(event, composing)
        self:edited(event, composing)
    end)
    self.field:attachWithIME()
    return self
end

function ChatBox:edited(event, composing)
    local text = self.field:getString()
    if event == RETURNED then
        print(string.format("ChatBox: input returned \"%s\"", text))
        self.field:setString("")
        if text ~= "" then
            self:say(self.typist, text)
        end
        text = ""
    elseif event == COMPOSING and composing ~= "" then
        text = text .. "[" .. composing .. "]"
    end
    local shown = text ~= "" and "> " .. text or INPUT_HINT
    self.typed:setFontName(Style.fontFor(shown))
    self.typed:setString(shown)
    self.typed:setColor(text ~= "" and Style.TEXT or Style.DIM)
end

function ChatBox:say(who, text)
    local shown, masked = ChatBox.filter(text)
    print(string.format("ChatBox: %s typed \"%s\", shown \"%s\"", who, text, shown))
    table.insert(self.said, {text = who .. ": " .. shown,
                             note = masked > 0 and string.format("%d masked", masked) or "clean"})
    while #self.said > LINES do
        table.remove(self.said, 1)
    end
    for i = 1, LINES do
        local line = self.said[i]
        local text = line and line.text or ""
        self.lines[i]:setFontName(Style.fontFor(text))
        self.lines[i]:setString(text)
        self.notes[i]:setString(line and line.note or "")
    end
end

return ChatBox
