-- The account's roles, one row each, on a box of the screen.
local Style = require("lua/demo/Style")

local RoleBoard = {}
RoleBoard.__index = RoleBoard

local ROW_HEIGHT = 42
local NAME_COLOURS = {
    [1] = Color3B(236, 240, 250),
    [2] = Color3B(140, 200, 255),
    [3] = Color3B(255, 170, 90),
}

-- box: the node to draw on, width x height; the rows start below its header.
function RoleBoard.create(box, width, height)
    local self = setmetatable({box = box, width = width, top = height - 70, rows = {}}, RoleBoard)
    self.waiting = Style.label(box, "waiting for the server…", 18, 20, self.top, Style.DIM)
    return self
end

local function clear(self)
    for _, label in ipairs(self.rows) do
        label:removeFromParent()
    end
    self.rows = {}
end

local function add(self, label)
    table.insert(self.rows, label)
    return label
end

-- record: a decoded role list (message class 9); its roles are the "pi" records. Returns
-- the number of roles and their names.
function RoleBoard:show(record)
    clear(self)
    self.waiting:setVisible(false)
    local names = {}
    for i, role in ipairs(record and record.pi or {}) do
        local y = self.top - (i - 1) * ROW_HEIGHT
        local name = role.name or "?"
        local box, right = self.box, self.width - 20
        add(self, Style.label(box, name, 20, 20, y, NAME_COLOURS[role.nameColor] or Style.TEXT))
        add(self, Style.label(box, string.format("Lv %d", role.level or 0), 18, 120, y, Style.GOLD))
        add(self, Style.label(box, role.factionName or "no faction", 18, 194, y,
                              role.factionName and Style.TEXT or Style.DIM))
        local vitals = role.vi and string.format("HP %d  MP %d", role.vi.hp, role.vi.mp) or "HP -  MP -"
        add(self, Style.label(box, vitals, 16, right, y, Style.DIM, 1))
        table.insert(names, name)
    end
    print(string.format("RoleBoard: %d roles: %s", #names, table.concat(names, ", ")))
    return #names, names
end

return RoleBoard
