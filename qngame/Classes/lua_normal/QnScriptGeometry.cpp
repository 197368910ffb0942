// "totalGeometry": live points and sizes less live rectangles, each rectangle holding
// one point and one size of its own.
#include "lua_normal/LuaNormalCore.h"

#include "stage/base/Geometry.h"

#include <lua.hpp>

int qn_lua_totalGeometry(lua_State* L) {
    long total = stage::Point::liveCount() + stage::Size::liveCount() - stage::Rect::liveCount();
    lua_pushinteger(L, static_cast<lua_Integer>(total));
    return 1;
}
