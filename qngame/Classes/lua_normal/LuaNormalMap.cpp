/*
 * Gives scripts the map API: loading, camera, path finding, walls and nodes placed on the map.
 * Most functions work on one current map, which QnMapLoad sets and QnMapRelease, QnMapApiReset or
 * the next load gives up; without it they do nothing or return a neutral value. QnMapLoadExt
 * returns a map of its own and leaves the current one alone. Scenes are kept apart from the map in
 * numbered slots. The tables near the end pair the script names with the functions, and the
 * registration functions hand them to the registrar.
 */
#include "lua_normal/LuaNormalMap.h"

#include "lua_normal/LuaNormalMapArgs.h"
#include "lua_normal/LuaNormalMapMisc.h"
#include "lua_normal/LuaNormalMinimap.h"
#include "lua_normal/QnConfig.h"
#include "lua_normal/QnLuaRegist.h"

#include "map/QnMapDebugState.h"
#include "map/QnMoveStep.h"
#include "map/QuarnMap.h"
#include "map/QuarnMapStack.h"
#include "map/QuarnObj.h"
#include "map/QuarnScene.h"

using namespace qnmaparg;
using stage::Node;
using stage::Point;

namespace {

QuarnMap* qn_map = nullptr; // retained while current
// Owned here: a scene is deleted when its slot is loaded again or the API is reset.
QuarnScene* qn_sce[kQnSceneSlots] = {};

// Gives up this code's reference only, so a map that still has a parent stays in the scene. The
// pointer is cleared, which makes a second call do nothing.
void forgetMap() {
    if (qn_map)
        qn_map->release();
    qn_map = nullptr;
}

// Node methods.

int qn_lua_node_QnAttachToMap(lua_State* L) {
    Node* node = nodeArg(L, 1);
    const int kind = lua_isnoneornil(L, 2) ? QN_MAP_DEFAULT : intArg(L, 2);
    QuarnAttachToMap(qn_map, node, kind);
    return 0;
}

int qn_lua_node_QnDeleteFromMap(lua_State* L) {
    // The node leaves whatever parent it has; the current map is not consulted.
    if (Node* node = nodeArg(L, 1))
        node->removeFromParentAndCleanup(false);
    return 0;
}

int qn_lua_node_QnSetMapLocation(lua_State* L) {
    if (Node* node = nodeArg(L, 1))
        node->setPosition(pointArg(L, 2));
    return 0;
}

int qn_lua_node_QnSetMapOrder(lua_State* L) {
    Node* node = nodeArg(L, 1);
    if (!node || !qn_map || !node->getParent())
        return 0;
    // The map works out the z order from the number given, so without a map the order stays as it
    // is. The parent is asked to reorder only when the value really changes.
    const int z = qn_map->getZOrder(qnNumber(L, 2));
    if (z != node->getZOrder())
        node->getParent()->reorderChild(node, z);
    return 0;
}

// Loading and lifetime.

// The overlay switches, read at each map load.
void readDebugConfig(lua_State* L) {
    QnMapDebugState& debug = qnMapDebugState();
    debug.drawWalkPath = getConfigBoolean(L, "QN_MAP_DRAW_WALK_PATH", false);
    debug.drawSyncFrame = getConfigBoolean(L, "QN_MAP_DRAW_SYNC_FRAME", false);
    debug.drawSkillEffectRect = getConfigBoolean(L, "QN_MAP_DRAW_SKILL_EFFECT_RECT", false);
    debug.rectWidth = getConfigInteger(L, "QN_MAP_DRAW_RECT_WIDTH", 100);
    debug.rectHeight = getConfigInteger(L, "QN_MAP_DRAW_RECT_HEIGHT", 100);
}

// Replaces the current map. Without a path nothing changes; with one the old map goes first, so a
// failed load leaves no current map at all. Nothing is returned either way, and scripts learn the
// state from the other load functions. Without a parent the new map becomes current but is in no
// scene.
int qn_lua_QnMapLoad(lua_State* L) {
    Node* parent = nodeArg(L, 1);
    const char* path = lua_tostring(L, 2);
    if (!path)
        return 0;
    if (qn_map) {
        // The map leaves the scene while the reference held here still keeps it alive; the release
        // that follows may destroy it.
        qn_map->removeFromParentAndCleanup(true);
        forgetMap();
    }
    QuarnMap* map = QuarnMap::create(path);
    readDebugConfig(L);
    // Despite the name, 1 is the value that lets the load go on.
    if (!map || map->isLoadError() != 1)
        return 0;
    QuarnAddLayerStack(map, QuarnCreateTopLayer(), true);
    if (parent)
        parent->addChild(map);
    qn_map = map;
    // Keeps the map usable for the later calls even if its parent lets go of it.
    qn_map->retain();
    return 0;
}

// Loads an additional map in a single call, parsing it to the end before it is added to the parent
// and returned. A missing parent or an empty path returns no value, while a failed load returns
// nil.
int qn_lua_QnMapLoadExt(lua_State* L) {
    Node* parent = nodeArg(L, 1);
    const char* path = lua_tostring(L, 2);
    if (!parent || !path || !*path)
        return 0;
    QuarnMap* map = QuarnMap::create(path);
    // Clearing the pointer ends the loop when parsing cannot go on, so the null test below covers
    // both a failed creation and a parse that broke off.
    while (map && !map->isLoadComplete())
        if (!map->parseContinue())
            map = nullptr;
    if (!map) {
        lua_pushnil(L);
        return 1;
    }
    QuarnAddLayersInOrder(map);
    parent->addChild(map);
    pushLayer(L, map);
    return 1;
}

int qn_lua_QnMapLoadContinue(lua_State* L) {
    // Without a map this and QnMapLoadComplete answer true, which ends a script's waiting loop,
    // but QnMapLoadPercent gives 0 and QnMapBaseInfoReady false. Scripts should not mix these as
    // signs of a finished load.
    lua_pushboolean(L, qn_map ? qn_map->parseContinue() : true);
    return 1;
}

int qn_lua_QnMapLoadComplete(lua_State* L) {
    lua_pushboolean(L, qn_map ? qn_map->isLoadComplete() : true);
    return 1;
}

int qn_lua_QnMapLoadPercent(lua_State* L) {
    lua_pushinteger(L, qn_map ? qn_map->loadPercent() : 0);
    return 1;
}

int qn_lua_QnMapResourceSize(lua_State* L) {
    lua_pushinteger(L, qn_map ? qn_map->resourceSize() : 0);
    return 1;
}

int qn_lua_QnMapBaseInfoReady(lua_State* L) {
    lua_pushboolean(L, qn_map ? qn_map->baseInfoReady() : false);
    return 1;
}

int qn_lua_QnMapRelease(lua_State*) {
    forgetMap();
    return 0;
}

int qn_lua_QnLoadObj(lua_State* L) {
    QuarnObj* obj = QuarnObj::create(luaL_checkstring(L, 1));
    // The script holds it only through the scene graph: the pool ends it otherwise.
    obj->autorelease();
    pushLayer(L, obj);
    return 1;
}

int qn_lua_QnLoadSceneInfo(lua_State* L) {
    const char* path = luaL_checkstring(L, 1);
    const int slot = intArg(L, 2);
    // A bad slot raises a script error before the flag is set or any scene is deleted.
    if (slot < 0 || slot >= kQnSceneSlots)
        return luaL_error(L, "QnLoadSceneInfo: slot %d outside 0-%d", slot, kQnSceneSlots - 1);
    qn_is_server_version = true;
    delete qn_sce[slot];
    qn_sce[slot] = QuarnScene::create(path);
    return 0;
}

// Camera and coordinates.

int qn_lua_QnMapMakeCenter(lua_State* L) {
    if (qn_map)
        qn_map->setLensCentre(
            Point(static_cast<float>(intArg(L, 1)), static_cast<float>(intArg(L, 2))));
    return 0;
}

int qn_lua_QnMapMakeCenterExt(lua_State* L) {
    // The check accepts any node; the cast then turns away nodes that are not maps.
    QuarnMap* map = dynamic_cast<QuarnMap*>(qnCheck<Node>(L, 1, "Node"));
    if (!map)
        return luaL_error(L, "QnMapMakeCenterExt: the first argument is not a map");
    map->setLensCentre(Point(static_cast<float>(intArg(L, 2)), static_cast<float>(intArg(L, 3))));
    return 0;
}

int qn_lua_QnMapGetLensPos(lua_State* L) {
    const Point p = qn_map ? qn_map->getLensCentre() : Point();
    return qnPushNumbers(L, {p.x, p.y});
}

int qn_lua_QnMapLocateToPos(lua_State* L) {
    // Gives the two numbers back; the map takes no part.
    return qnPushNumbers(L, {qnNumber(L, 1), qnNumber(L, 2)});
}

int qn_lua_QnMapScreenToMap(lua_State* L) {
    Point p = pointArg(L, 1);
    // The conversion needs the position of the map's parent. Without a map or a parent the point
    // comes back as it was given.
    if (qn_map && qn_map->getParent())
        p = qn_map->screenCoorToMapCoor(p, qn_map->getParent()->getPosition());
    return qnPushNumbers(L, {p.x, p.y});
}

int qn_lua_QnGetMapBorder(lua_State* L) {
    // Without a map nothing is returned, so a script reads nil for both sizes.
    if (!qn_map)
        return 0;
    lua_pushinteger(L, qn_map->pathFinder().getRealWidth());
    lua_pushinteger(L, qn_map->pathFinder().getRealHeight());
    return 2;
}

// Paths, walls and collision.

int qn_lua_QnMapFindPath(lua_State* L) {
    // Made before any test, so that every exit returns a table. An empty one means that there is
    // no map, no path, or a path of a single point.
    lua_newtable(L);
    if (!qn_map)
        return 1;
    Point start = pointArg(L, 1);
    const Point end = pointArg(L, 3);
    const int mask = intArg(L, 5);
    bool found = qn_map->searchPath(start, end, mask);
    // Only a start that collides gets a second try; a free start without a path is a plain
    // failure.
    if (!found && qn_map->pointCollisionDetection(start, mask)) {
        // A start inside a wall: try one unit up, down, left, right.
        const Point moves[] = {{0, 1}, {0, -1}, {-1, 0}, {1, 0}};
        // Only the first free neighbour is searched. For a start at (10, 20) with (10, 21) free,
        // the search from there decides, and (9, 20) is not tried even if that search fails.
        for (const Point& m : moves) {
            const Point tried(start.x + m.x, start.y + m.y);
            if (!qn_map->pointCollisionDetection(tried, mask)) {
                found = qn_map->searchPath(tried, end, mask);
                break;
            }
        }
    }
    if (!found)
        return 1;
    const int *xs = nullptr, *ys = nullptr;
    const int count = qn_map->getPathInfo(&xs, &ys);
    // Path point 0 is left out, so table entry i holds path point i: a path of 4 points gives
    // entries 1 to 3.
    for (int i = 1; i < count; ++i) {
        qnPushPoint(L, Point(static_cast<float>(xs[i]), static_cast<float>(ys[i])));
        lua_rawseti(L, -2, i);
    }
    return 1;
}

int qn_lua_QnMapNextPos(lua_State* L) {
    // The result is a table here too, so scripts can index it without testing for nil.
    if (!qn_map) {
        lua_newtable(L);
        return 1;
    }
    return pushPointTable(L, QnMultiStepMove(&qn_map->pathFinder(), pointArg(L, 1), pointArg(L, 3),
                                             qnNumber(L, 5), intArg(L, 6)));
}

// "QnMapDirPos" and "QnGetDirectionNextPos": point, direction 1-4, steps, mask.
int qn_lua_QnMapDirPos(lua_State* L) {
    // Takes a bound Point object where QnMapNextPos reads its points with pointArg. The directions
    // 1 to 4 are the script constants QN_MAP_UP, QN_MAP_DOWN, QN_MAP_LEFT and QN_MAP_RIGHT.
    const Point* point = static_cast<Point*>(qnCheckBound(L, 1, "Point"));
    const Point next = QnDirectionStep(qn_map ? &qn_map->pathFinder() : nullptr, *point,
                                       intArg(L, 2), intArg(L, 3), intArg(L, 4));
    return qnPushNumbers(L, {next.x, next.y});
}

int qn_lua_QnMapCheckColli(lua_State* L) {
    lua_pushboolean(L,
                    qn_map ? qn_map->pointCollisionDetection(pointArg(L, 1), intArg(L, 3)) : false);
    return 1;
}

int qn_lua_QnLineCollisionDetection(lua_State* L) {
    auto* a = static_cast<Point*>(qnToBound(L, 1, "Point"));
    auto* b = static_cast<Point*>(qnToBound(L, 2, "Point"));
    // A missing map or point answers false, which a script cannot tell from a line that hits
    // nothing.
    lua_pushboolean(L, qn_map && a && b ? qn_map->lineCollisionDetection(*a, *b, 0) : false);
    return 1;
}

int qn_lua_QnMapSetWall(lua_State* L) {
    if (qn_map)
        qn_map->setWallInfo(intArg(L, 1), intArg(L, 2), intArg(L, 3), intArg(L, 4), intArg(L, 5));
    return 0;
}

int qn_lua_QnSetMapPolygonWall(lua_State* L) {
    // lua_tostring gives null for anything but a string or a number, and the call is then ignored
    // without an error. The other functions that take their points or path as text do the same.
    const char* points = lua_tostring(L, 6);
    if (qn_map && points)
        qn_map->setPolygonWall(intArg(L, 1), intArg(L, 2), intArg(L, 3), intArg(L, 4), intArg(L, 5),
                               points, intArg(L, 7));
    return 0;
}

int qn_lua_QnDeleteMapPolygonWall(lua_State* L) {
    if (qn_map)
        qn_map->deletePolygonWall(intArg(L, 1));
    return 0;
}

int qn_lua_QnSetMapVirtualPolygonWall(lua_State* L) {
    const char* points = lua_tostring(L, 6);
    if (qn_map && points)
        qn_map->setVirtualPolygonWall(intArg(L, 1), intArg(L, 2), intArg(L, 3), intArg(L, 4),
                                      intArg(L, 5), points);
    return 0;
}

int qn_lua_QnAddWayPoint(lua_State* L) {
    if (qn_map)
        qn_map->addWayPoint(pointArg(L, 1));
    return 0;
}

int qn_lua_QnSetWayPoint(lua_State* L) {
    const char* points = lua_tostring(L, 1);
    if (qn_map && points)
        qn_map->setWayPoint(points);
    return 0;
}

int qn_lua_QnSetMapFindPathWay(lua_State* L) {
    if (qn_map)
        qn_map->setSearchPathWay(intArg(L, 1));
    return 0;
}

int qn_lua_QnSetWayPointSearchOptimal(lua_State* L) {
    // Lua counts every value but nil and false as true, so the number 0 switches this on.
    if (qn_map)
        qn_map->setWayPointSearchOptimal(lua_toboolean(L, 1) != 0);
    return 0;
}

int qn_lua_QnSetWayPointSearchByTable(lua_State* L) {
    if (qn_map)
        qn_map->setWayPointSearchByTable(intArg(L, 1));
    return 0;
}

int qn_lua_QnLoadWayPointPathTableData(lua_State* L) {
    const char* path = lua_tostring(L, 1);
    if (qn_map && path)
        qn_map->loadWayPointPathTableData(path);
    return 0;
}

int qn_lua_QnLoadWallInfo(lua_State* L) {
    const char* path = lua_tostring(L, 1);
    if (qn_map && path)
        qn_map->loadWallInfo(path);
    return 0;
}

// Whether a segment has an end in a virtual wall or touches one.
bool virtualSegment(const Point& a, const Point& b) {
    // Uses the map without a test, so callers must make sure that there is one.
    return qn_map->virtualPointJudge(a) || qn_map->virtualPointJudge(b) ||
           qn_map->virtualLinesegJudge(a, b);
}

int qn_lua_QnVirtualLinesegJudge(lua_State* L) {
    lua_pushboolean(L, qn_map && virtualSegment(pointArg(L, 1), pointArg(L, 3)));
    return 1;
}

// The middle two thirds of the width and the lower three quarters of the height: the body
// of a role whose picture the rectangle frames.
int qn_lua_QnVirtualRectJudge(lua_State* L) {
    const float x = qnNumber(L, 1), y = qnNumber(L, 2), w = qnNumber(L, 3), h = qnNumber(L, 4);
    // A picture at (0, 0) of 60 by 80 gives the corners (10, 0) and (50, 60).
    const Point low(x + w / 6, y), high(x + 5 * w / 6, y + 3 * h / 4);
    QnMapDebugState& debug = qnMapDebugState();
    // Recorded before the map is tested, so the debug state holds the latest rectangle even when
    // there is no map.
    debug.virtualRect[0] = low;
    debug.virtualRect[1] = high;
    bool hit = false;
    if (qn_map) {
        // The two diagonals stand in for the rectangle, and their ends are its four corners. The
        // second is tested only if the first hits nothing.
        const Point lowRight(high.x, low.y), highLeft(low.x, high.y);
        hit = virtualSegment(low, high) || virtualSegment(lowRight, highLeft);
    }
    lua_pushboolean(L, hit);
    return 1;
}

int qn_lua_QnVirtualPointsegJudge(lua_State* L) {
    lua_pushboolean(L, qn_map ? qn_map->virtualPointJudge(pointArg(L, 1)) : false);
    return 1;
}

// Does nothing and returns nothing, but scripts can still call the name.
int qn_lua_QnMapPenTest(lua_State*) {
    return 0;
}

const luaL_Reg kMapGlobals[] = {
    {"QnMapLoad", qn_lua_QnMapLoad},
    {"QnMapLoadExt", qn_lua_QnMapLoadExt},
    {"QnMapLoadContinue", qn_lua_QnMapLoadContinue},
    {"QnMapLoadComplete", qn_lua_QnMapLoadComplete},
    {"QnMapLoadPercent", qn_lua_QnMapLoadPercent},
    {"QnMapResourceSize", qn_lua_QnMapResourceSize},
    {"QnMapBaseInfoReady", qn_lua_QnMapBaseInfoReady},
    {"QnMapRelease", qn_lua_QnMapRelease},
    {"QnLoadObj", qn_lua_QnLoadObj},
    {"QnLoadSceneInfo", qn_lua_QnLoadSceneInfo},
    {"QnMapMakeCenter", qn_lua_QnMapMakeCenter},
    {"QnMapMakeCenterExt", qn_lua_QnMapMakeCenterExt},
    {"QnMapGetLensPos", qn_lua_QnMapGetLensPos},
    {"QnMapLocateToPos", qn_lua_QnMapLocateToPos},
    {"QnMapScreenToMap", qn_lua_QnMapScreenToMap},
    {"QnGetMapBorder", qn_lua_QnGetMapBorder},
    {"QnMapFindPath", qn_lua_QnMapFindPath},
    {"QnMapCheckColli", qn_lua_QnMapCheckColli},
    {"QnLineCollisionDetection", qn_lua_QnLineCollisionDetection},
    {"QnMapNextPos", qn_lua_QnMapNextPos},
    {"QnMapDirPos", qn_lua_QnMapDirPos},
    {"QnGetDirectionNextPos", qn_lua_QnMapDirPos},
    {"QnMapSetWall", qn_lua_QnMapSetWall},
    {"QnSetMapPolygonWall", qn_lua_QnSetMapPolygonWall},
    {"QnDeleteMapPolygonWall", qn_lua_QnDeleteMapPolygonWall},
    {"QnSetMapVirtualPolygonWall", qn_lua_QnSetMapVirtualPolygonWall},
    {"QnAddWayPoint", qn_lua_QnAddWayPoint},
    {"QnSetWayPoint", qn_lua_QnSetWayPoint},
    {"QnSetMapFindPathWay", qn_lua_QnSetMapFindPathWay},
    {"QnSetWayPointSearchOptimal", qn_lua_QnSetWayPointSearchOptimal},
    {"QnSetWayPointSearchByTable", qn_lua_QnSetWayPointSearchByTable},
    {"QnLoadWayPointPathTableData", qn_lua_QnLoadWayPointPathTableData},
    {"QnLoadWallInfo", qn_lua_QnLoadWallInfo},
    {"QnVirtualLinesegJudge", qn_lua_QnVirtualLinesegJudge},
    {"QnVirtualPointsegJudge", qn_lua_QnVirtualPointsegJudge},
    {"QnVirtualRectJudge", qn_lua_QnVirtualRectJudge},
    {"QnMapPenTest", qn_lua_QnMapPenTest},
};

// Registered as methods of "Node", which is why these functions take the node as argument 1 and
// their own values from 2 on.
const luaL_Reg kNodeMethods[] = {
    {"QnAttachToMap", qn_lua_node_QnAttachToMap},
    {"QnDeleteFromMap", qn_lua_node_QnDeleteFromMap},
    {"QnSetMapLocation", qn_lua_node_QnSetMapLocation},
    {"QnSetMapOrder", qn_lua_node_QnSetMapOrder},
};

struct Constant {
    const char* name;
    int value;
};
// Each row carries its own value, so the order of the rows has no meaning. The directions are
// plain numbers and must agree with what QnMapDirPos accepts.
const Constant kConstants[] = {
    {"QN_MAP_SELECTION", QN_MAP_SELECTION}, {"QN_MAP_SPEAK", QN_MAP_SPEAK},
    {"QN_MAP_GOODS", QN_MAP_GOODS},         {"QN_MAP_MARK", QN_MAP_MARK},
    {"QN_MAP_MOVEMENT", QN_MAP_MOVEMENT},   {"QN_MAP_TERRAIN", QN_MAP_TERRAIN},
    {"QN_MAP_EFFECTS", QN_MAP_EFFECTS},     {"QN_MAP_SHADOW", QN_MAP_SHADOW},
    {"QN_MAP_BSKILLS", QN_MAP_BSKILLS},     {"QN_MAP_BEFFECTS", QN_MAP_BEFFECTS},
    {"QN_MAP_SKILLS", QN_MAP_SKILLS},       {"QN_MAP_NPCTIP", QN_MAP_NPCTIP},
    {"QN_MAP_TITLE", QN_MAP_TITLE},         {"QN_MAP_UP", 1},
    {"QN_MAP_VIPS", QN_MAP_VIPS},           {"QN_MAP_DOWN", 2},
    {"QN_MAP_NAME_ICON", QN_MAP_NAME_ICON}, {"QN_MAP_LEFT", 3},
    {"QN_MAP_LABELS", QN_MAP_LABELS},       {"QN_MAP_RIGHT", 4},
    {"QN_MAP_GUIDE", QN_MAP_GUIDE},
};

} // namespace

