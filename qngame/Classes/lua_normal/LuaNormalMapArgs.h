#pragma once
// Arguments and results shared by the map script API's files.
#include "lua_normal/QnScriptObjects.h"

#include "stage/base/Geometry.h"
#include "stage/scene/Layer.h"
#include "stage/scene/Node.h"
#include "stage/script/ScriptNumbers.h"

#include <tolua++.h>

#include <cmath>

namespace qnmaparg {

// A number argument truncated to int, saturated to the int range (NaN: 0).
inline int intArg(lua_State* L, int index) {
    return stage::scriptInteger<int>(L, index);
}

// Two number arguments from index on.
inline stage::Point pointArg(lua_State* L, int x) {
    return stage::Point(qnNumber(L, x), qnNumber(L, x + 1));
}

// A node argument of the bindings, or null (a missing or nil argument).
inline stage::Node* nodeArg(lua_State* L, int index) {
    return lua_isnoneornil(L, index) ? nullptr : qnCheck<stage::Node>(L, index, "Node");
}

inline int pushLayer(lua_State* L, stage::Layer* layer) {
    if (layer)
        tolua_pushusertype(L, layer, "Layer");
    else
        lua_pushnil(L);
    return 1;
}

// The points as a sequence table (index 1 first).
template <typename Points> int pushPointTable(lua_State* L, const Points& points) {
    lua_newtable(L);
    int index = 0;
    for (const stage::Point& p : points) {
        qnPushPoint(L, p);
        lua_rawseti(L, -2, ++index);
    }
    return 1;
}

} // namespace qnmaparg
