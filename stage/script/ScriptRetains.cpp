/*
 * Counts the retains that scripts hold, per object id, and lets a script release or autorelease
 * only against that count. openScriptRetains puts the three functions on the bound Ref type,
 * takeRetain checks and lowers the count before the native call, and releaseScriptRetains gives
 * back what is left. The object records must still exist at that point, because ids become
 * pointers through recordedObject.
 */
#include "stage/script/ScriptRetains.h"

#include "stage/base/Ref.h"
#include "stage/script/ObjectRecords.h"

#include <lua.hpp>
#include <tolua++.h>
#include <utility>
#include <vector>

namespace stage {
namespace {

// Registry key of the table object id -> retains a script holds on it.
char s_retainsKey;

Ref* checkRef(lua_State* L, const char* function) {
    tolua_Error error;
    Ref* ref = nullptr;
    if (lua_type(L, 1) == LUA_TUSERDATA && tolua_isusertype(L, 1, "Ref", 0, &error))
        ref = static_cast<Ref*>(tolua_tousertype(L, 1, nullptr));
    // luaL_error leaves by a jump and does not return, so callers get a non-null Ref.
    if (!ref)
        luaL_error(L, "%s: argument #1 is not a live engine object", function);
    return ref;
}

// Adds delta to the script's retains on ref; returns the count before.
lua_Integer addRetains(lua_State* L, Ref* ref, int delta) {
    // A delta of 0 just reads the count. A count that reaches 0 is stored as nil, so with one
    // retain held, a delta of -1 removes the entry and returns 1.
    lua_pushlightuserdata(L, &s_retainsKey);
    lua_rawget(L, LUA_REGISTRYINDEX);
    int id = static_cast<int>(ref->getID());
    lua_rawgeti(L, -1, id);
    lua_Integer before = lua_tointeger(L, -1);
    lua_pop(L, 1);
    if (before + delta > 0)
        lua_pushinteger(L, before + delta);
    else
        lua_pushnil(L);
    lua_rawseti(L, -2, id);
    lua_pop(L, 1);
    return before;
}

int scriptRetain(lua_State* L) {
    Ref* ref = checkRef(L, "retain");
    addRetains(L, ref, 1);
    ref->retain();
    return 0;
}

// Takes one of the script's retains back, or raises a script error.
Ref* takeRetain(lua_State* L, const char* function) {
    Ref* ref = checkRef(L, function);
    if (addRetains(L, ref, 0) <= 0)
        luaL_error(L, "%s: the script holds no retain on this object", function);
    addRetains(L, ref, -1);
    return ref;
}

int scriptRelease(lua_State* L) {
    takeRetain(L, "release")->release();
    return 0;
}

int scriptAutorelease(lua_State* L) {
    takeRetain(L, "autorelease")->autorelease();
    // Leaves only the object on the stack, so that it becomes the call's result.
    lua_settop(L, 1);
    return 1;
}

} // namespace

void releaseScriptRetains(lua_State* L) {
    lua_pushlightuserdata(L, &s_retainsKey);
    lua_rawget(L, LUA_REGISTRYINDEX);
    if (!lua_istable(L, -1)) {
        lua_pop(L, 1);
        return;
    }
    // Copied out so that no table walk is under way and no table is left on the stack while
    // release() runs destructors.
    std::vector<std::pair<int, lua_Integer>> held;
    lua_pushnil(L);
    while (lua_next(L, -2)) {
        held.emplace_back(static_cast<int>(lua_tointeger(L, -2)), lua_tointeger(L, -1));
        lua_pop(L, 1);
    }
    lua_pop(L, 1);
    for (const auto& h : held) {
        // Looked up afresh for each id, since an earlier release may have destroyed this object
        // too; its record is then gone and the loop is skipped.
        Ref* object = recordedObject(L, h.first);
        for (lua_Integer i = 0; object && i < h.second; ++i) {
            // Read before the release, because after the last reference goes the object must not
            // be touched again.
            bool last = object->retainCount() == 1;
            object->release();
            if (last)
                break;
        }
    }
    // Starts again from an empty table, so a second call finds nothing to give back.
    lua_pushlightuserdata(L, &s_retainsKey);
    lua_newtable(L);
    lua_rawset(L, LUA_REGISTRYINDEX);
}

void openScriptRetains(lua_State* L) {
    lua_pushlightuserdata(L, &s_retainsKey);
    lua_newtable(L);
    lua_rawset(L, LUA_REGISTRYINDEX);
    // The binding must have registered Ref by now; without its metatable only the count table is
    // created.
    luaL_getmetatable(L, "Ref");
    if (!lua_istable(L, -1)) {
        lua_pop(L, 1);
        return;
    }
    const luaL_Reg functions[] = {
        {"retain", scriptRetain}, {"release", scriptRelease}, {"autorelease", scriptAutorelease}};
    for (const luaL_Reg& f : functions) {
        lua_pushstring(L, f.name);
        lua_pushcfunction(L, f.func);
        // A raw set writes into the class table itself, without triggering its "__newindex" event.
        lua_rawset(L, -3);
    }
    lua_pop(L, 1);
}

} // namespace stage
