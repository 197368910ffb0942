#pragma once
// Sprite slicing: a frame cut into 9, 3 or 2 pieces that stretch to a target size, or
// tiled over it. Each member yields one slot per child sprite; a slot either shows a
// piece of the frame (a rectangle of its original-size space, y upwards) at a position
// with a scale, or stays hidden.
#include "stage/base/Geometry.h"

#include <optional>
#include <vector>

namespace stage {
class Sprite;
class SpriteFrame;
} // namespace stage

struct QnSlicePiece {
    stage::Rect source;
    stage::Point position;
    float scaleX = 1;
    float scaleY = 1;
};

using QnSlices = std::vector<std::optional<QnSlicePiece>>;

// More tiles than this are refused (no child is shown), so that a huge target over a
// tiny frame cannot make millions of sprites.
constexpr int kQnMaxSliceTiles = 4096;

// The slots of each member for a frame of original size W x H and a target size.
QnSlices qnCut9Grid(const stage::Size& original, float width, float height);
QnSlices qnCut3HGrid(const stage::Size& original, float width, float height);
QnSlices qnCut3VGrid(const stage::Size& original, float width, float height);
QnSlices qnCut2LGrid(const stage::Size& original, float width, float height);
QnSlices qnCut2DGrid(const stage::Size& original, float width, float height);
QnSlices qnCutTile1Grid(const stage::Size& original, float width, float height);
QnSlices qnCutTile9Grid(const stage::Size& original, float width, float height);

// Makes sure sprite has a child sprite per slot (new ones on its texture, anchor
// (0, 0)), hides all children and shows each slot's piece of frame on its child.
// Returns the child sprites in child order.
std::vector<stage::Sprite*> qnApplySlices(stage::Sprite* sprite, stage::SpriteFrame* frame,
                                          const QnSlices& slices);
