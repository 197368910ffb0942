-- Loads script modules with a work job ("QnRequireWorkThread"): the job requires a few
-- modules per tick, so that no frame stalls on loading. The modules come in waves: one job
-- takes its modules in the table's own order, so a module that needs another at load time
-- goes in a later wave than that one.
local Loader = {}
Loader.__index = Loader

-- waves: lists of module names. listener(loaded, total, wave) hears of each finished wave
-- (wave: its list), and once more with wave nil when everything is loaded.
-- node: a node on the scene that carries the loader's per-frame action.
function Loader.start(node, waves, listener)
    local total = 0
    for _, wave in ipairs(waves) do
        total = total + #wave
    end
    local self = setmetatable({
        job = QnRequireWorkThread:create(),
        waves = waves,
        next = 1,
        loaded = 0,
        total = total,
        busy = false,
        listener = listener,
    }, Loader)
    QnAddRunControl(node, self)
    return self
end

-- The next wave starts from the frame step, never from the job's own notification: the
-- job's tick ends its schedule after notifying the end, which would stop a job restarted
-- there.
function Loader:QnFrameNext()
    if self.busy or not self.listener then
        return
    end
    local wave = self.waves[self.next]
    if not wave then
        local listener = self.listener
        self.listener = nil
        listener(self.loaded, self.total, nil)
        return
    end
    local names = {}
    for _, name in ipairs(wave) do
        names[name] = true
    end
    self.busy = true
    self.job:doRequires(names, function(progress)
        -- progress: steps done before this tick; -1 once the wave is loaded.
        if progress == -1 then
            self.busy = false
            self.next = self.next + 1
            self.loaded = self.loaded + #wave
            self.listener(self.loaded, self.total, wave)
        end
    end)
end

return Loader
