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

-- box: the node to draw on, width x height.
function ChatBox.create(box, width, height)
    local self = setmetatable({lines = {}, notes = {}}, ChatBox)
    Style.label(box, "chat", 14, 20, height - 18, Style.GOLD)
    for i = 1, LINES do
        local y = height - 18 - i * LINE_HEIGHT
        self.lines[i] = Style.label(box, "", 18, 20, y)
        self.notes[i] = Style.label(box, "", 14, width - 20, y, Style.DIM, 1)
    end
    self.said = {}
    return self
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
