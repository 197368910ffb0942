#pragma once
// The stack of layers a loaded map draws in, and the special-purpose layers that scripts
// address by kind: selection marks, goods, terrain, shadows, skills and effects behind
// and in front of the roles, movement, NPC tips, labels, titles, speech, marks, guides.
class QuarnMap;
namespace stage {
class Layer;
class Node;
} // namespace stage

enum QuarnMapKind {
    QN_MAP_SELECTION = -16,
    QN_MAP_GOODS = -14,
    QN_MAP_TERRAIN = -12,
    QN_MAP_SHADOW = -9,
    QN_MAP_BSKILLS = -7,
    QN_MAP_BEFFECTS = -5,
    QN_MAP_DEFAULT = 6,
    QN_MAP_MOVEMENT = 14,
    QN_MAP_NPCTIP = 16,
    QN_MAP_EFFECTS = 18,
    QN_MAP_SKILLS = 20,
    QN_MAP_LABELS = 21,
    QN_MAP_VIPS = 23,
    QN_MAP_TITLE = 24,
    QN_MAP_NAME_ICON = 26,
    QN_MAP_SPEAK = 28,
    QN_MAP_MARK = 30,
    QN_MAP_GUIDE = 200,
};

// The font size of the labels batched in the QN_MAP_LABELS slot.
constexpr float kQuarnMapLabelFontSize = 16;

// The top layer with every special-purpose layer in it (depth = tag = kind).
stage::Layer* QuarnCreateTopLayer();
// Adds the map layers and the top layer as the loading call does: map layers 0-5 at
// -20..-15, the top layer at 7, map layers 6-11 at 8..13; map layers only when the file
// loaded.
void QuarnAddLayerStack(QuarnMap* map, stage::Layer* topLayer, bool fileLoaded);
// Map layers 0-11 at depths 1..12 and no top layer (the one-go load).
void QuarnAddLayersInOrder(QuarnMap* map);
// Adds node where kind says; false when the kind names no layer.
bool QuarnAttachToMap(QuarnMap* map, stage::Node* node, int kind);
