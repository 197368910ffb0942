-- The sample's look: its font, its colours and the label maker its screens share.
local Style = {
    FONT = "DejaVuSans",
    -- For text beyond Latin (chat lines in Chinese).
    CJK_FONT = "WenQuanYiMicroHei",
    GOLD = Color3B(255, 220, 140),
    TEXT = Color3B(236, 240, 250),
    DIM = Color3B(150, 160, 185),
    GOOD = Color3B(140, 220, 150),
    BAD = Color3B(240, 130, 110),
}

-- A label on parent at (x, y), anchored at its left middle unless anchorX says otherwise
-- (0.5 centres it, 1 puts its right end at x).
function Style.label(parent, text, size, x, y, colour, anchorX)
    local label = LabelTTF:create(text, Style.FONT, size)
    label:setAnchorPoint(Point(anchorX or 0, 0.5))
    label:setPosition(Point(x, y))
    label:setColor(colour or Style.TEXT)
    parent:addChild(label)
    return label
end

-- The font for text: the Chinese one as soon as the text has a character beyond ASCII.
function Style.fontFor(text)
    return text:find("[\128-\255]") and Style.CJK_FONT or Style.FONT
end

return Style
