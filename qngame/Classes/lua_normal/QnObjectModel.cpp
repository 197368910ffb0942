// The scripts' object model: objects inherit from a base through one shared
// metatable, with an optional computed-field getter; classes remember their file.
#include "lua_normal/LuaNormalCore.h"
#include "lua_normal/QnCurrentFile.h"
#include "lua_normal/QnRegistrySlot.h"
#include "stage/script/BindingEvents.h"

#include <lua.hpp>

namespace {

// Class value -> name of the script file that declared it.
const char s_classFileSlot = 0;

// __index of the shared object metatable (object, key).
int objectLookup(lua_State* L) {
    if (!lua_istable(L, 1))
        return 0;
    lua_pushstring(L, "__qnMetaBase");
    lua_rawget(L, 1);
    if (lua_isnil(L, -1))
        return 1;
    int base = lua_gettop(L);
    lua_pushvalue(L, 2);
    lua_gettable(L, base);
    if (!lua_isnil(L, -1))
        return 1;
    lua_pop(L, 1);
    lua_getfield(L, base, "__qnGetKey");
    if (!lua_isfunction(L, -1)) {
        lua_pushnil(L);
        return 1;
    }
    lua_pushvalue(L, 1);
    lua_pushvalue(L, 2);
    // A failing getter yields its error value as the field's value.
    lua_pcall(L, 2, 1, 0);
    return 1;
}

} // namespace

int qn_lua_getObjectMeta(lua_State* L) {
    lua_newtable(L);
    lua_pushstring(L, "__index");
    lua_pushcfunction(L, objectLookup);
    lua_rawset(L, -3);
    return 1;
}

int qn_lua_linkObject(lua_State* L) {
    luaL_checktype(L, 1, LUA_TTABLE);
    luaL_checktype(L, 3, LUA_TTABLE);
    // The binding's class tables keep the binding's own metatable chain.
    if (stage::isBindingClassTable(L, 1) || stage::isBindingClassTable(L, 3))
        return luaL_error(L, "linkObject: a class table of the binding cannot be linked");
    lua_pushvalue(L, 3);
    lua_setmetatable(L, 1);
    lua_pushstring(L, "__qnMetaBase");
    lua_pushvalue(L, 2);
    lua_rawset(L, 1);
    return 0;
}

int qn_lua_declareClass(lua_State* L) {
    const char* file = QnCurrentFileTop();
    // A script's mistake, so the script hears of it; the program goes on.
    if (!file)
        return luaL_error(L, "Class Declare With No File!");
    luaL_checkany(L, 1);
    QnPushSlotTable(L, &s_classFileSlot, true);
    lua_pushvalue(L, 1);
    lua_pushstring(L, file);
    lua_rawset(L, -3);
    lua_pop(L, 1);
    return 0;
}

int qn_lua_findClassFile(lua_State* L) {
    luaL_checkany(L, 1);
    if (!QnPushSlotTable(L, &s_classFileSlot, false))
        return 1;
    lua_pushvalue(L, 1);
    lua_rawget(L, -2);
    return 1;
}
