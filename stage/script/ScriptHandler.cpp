/*
 * Turns a script function into an integer registry reference, working on a copy because luaL_ref
 * pops what it stores.
 */
#include "stage/script/ScriptHandler.h"

#include <lua.hpp>

namespace stage {

int toScriptHandler(lua_State* L, int index) {
    if (!lua_isfunction(L, index))
        return 0;
    lua_pushvalue(L, index);
    return luaL_ref(L, LUA_REGISTRYINDEX);
}

int isScriptHandler(lua_State*, int, const char*, int, tolua_Error*) {
    return 1;
}

} // namespace stage
