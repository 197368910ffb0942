#pragma once
// The check the map batch nodes make of what they are given: a sprite, never null.
// Scripts reach the batch nodes as plain nodes, so anything else is refused: logged,
// and null comes back.
namespace stage {
class Node;
class Sprite;
} // namespace stage

stage::Sprite* QnMapSpriteCheck(stage::Node* child);
