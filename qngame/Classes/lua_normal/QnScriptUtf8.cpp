// UTF-8 character counts and cuts of the "string" table. A character's length comes
// from its lead byte alone: the number of leading 1 bits, at least 1, and 8 for 0xFF.
#include "lua_normal/LuaNormalUtility.h"

#include <lua.hpp>

namespace {
size_t characterLength(unsigned char lead) {
    size_t ones = 0;
    while (ones < 8 && (lead & (0x80 >> ones)))
        ++ones;
    return ones == 0 ? 1 : ones;
}
} // namespace

int qn_lua_string_len_auto(lua_State* L) {
    size_t length = 0;
    const char* s = lua_tolstring(L, 1, &length);
    size_t count = 0, pos = 0;
    while (pos < length) {
        pos += characterLength(static_cast<unsigned char>(s[pos]));
        ++count;
    }
    lua_pushinteger(L, pos == length ? static_cast<lua_Integer>(count) : 0);
    return 1;
}

int qn_lua_string_cut_auto(lua_State* L) {
    size_t length = 0;
    const char* s = lua_tolstring(L, 1, &length);
    if (!s)
        s = "";
    double n = lua_tonumber(L, 2);
    size_t pos = 0;
    for (double i = 0; i < n && pos < length; ++i) {
        size_t next = pos + characterLength(static_cast<unsigned char>(s[pos]));
        pos = next < length ? next : length;
    }
    lua_pushlstring(L, s, pos);
    lua_pushlstring(L, s + pos, length - pos);
    return 2;
}
