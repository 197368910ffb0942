// Array-style setters added to the bound node type: plain numbers instead of geometry
// values.
#include "lua_normal/LuaNormalUtility.h"

#include "lua_normal/QnScriptObjects.h"
#include "stage/scene/Node.h"

using stage::Node;
using stage::Point;
using stage::Size;

int qn_lua_node_setAnchorPointInArray(lua_State* L) {
    qnCheck<Node>(L, 1, "Node")->setAnchorPoint(Point(qnNumber(L, 2), qnNumber(L, 3)));
    return 0;
}

int qn_lua_node_setContentSizeInArray(lua_State* L) {
    qnCheck<Node>(L, 1, "Node")->setContentSize(Size(qnNumber(L, 2), qnNumber(L, 3)));
    return 0;
}
