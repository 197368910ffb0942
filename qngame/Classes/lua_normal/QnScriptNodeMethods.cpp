// Array-style setters added to the bound node and sprite types: plain numbers instead
// of geometry values.
#include "lua_normal/LuaNormalUtility.h"

#include "lua_normal/QnScriptObjects.h"
#include "stage/scene/Sprite.h"

using stage::Node;
using stage::Point;
using stage::Rect;
using stage::Size;
using stage::Sprite;

int qn_lua_node_setAnchorPointInArray(lua_State* L) {
    qnCheck<Node>(L, 1, "Node")->setAnchorPoint(Point(qnNumber(L, 2), qnNumber(L, 3)));
    return 0;
}

int qn_lua_node_setContentSizeInArray(lua_State* L) {
    qnCheck<Node>(L, 1, "Node")->setContentSize(Size(qnNumber(L, 2), qnNumber(L, 3)));
    return 0;
}

int qn_lua_sprite_setTextureRectInArray(lua_State* L) {
    Rect rect(qnNumber(L, 2), qnNumber(L, 3), qnNumber(L, 4), qnNumber(L, 5));
    qnCheck<Sprite>(L, 1, "Sprite")->setTextureRect(rect);
    return 0;
}
