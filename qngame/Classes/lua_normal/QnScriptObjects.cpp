/*
 * Passes native values to scripts and back in two forms with different checks. Engine values go
 * through tolua++, which tells types by name; class data are plain user data, recognised by having
 * the global class table itself as metatable. On a mismatch the check functions leave by a script
 * error, so callers use their results untested.
 */
#include "lua_normal/QnScriptObjects.h"

#include "stage/base/Geometry.h"

#include <tolua++.h>

void* qnToBound(lua_State* L, int index, const char* typeName) {
    tolua_Error error;
    // tolua_isusertype accepts nil as any type, so missing and nil arguments are turned away
    // first.
    if (lua_isnoneornil(L, index) || !tolua_isusertype(L, index, typeName, 0, &error))
        return nullptr;
    return tolua_tousertype(L, index, nullptr);
}

void* qnCheckBound(lua_State* L, int index, const char* typeName) {
    void* bound = qnToBound(L, index, typeName);
    if (!bound)
        luaL_error(L, "argument #%d is not a %s", index, typeName);
    return bound;
}

void* qnNewClassDatum(lua_State* L, size_t size, const char* className) {
    void* datum = lua_newuserdata(L, size);
    lua_getfield(L, LUA_GLOBALSINDEX, className);
    lua_setmetatable(L, -2);
    return datum;
}

void* qnCheckClassDatum(lua_State* L, int index, const char* className) {
    bool ok = lua_type(L, index) == LUA_TUSERDATA && lua_getmetatable(L, index);
    if (ok) {
        lua_getfield(L, LUA_GLOBALSINDEX, className);
        // The very same table is required; one with equal contents does not pass.
        ok = lua_rawequal(L, -1, -2);
        lua_pop(L, 2);
    }
    if (!ok)
        luaL_error(L, "argument #%d is not a %s", index, className);
    return lua_touserdata(L, index);
}

namespace {
template <typename T> void pushOwned(lua_State* L, const T& value, const char* typeName) {
    // The script gets a heap copy that the collector deletes, so value may be a temporary.
    tolua_pushusertype_and_takeownership(L, new T(value), typeName);
}
} // namespace

void qnPushPoint(lua_State* L, const stage::Point& point) {
    pushOwned(L, point, "Point");
}
void qnPushSize(lua_State* L, const stage::Size& size) {
    pushOwned(L, size, "Size");
}
void qnPushRect(lua_State* L, const stage::Rect& rect) {
    pushOwned(L, rect, "Rect");
}
