#include "map/QuarnMapStack.h"

#include "map/QnMapBatchNode.h"
#include "map/QuarnMap.h"

#include "stage/scene/Layer.h"

namespace {

// Creation order of the special layers; batch nodes for the overlays of small sprites.
// The labels slot holds a plain layer until the label batch node exists.
struct Special {
    int kind;
    bool batch;
};
constexpr Special kSpecials[] = {
    {QN_MAP_SELECTION, false}, {QN_MAP_GOODS, true},     {QN_MAP_TERRAIN, false},
    {QN_MAP_SHADOW, true},     {QN_MAP_BEFFECTS, false}, {QN_MAP_NPCTIP, true},
    {QN_MAP_MOVEMENT, false},  {QN_MAP_EFFECTS, false},  {QN_MAP_SKILLS, false},
    {QN_MAP_BSKILLS, false},   {QN_MAP_LABELS, false},   {QN_MAP_SPEAK, false},
    {QN_MAP_MARK, true},       {QN_MAP_GUIDE, false},    {QN_MAP_NAME_ICON, true},
    {QN_MAP_TITLE, true},      {QN_MAP_VIPS, true},
};

bool isSpecial(int kind) {
    for (const Special& s : kSpecials)
        if (s.kind == kind)
            return true;
    return false;
}

} // namespace

stage::Layer* QuarnCreateTopLayer() {
    stage::Layer* top = stage::Layer::create();
    for (const Special& s : kSpecials) {
        stage::Node* child = s.batch ? static_cast<stage::Node*>(QnMapBatchNode::create())
                                     : static_cast<stage::Node*>(stage::Layer::create());
        top->addChild(child, s.kind, s.kind);
    }
    return top;
}

void QuarnAddLayerStack(QuarnMap* map, stage::Layer* topLayer, bool fileLoaded) {
    if (fileLoaded) {
        for (int i = 0; i <= 5; ++i)
            map->addChild(map->getMapLayer(i), -20 + i, -20 + i);
        for (int i = 6; i < kQuarnMapLayerCount; ++i)
            map->addChild(map->getMapLayer(i), i + 2, i + 2);
    }
    map->addChild(topLayer, 7, 7);
    map->setTopLayer(topLayer);
}

void QuarnAddLayersInOrder(QuarnMap* map) {
    for (int i = 0; i < kQuarnMapLayerCount; ++i)
        map->addChild(map->getMapLayer(i), i + 1, i + 1);
}

bool QuarnAttachToMap(QuarnMap* map, stage::Node* node, int kind) {
    if (!map || !node)
        return false;
    stage::Layer* top = map->getTopLayer();
    stage::Node* target = nullptr;
    if (isSpecial(kind))
        target = top ? top->getChildByTag(kind) : nullptr;
    else if (kind >= 0 && kind <= 5)
        target = map->getMapLayer(kind);
    else if (kind == QN_MAP_DEFAULT)
        target = top;
    else if (kind >= 7 && kind <= 12)
        target = map->getMapLayer(kind - 1);
    if (!target)
        return false;
    target->addChild(node);
    return true;
}
