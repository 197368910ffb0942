-- The game-server connection: connects, logs in, and hands every server message, decoded
-- by its message class, to the handler registered for its type.
local Messages = require("lua/demo/Messages")

local Server = {
    -- A development run points the game at its own server through the environment.
    host = os.getenv("QN_SERVER_HOST") or "127.0.0.1",
    port = tonumber(os.getenv("QN_SERVER_PORT")) or 7001,
}

-- "QnThreadCreate" commands.
local CONNECT, SEND, RECEIVE = 1, 2, 3
-- The last argument of "QnMessageHandle" for a server frame.
local SERVER_FRAME = 201

local LOGIN_RETRY_SECONDS = 0.5
local LOGIN_ATTEMPTS = 20

local handlers = {}

function Server.on(messageType, handler)
    handlers[messageType] = handler
end

function Server.send(messageType, text)
    -- The four numbers between the type and the body travel nowhere.
    QnThreadCreate(SEND, messageType, 0, 0, 0, 0, text or "")
end

-- Every server frame arrives here: the 8-byte header as a byte buffer (length, type), the
-- body as a block, and 201.
function QnMessageHandle(header, body, msg)
    if msg ~= SERVER_FRAME then
        return
    end
    local messageType = header:getInt(1)
    local handler = handlers[messageType]
    if not handler then
        print(string.format("Server: message %d has no handler", messageType))
        return
    end
    local class = Messages.class[messageType]
    local record = class and QnProtocolParse(class, body)
    -- The engine drops a handler's error without a word; report it instead.
    xpcall(function()
        handler(record, header)
    end, raise)
end

-- Connects and logs in as account. status(text) hears how it goes; onRoles(record) gets the
-- decoded role list. The scripts hear nothing of the connection itself, and a send before
-- it is up is dropped, so the login is repeated until the role list answers it.
function Server.login(account, status, onRoles)
    local scheduler = Director:sharedDirector():getScheduler()
    local attempts, entry, answered = 0, nil, false
    Server.on(Messages.ROLE_LIST, function(record)
        -- Logins sent before the first answer arrived are answered too: only the first counts.
        if answered then
            return
        end
        answered = true
        if entry then
            scheduler:unscheduleScriptEntry(entry)
            entry = nil
        end
        onRoles(record)
    end)
    print(string.format("Server: connecting to %s:%d", Server.host, Server.port))
    status(string.format("connecting to %s:%d", Server.host, Server.port))
    QnThreadCreate(CONNECT, Server.host, Server.port)
    entry = scheduler:scheduleScriptFunc(function()
        attempts = attempts + 1
        if attempts > LOGIN_ATTEMPTS then
            scheduler:unscheduleScriptEntry(entry)
            entry = nil
            print("Server: no answer to the login")
            status(string.format("no answer from %s:%d", Server.host, Server.port))
            return
        end
        if attempts == 1 then
            -- Reading starts with the first login, when the connection has had its moment.
            QnThreadCreate(RECEIVE)
        end
        print(string.format("Server: login as %s (attempt %d)", account, attempts))
        status(string.format("logging in to %s:%d as %s", Server.host, Server.port, account))
        Server.send(Messages.LOGIN, account)
    end, LOGIN_RETRY_SECONDS, false)
end

-- Measures the round trip with the engine's ping pair; onDelay(ms) gets the result.
function Server.ping(onDelay)
    Server.on(Messages.PONG, function()
        onDelay(Director:sharedDirector():getNetworkDelay())
    end)
    Server.send(Messages.PING, "")
end

return Server
