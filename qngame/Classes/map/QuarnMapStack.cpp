/*
 * Builds the drawing order of a map and finds the layer for a kind number. The special layers are
 * children of one top layer, tagged with their kind, and the top layer goes in between map layers
 * 5 and 6. QuarnAttachToMap() depends on both: it looks special kinds up by tag in the top layer
 * that QuarnAddLayerStack() registered on the map.
 */
#include "map/QuarnMapStack.h"

#include "map/QnMapBatchNode.h"
#include "map/QuarnMap.h"

#include "label_nodes/LabelBatchNode.h"
#include "stage/scene/Layer.h"

namespace {

// Creation order of the special layers and what each one is: batch nodes for the
// overlays of small sprites, one label batch for the names over the map.
enum class Slot { Layer, MapBatch, LabelBatch };
struct Special {
    int kind;
    Slot slot;
};
// Both creation and isSpecial() use this table, so a kind added here is created and can be
// addressed at once. The kinds must stay clear of 0 to 12, because the special test comes first
// and would hide a map layer.
constexpr Special kSpecials[] = {
    {QN_MAP_SELECTION, Slot::Layer},    {QN_MAP_GOODS, Slot::MapBatch},
    {QN_MAP_TERRAIN, Slot::Layer},      {QN_MAP_SHADOW, Slot::MapBatch},
    {QN_MAP_BEFFECTS, Slot::Layer},     {QN_MAP_NPCTIP, Slot::MapBatch},
    {QN_MAP_MOVEMENT, Slot::Layer},     {QN_MAP_EFFECTS, Slot::Layer},
    {QN_MAP_SKILLS, Slot::Layer},       {QN_MAP_BSKILLS, Slot::Layer},
    {QN_MAP_LABELS, Slot::LabelBatch},  {QN_MAP_SPEAK, Slot::Layer},
    {QN_MAP_MARK, Slot::MapBatch},      {QN_MAP_GUIDE, Slot::Layer},
    {QN_MAP_NAME_ICON, Slot::MapBatch}, {QN_MAP_TITLE, Slot::MapBatch},
    {QN_MAP_VIPS, Slot::MapBatch},
};

stage::Node* createSpecial(Slot slot) {
    switch (slot) {
    case Slot::MapBatch:
        return QnMapBatchNode::create();
    case Slot::LabelBatch:
        // Without its glyph texture (logged) the names draw themselves on a plain layer.
        if (stage::Node* labels = stage::LabelBatchNode::create(kQuarnMapLabelFontSize))
            return labels;
        break;
    case Slot::Layer:
        break;
    }
    return stage::Layer::create();
}

bool isSpecial(int kind) {
    for (const Special& s : kSpecials)
        if (s.kind == kind)
            return true;
    return false;
}

} // namespace

stage::Layer* QuarnCreateTopLayer() {
    stage::Layer* top = stage::Layer::create();
    for (const Special& s : kSpecials)
        top->addChild(createSpecial(s.slot), s.kind, s.kind);
    return top;
}

void QuarnAddLayerStack(QuarnMap* map, stage::Layer* topLayer, bool fileLoaded) {
    if (fileLoaded) {
        for (int i = 0; i <= 5; ++i)
            map->addChild(map->getMapLayer(i), -20 + i, -20 + i);
        for (int i = 6; i < kQuarnMapLayerCount; ++i)
            map->addChild(map->getMapLayer(i), i + 2, i + 2);
    }
    // The depths of the special layers count only inside the top layer, so even a kind of 200 is
    // drawn below map layer 6, which sits at 8.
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
    // Kind 6 is the top layer itself, so the upper map layers are shifted by one: kind 7 means map
    // layer 6 and kind 12 means map layer 11. Kind 13, for example, matches nothing and gives
    // false.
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
