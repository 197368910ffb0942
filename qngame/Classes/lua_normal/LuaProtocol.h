#pragma once
// The scripts' message functions, registered as globals:
// "QnProtocolParse"(class, body) decodes a message body (a full user datum, the raw
// block of a server message) into a table; "QnProtocolBuffCharset"(body) reads the
// body as a zero-terminated string.
struct lua_State;

int QnLuaProtocolParse(lua_State* L);
int QnLuaProtocolBuffCharset(lua_State* L);
