/*
 * Connects script strings to the UTF-8, keyword, markup and XML helpers. Each function checks its
 * arguments, passes bytes with their length where the helper takes one, and pushes the results.
 * Unsuitable input mostly yields a plain fallback value; only the markup conversion raises an
 * error, and only for nil or nothing.
 */
#include "lua_normal/LuaTextFunctions.h"

#include "lua_normal/QnFilterKeys.h"
#include "lua_normal/QnMarkedText.h"
#include "lua_normal/QnUtf8Cut.h"
#include "lua_normal/QnXMLTab.h"

#include <algorithm>
#include <lua.hpp>
#include <string>

int qn_lua_string_len_auto(lua_State* L) {
    size_t length = 0;
    const char* s = lua_tolstring(L, 1, &length);
    lua_pushinteger(L, static_cast<lua_Integer>(s ? QnUtf8Length(s, length) : 0));
    return 1;
}

int qn_lua_string_cut_auto(lua_State* L) {
    size_t length = 0;
    const char* s = lua_tolstring(L, 1, &length);
    // The length is still 0 here, so an unusable argument gives two empty strings.
    if (!s)
        s = "";
    size_t pos = QnUtf8Cut(s, length, lua_tonumber(L, 2));
    lua_pushlstring(L, s, pos);
    lua_pushlstring(L, s + pos, length - pos);
    return 2;
}

int QnLuaFilterKeys(lua_State* L) {
    size_t size = 0;
    const char* text = lua_isstring(L, 1) ? lua_tolstring(L, 1, &size) : nullptr;
    int start = 0, length = 0;
    if (!text || !QnCheckFilterKeys(text, 0, start, length)) {
        lua_pushboolean(L, 0);
        // A number was converted in place by lua_tolstring, so it comes back as a string; other
        // values return as they came.
        lua_pushvalue(L, 1);
        return 2;
    }
    lua_pushboolean(L, 1);
    luaL_Buffer masked;
    luaL_buffinit(L, &masked);
    // The mask is two asterisks whatever the keyword's length: in "abcdef" with start 2 and length
    // 3, the result is "ab**f".
    luaL_addlstring(&masked, text, static_cast<size_t>(start));
    luaL_addlstring(&masked, "**", 2);
    size_t end = static_cast<size_t>(start + length);
    luaL_addlstring(&masked, text + end, size - end);
    luaL_pushresult(&masked);
    return 2;
}

int QnLuaDeleteLinefeed(lua_State* L) {
    // The type is tested strictly, so numbers are not turned into strings. Setting the top to 1
    // drops extra arguments and makes a missing one nil.
    if (lua_type(L, 1) != LUA_TSTRING) {
        lua_settop(L, 1);
        return 1;
    }
    size_t length;
    const char* text = lua_tolstring(L, 1, &length);
    // Lua owns the bytes of its strings and they must not be changed, so the work is done on a
    // copy.
    std::string kept(text, length);
    kept.erase(
        std::remove_if(kept.begin(), kept.end(), [](char c) { return c == '\n' || c == '\r'; }),
        kept.end());
    lua_pushlstring(L, kept.data(), kept.size());
    return 1;
}

int QnLuaMarked2XML(lua_State* L) {
    if (lua_isnoneornil(L, 1))
        return luaL_error(L, "xml string is nil!");
    size_t length = 0;
    const char* text = lua_isstring(L, 1) ? lua_tolstring(L, 1, &length) : nullptr;
    std::string converted;
    if (text && QnMarked2XML(text, length, &converted)) {
        lua_pushboolean(L, 1);
        lua_pushlstring(L, converted.data(), converted.size());
    } else {
        lua_pushboolean(L, 0);
        lua_pushvalue(L, 1);
    }
    return 2;
}

int QnLuaXML2Tab(lua_State* L) {
    if (!lua_isstring(L, 1)) {
        lua_pushnil(L);
        return 1;
    }
    size_t length;
    const char* text = lua_tolstring(L, 1, &length);
    // lua_isstring also accepts numbers, so a numeric key name is used as its text.
    const char* tagKey = lua_isstring(L, 2) ? lua_tostring(L, 2) : "t";
    const char* attrKey = lua_isstring(L, 3) ? lua_tostring(L, 3) : "p";
    QnXML2Tab(L, text, length, tagKey, attrKey);
    return 1;
}
