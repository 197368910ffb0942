// "assert": can be switched off for release scripts with QN_LUA_ASSERT_WORK = false.
#include "lua_normal/LuaNormalCore.h"
#include "lua_normal/QnConfig.h"

#include <lua.hpp>

int qn_lua_assert(lua_State* L) {
    if (!getConfigBoolean(L, "QN_LUA_ASSERT_WORK", true))
        return lua_gettop(L);
    luaL_checkany(L, 1);
    if (!lua_toboolean(L, 1)) {
        if (lua_isnoneornil(L, 2))
            lua_pushstring(L, "assertion failed!");
        else
            lua_pushvalue(L, 2);
        return lua_error(L);
    }
    return lua_gettop(L);
}
