#pragma once
// The sprite of one picture cell of a map layer or an object: a still texture cell, or
// a loop of texture cells. Null for a still cell with a negative position and no frames
// (such a cell is not drawn).
#include "map/QuarnCellRecord.h"

namespace stage {
class Sprite;
class Texture2D;
} // namespace stage

stage::Sprite* QuarnCellSprite(stage::Texture2D* texture, const QuarnCell& cell, int cellWidth,
                               int cellHeight);

// Places a cell's sprite: at the cell's start position moved down by half a cell and, on
// a square grid, right by half a cell.
void QuarnPlaceCellSprite(stage::Sprite* sprite, float startX, float startY, bool diamond,
                          int cellWidth, int cellHeight);
