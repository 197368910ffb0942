// "len_auto" and "cut_auto" of the "string" table.
#include "lua_normal/LuaNormalUtility.h"

#include "lua_normal/QnUtf8Cut.h"

#include <lua.hpp>

int qn_lua_string_len_auto(lua_State* L) {
    size_t length = 0;
    const char* s = lua_tolstring(L, 1, &length);
    // A value that is neither string nor number has length 0.
    lua_pushinteger(L, static_cast<lua_Integer>(s ? QnUtf8Length(s, length) : 0));
    return 1;
}

int qn_lua_string_cut_auto(lua_State* L) {
    size_t length = 0;
    const char* s = lua_tolstring(L, 1, &length);
    if (!s)
        s = "";
    // pos is a byte offset and must not exceed length; the two results joined together give the
    // input again.
    size_t pos = QnUtf8Cut(s, length, lua_tonumber(L, 2));
    lua_pushlstring(L, s, pos);
    lua_pushlstring(L, s + pos, length - pos);
    return 2;
}
