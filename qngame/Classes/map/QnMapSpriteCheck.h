#pragma once
// The check the map batch nodes make of what they are given: a sprite, never null.
// Anything else is a misuse, reported by the assertion form.
namespace stage {
class Node;
class Sprite;
} // namespace stage

stage::Sprite* QnMapSpriteCheck(stage::Node* child);
