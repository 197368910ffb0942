// Methods added to the bound rectangle, point and size types.
#include "lua_normal/LuaNormalUtility.h"

#include "lua_normal/QnScriptObjects.h"
#include "stage/base/Geometry.h"

using stage::Point;
using stage::Rect;
using stage::Size;

int qn_lua_rect_getOrigin(lua_State* L) {
    qnPushPoint(L, qnCheck<Rect>(L, 1, "Rect")->origin);
    return 1;
}

int qn_lua_rect_getSize(lua_State* L) {
    qnPushSize(L, qnCheck<Rect>(L, 1, "Rect")->size);
    return 1;
}

// Changes the rectangle in place and returns nothing to the script. The origin is scaled along
// with the size: (10, 20, 30, 40) by 2 becomes (20, 40, 60, 80).
int qn_lua_rect_scale(lua_State* L) {
    Rect* r = qnCheck<Rect>(L, 1, "Rect");
    float f = qnNumber(L, 2);
    *r = Rect(r->origin.x * f, r->origin.y * f, r->size.width * f, r->size.height * f);
    return 0;
}

int qn_lua_rect_rectContainPointInArray(lua_State* L) {
    float x = qnNumber(L, 2), y = qnNumber(L, 3), w = qnNumber(L, 4), h = qnNumber(L, 5);
    float px = qnNumber(L, 6), py = qnNumber(L, 7);
    // The left and lower bounds are inside, the far ones outside: with x 0 and w 10, px 0 is in
    // and 10 is out. Rectangles that share an edge thus never both contain a point on it, and a
    // zero width or height contains nothing.
    lua_pushboolean(L, x <= px && px < x + w && y <= py && py < y + h);
    return 1;
}

int qn_lua_point_getX(lua_State* L) {
    return qnPushNumbers(L, {qnCheck<Point>(L, 1, "Point")->x});
}
int qn_lua_point_getY(lua_State* L) {
    return qnPushNumbers(L, {qnCheck<Point>(L, 1, "Point")->y});
}

int qn_lua_size_getWidth(lua_State* L) {
    return qnPushNumbers(L, {qnCheck<Size>(L, 1, "Size")->width});
}
int qn_lua_size_getHeight(lua_State* L) {
    return qnPushNumbers(L, {qnCheck<Size>(L, 1, "Size")->height});
}
