// "os" additions: the real clock in milliseconds and microseconds.
#include "lua_normal/LuaNormalUtility.h"

#include "lua_normal/QnScriptNumbers.h"
#include "stage/base/Clock.h"

#include <lua.hpp>

int qn_lua_os_milli(lua_State* L) {
    lua_pushinteger(L, qnMillis32(stage::Clock::timer()->nowMicros()));
    return 1;
}

int qn_lua_os_micro(lua_State* L) {
    lua_pushnumber(L, static_cast<double>(stage::Clock::timer()->nowMicros()));
    return 1;
}