// Lends the current map, or null. A caller that keeps the pointer past the next load, release or
// reset needs a reference of its own.
QuarnMap* QnGetQuarnMap() {
    return qn_map;
}

// Null for a slot out of range as well as for an empty one. The scene stays owned by its slot, so
// the caller must not delete it.
QuarnScene* QnGetQuarnScene(int slot) {
    return slot >= 0 && slot < kQnSceneSlots ? qn_sce[slot] : nullptr;
}

int QnLuaRegistCallbackMap(QnLuaRegist* regist) {
    regist->QnLuaRegistMakeAll(kMapGlobals);
    QnLuaRegistMapMisc(regist);
    QnLuaRegistMinimap(regist);
    for (const luaL_Reg& m : kNodeMethods)
        regist->QnLuaRegistMethod("Node", m.name, m.func);
    return 1;
}

int QnLuaRegistMapIndex(QnLuaRegist* regist) {
    for (const Constant& c : kConstants)
        regist->QnLuaRegistEnumType(c.name, c.value);
    return 1;
}

// Brings the API back to its starting state, with no map and all slots empty. The loop takes each
// pointer by reference so that the null reaches the array, and deleting an empty slot has no
// effect.
void QnMapApiReset() {
    forgetMap();
    for (QuarnScene*& scene : qn_sce) {
        delete scene;
        scene = nullptr;
    }
}
