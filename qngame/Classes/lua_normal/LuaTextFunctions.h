#pragma once
// The additions to the scripts' "string" table: UTF-8 lengths and cuts, and the text
// services "filterKeys", "deleteLinefeed", "Marked2XML" and "XML2Tab".
struct lua_State;

// len_auto(s) -> the number of characters of s (0 when the last one is cut short).
int qn_lua_string_len_auto(lua_State* L);
// cut_auto(s, n) -> the first n characters of s, the rest.
int qn_lua_string_cut_auto(lua_State* L);

// filterKeys(s) -> found, s with its first keyword replaced by "**".
int QnLuaFilterKeys(lua_State* L);
// deleteLinefeed(s) -> s without '\n' and '\r'; other values come back unchanged.
int QnLuaDeleteLinefeed(lua_State* L);
// Marked2XML(s) -> true, converted text, or false, s.
int QnLuaMarked2XML(lua_State* L);
// XML2Tab(s, tagKey = "t", attrKey = "p") -> table or nil.
int QnLuaXML2Tab(lua_State* L);
