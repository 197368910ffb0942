#pragma once
// The text services of the scripts' "string" table: "filterKeys", "deleteLinefeed",
// "Marked2XML" and "XML2Tab".
struct lua_State;

// filterKeys(s) -> found, s with its first keyword replaced by "**".
int QnLuaFilterKeys(lua_State* L);
// deleteLinefeed(s) -> s without '\n' and '\r'; other values come back unchanged.
int QnLuaDeleteLinefeed(lua_State* L);
// Marked2XML(s) -> true, converted text, or false, s.
int QnLuaMarked2XML(lua_State* L);
// XML2Tab(s, tagKey = "t", attrKey = "p") -> table or nil.
int QnLuaXML2Tab(lua_State* L);
