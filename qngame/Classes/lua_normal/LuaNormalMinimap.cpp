/*
 * Lets scripts build and drive a minimap that sits two levels below a container node: container,
 * scroll layer, minimap. Scripts hold on to the container alone; each call finds the layers again
 * by tag, so no pointer is kept here between calls. QnAddThumbnailLayer has to come first, since
 * the other functions leave everything as it is when the lookup fails. Most work is passed on to
 * QuarnThumbnailLayer, while the circular clipping and the centring of drawn rectangles are
 * computed here.
 */
#include "lua_normal/LuaNormalMinimap.h"

#include "lua_normal/LuaNormalMap.h"
#include "lua_normal/LuaNormalMapArgs.h"
#include "lua_normal/QnLuaRegist.h"

#include "effects/RoundTest.h"
#include "map/QnTruncate.h"
#include "map/QuarnMap.h"
#include "map/QuarnThumbnailLayer.h"

#include "stage/platform/Log.h"

#include <cmath>

using namespace qnmaparg;
using stage::Node;
using stage::Point;

namespace {

// The scroll layer and the minimap inside it both carry this tag.
constexpr int kThumbnailTag = 99;

// Accepts null, so callers can pass a node argument straight through without testing it.
Node* scrollLayerOf(Node* container) {
    return container ? container->getChildByTag(kThumbnailTag) : nullptr;
}

// The minimap inside the container given to "QnAddThumbnailLayer", or null.
QuarnThumbnailLayer* minimapArg(lua_State* L) {
    // The same tag is looked up twice, once per level. The cast turns a tagged child of another
    // class into null, which callers treat like a missing minimap.
    Node* scroll = scrollLayerOf(nodeArg(L, 1));
    return scroll ? dynamic_cast<QuarnThumbnailLayer*>(scroll->getChildByTag(kThumbnailTag))
                  : nullptr;
}

// Takes the container and a scale, and returns the up, down, left and right edges in that order.
// Without a container it returns nothing at all.
int qn_lua_QnAddThumbnailLayer(lua_State* L) {
    Node* container = nodeArg(L, 1);
    const float scale = qnNumber(L, 2);
    if (!container)
        return 0;
    stage::Layer* scroll = stage::Layer::create();
    QuarnThumbnailLayer* minimap = QuarnThumbnailLayer::create();
    scroll->addChild(minimap, 0, kThumbnailTag);
    container->addChild(scroll, 0, kThumbnailTag);
    // The map supplies the real size and the edges. With no current map the minimap is still
    // added, but setInfo is skipped and the values pushed below are those it was created with.
    if (QuarnMap* map = QnGetQuarnMap())
        minimap->setInfo(scale, map->getRealWidth(), map->getRealHeight(), map->getEdgeUp(),
                         map->getEdgeDown(), map->getEdgeLeft(), map->getEdgeRight());
    lua_pushnumber(L, minimap->getEdgeUp());
    lua_pushnumber(L, minimap->getEdgeDown());
    lua_pushnumber(L, minimap->getEdgeLeft());
    lua_pushnumber(L, minimap->getEdgeRight());
    return 4;
}

// Removing the scroll layer takes the minimap inside it along, and the true flag also asks for
// cleanup.
int qn_lua_QnDeleteThumbnail(lua_State* L) {
    Node* container = nodeArg(L, 1);
    if (container && scrollLayerOf(container))
        container->removeChildByTag(kThumbnailTag, true);
    return 0;
}

// The flag follows Lua truth: nil, false or a missing argument hides the minimap, while the number
// 0 shows it.
int qn_lua_QnSetThumbnailVisible(lua_State* L) {
    if (QuarnThumbnailLayer* minimap = minimapArg(L))
        minimap->setVisible(lua_toboolean(L, 2) != 0);
    return 0;
}

int qn_lua_QnMoveThumbnail(lua_State* L) {
    if (QuarnThumbnailLayer* minimap = minimapArg(L))
        minimap->move(qnNumber(L, 2), qnNumber(L, 3));
    return 0;
}

int qn_lua_QnSetThumbnailShowRect(lua_State* L) {
    if (QuarnThumbnailLayer* minimap = minimapArg(L))
        minimap->setShowRect(qnNumber(L, 2), qnNumber(L, 3), qnNumber(L, 4), qnNumber(L, 5));
    return 0;
}

int qn_lua_QnSetThumbnailLensCentre(lua_State* L) {
    if (QuarnThumbnailLayer* minimap = minimapArg(L))
        minimap->setLenCentre(qnNumber(L, 2), qnNumber(L, 3));
    return 0;
}

// Clips the clip node to a circle of radius r around (r, r) of the container's view
// and shows the marker only inside it.
int qn_lua_QnSetThumbnailClipCentre(lua_State* L) {
    Node* scroll = scrollLayerOf(nodeArg(L, 1));
    Node* clip = nodeArg(L, 2);
    Node* marker = nodeArg(L, 3);
    // A missing or nil radius means 50.
    const float r = lua_isnoneornil(L, 4) ? 50.0f : qnNumber(L, 4);
    if (!scroll || !clip)
        return 0;
    const Point l = scroll->getPosition();
    // The size as displayed, with each axis scaled by its own factor; it turns distances in the
    // view into fractions of the clip node.
    const float kx = clip->getContentSize().width * clip->getScaleX();
    const float ky = clip->getContentSize().height * clip->getScaleY();
    const float scale = clip->getScale();
    // A clip node without a size or a scale has no circle to give.
    if (kx == 0 || ky == 0 || scale == 0 || !std::isfinite(r)) {
        stage::logPrint(stage::LOG_ERROR, "LuaNormalMap", "QnSetThumbnailClipCentre: no circle");
        return 0;
    }
    // A RoundTest from an earlier call is reused, so following the scroll on repeated calls only
    // updates its centre and radius. A canvas of another kind is replaced.
    stage::RoundTest* round = dynamic_cast<stage::RoundTest*>(clip->getCanvas());
    if (!round) {
        round = stage::RoundTest::create();
        clip->setCanvas(round);
    }
    const Point anchor = clip->getAnchorPoint(), k = clip->getPosition();
    // The centre is given as a fraction of the clip node, starting from its anchor. With anchor
    // 0.5, r 50, scroll x -30, clip x 40 and displayed width 200, it is 0.5 + (50 + 30 - 40) / 200
    // = 0.7.
    round->setCenter(Point(anchor.x + (r - l.x - k.x) / kx, anchor.y + (r - l.y - k.y) / ky));
    // The radius is in the clip node's unscaled units: r 50 at scale 2 gives 25.
    round->setRadius(QnTruncate(r / scale));
    if (marker) {
        const Point m = marker->getPosition();
        // The marker's position is relative to the scroll layer, so the scroll offset is added
        // before measuring from (r, r). With r 50, scroll (-30, -10) and marker (100, 60), the
        // distance is (20, 0) and the marker shows. A marker exactly on the rim is hidden.
        // Comparing squares avoids a square root.
        const float dx = m.x + l.x - r, dy = m.y + l.y - r;
        marker->setVisible(dx * dx + dy * dy < r * r);
    }
    return 0;
}

int qn_lua_QnAddThumbnailNode(lua_State* L) {
    QuarnThumbnailLayer* minimap = minimapArg(L);
    Node* node = nodeArg(L, 2);
    // A node that already has a parent is ignored; a script must detach it before handing it over.
    // The third argument is a flag and the fourth an integer, both passed on.
    if (minimap && node && !node->getParent())
        minimap->addNode(node, lua_toboolean(L, 3) != 0, intArg(L, 4));
    return 0;
}

// Always returns two numbers; without a minimap the given point comes back unconverted.
int qn_lua_QnThumbnailCoorToMapCoor(lua_State* L) {
    Point p = pointArg(L, 2);
    if (QuarnThumbnailLayer* minimap = minimapArg(L))
        p = minimap->thumbnailCoorToMapCoor(p);
    lua_pushnumber(L, p.x);
    lua_pushnumber(L, p.y);
    return 2;
}

int qn_lua_QnThumbnailSetPosition(lua_State* L) {
    if (QuarnThumbnailLayer* minimap = minimapArg(L))
        minimap->thumbnailSetPosition(nodeArg(L, 2), qnNumber(L, 3), qnNumber(L, 4));
    return 0;
}

int qn_lua_QnThumbnailAddWalkNode(lua_State* L) {
    if (QuarnThumbnailLayer* minimap = minimapArg(L))
        minimap->addWalkNode(qnNumber(L, 2), qnNumber(L, 3));
    return 0;
}

int qn_lua_QnThumbnailClearWalkNode(lua_State* L) {
    if (QuarnThumbnailLayer* minimap = minimapArg(L))
        minimap->clearWalkNode();
    return 0;
}

// Takes the centre, the size and a Color4B value; without the colour nothing is drawn.
int qn_lua_QnThumbnailAddDrawRect(lua_State* L) {
    QuarnThumbnailLayer* minimap = minimapArg(L);
    auto* color = static_cast<stage::Color4B*>(qnToBound(L, 6, "Color4B"));
    if (!minimap || !color)
        return 0;
    const float w = qnNumber(L, 4), h = qnNumber(L, 5);
    // The centre is turned into the corner the minimap expects: centre (100, 50) with size 20 by
    // 10 starts at (90, 45).
    minimap->addDrawRect(qnNumber(L, 2) - w / 2, qnNumber(L, 3) - h / 2, w, h, *color);
    return 0;
}

int qn_lua_QnThumbnailClearDrawRect(lua_State* L) {
    if (QuarnThumbnailLayer* minimap = minimapArg(L))
        minimap->clearDrawRect();
    return 0;
}

const luaL_Reg kMinimapGlobals[] = {
    {"QnAddThumbnailLayer", qn_lua_QnAddThumbnailLayer},
    {"QnDeleteThumbnail", qn_lua_QnDeleteThumbnail},
    {"QnSetThumbnailVisible", qn_lua_QnSetThumbnailVisible},
    {"QnMoveThumbnail", qn_lua_QnMoveThumbnail},
    {"QnSetThumbnailShowRect", qn_lua_QnSetThumbnailShowRect},
    {"QnSetThumbnailLensCentre", qn_lua_QnSetThumbnailLensCentre},
    {"QnSetThumbnailClipCentre", qn_lua_QnSetThumbnailClipCentre},
    {"QnAddThumbnailNode", qn_lua_QnAddThumbnailNode},
    {"QnThumbnailCoorToMapCoor", qn_lua_QnThumbnailCoorToMapCoor},
    {"QnThumbnailSetPosition", qn_lua_QnThumbnailSetPosition},
    {"QnThumbnailAddWalkNode", qn_lua_QnThumbnailAddWalkNode},
    {"QnThumbnailClearWalkNode", qn_lua_QnThumbnailClearWalkNode},
    {"QnThumbnailAddDrawRect", qn_lua_QnThumbnailAddDrawRect},
    {"QnThumbnailClearDrawRect", qn_lua_QnThumbnailClearDrawRect},
};

} // namespace

// Makes the functions above reachable as script globals.
void QnLuaRegistMinimap(QnLuaRegist* regist) {
    regist->QnLuaRegistMakeAll(kMinimapGlobals);
}
