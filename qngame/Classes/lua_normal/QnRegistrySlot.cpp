/*
 * Looks up a registry table by the slot's address, creating it on request, and leaves exactly one
 * value on the stack whichever way it goes.
 */
#include "lua_normal/QnRegistrySlot.h"

#include <lua.hpp>

bool QnPushSlotTable(lua_State* L, const void* slot, bool create) {
    lua_pushlightuserdata(L, const_cast<void*>(slot));
    lua_rawget(L, LUA_REGISTRYINDEX);
    if (lua_istable(L, -1))
        return true;
    lua_pop(L, 1);
    if (!create) {
        lua_pushnil(L);
        return false;
    }
    lua_newtable(L);
    lua_pushlightuserdata(L, const_cast<void*>(slot));
    lua_pushvalue(L, -2);
    lua_rawset(L, LUA_REGISTRYINDEX);
    return true;
}
