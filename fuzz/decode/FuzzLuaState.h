#pragma once
// One Lua state for a fuzz target's whole run, with the log silenced so that the
// failure lines of bad input do not slow the run down.
#include "stage/platform/Log.h"

#include <lua.hpp>

inline lua_State* fuzzLuaState() {
    static lua_State* L = [] {
        stage::setLogSink([](int, const std::string&, const std::string&) {});
        lua_State* state = luaL_newstate();
        luaL_openlibs(state);
        return state;
    }();
    return L;
}

// Calls function with the values already pushed as its arguments, protected; clears
// the stack afterwards and collects now and then so that garbage does not pile up.
inline void fuzzCall(lua_State* L, lua_CFunction function, int nargs) {
    static unsigned calls = 0;
    lua_pushcfunction(L, function);
    lua_insert(L, -(nargs + 1));
    lua_pcall(L, nargs, LUA_MULTRET, 0);
    lua_settop(L, 0);
    if (++calls % 1000 == 0)
        lua_gc(L, LUA_GCCOLLECT, 0);
}
