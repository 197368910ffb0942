-- The sample's message types and the message class that decodes each server body.
local Messages = {
    LOGIN = 1001, -- to the server: the account name as text
    ROLE_LIST = 1002, -- the account's roles
    PING = 1009, -- to the server; the engine notes when it leaves
    PONG = 1010, -- the answer; the engine sets the director's network delay from it
}

Messages.class = {
    [Messages.ROLE_LIST] = 9, -- its roles are the "pi" records (class 11)
}

return Messages
