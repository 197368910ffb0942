/*
 * Works out which rectangle of a frame goes where in a target size and how far it stretches, then
 * shows the result on child sprites. The cut functions touch no sprite: they split the axes with
 * threeParts or twoParts, or lay out tiles, and return a list of slots. qnApplySlices pairs slot i
 * with child sprite i, so the order of pushing slots decides which child shows which piece. Where
 * a target is too short for the fixed end parts, these are cropped, not shrunk, and the part
 * between or after them is dropped.
 */
#include "lua_normal/QnSpriteSlicing.h"

#include "lua_normal/QnSpriteFrameIntersect.h"
#include "stage/base/Array.h"
#include "stage/platform/Log.h"
#include "stage/scene/Sprite.h"
#include "stage/scene/SpriteFrame.h"

#include <cmath>

using stage::Point;
using stage::Rect;
using stage::Size;
using stage::Sprite;

namespace {
QnSlicePiece piece(float x, float y, float w, float h, float px, float py, float sx = 1,
                   float sy = 1) {
    return {Rect(x, y, w, h), Point(px, py), sx, sy};
}

// One axis of a cut: the end part's length a and the extent d left for the middle
// (negative: no middle, and the ends share the target).
struct AxisCut {
    float a;
    float d;
};
// Length 30 and target 100 give ends of 10 and a middle of 80. Target 12 gives d = 12 - 20 = -8,
// so each end is cropped to 6.
AxisCut threeParts(float length, float target) {
    float a = length / 3;
    float d = target - 2 * a;
    return {d < 0 ? target / 2 : a, d};
}

// One axis of a two-part cut.
AxisCut twoParts(float length, float target) {
    // Only the first half is fixed: length 30 and target 100 give a = 15 and d = 85. With target
    // 10, d is -5 and the first part alone fills all 10.
    float a = length / 2;
    float d = target - a;
    return {d < 0 ? target : a, d};
}

// The middle's stretch; a degenerate frame gives no stretch rather than a division by 0.
float stretch(const AxisCut& cut) {
    // The middle's source is as long as an end part, so a = 10 and d = 80 give a scale of 8.
    return cut.a > 0 ? cut.d / cut.a : 0;
}

// How many tiles of length tile cover extent; 0 for empty or degenerate sizes.
double tileCount(float extent, float tile) {
    // The count stays a double so that a huge product can still be compared with the limit.
    return extent > 0 && tile > 0 ? std::ceil(static_cast<double>(extent) / tile) : 0;
}

// Tiles the piece (x, y, w, h) over a region of extent (rw, rh) at (px, py); the last
// column and row show the remainder only.
void tile(QnSlices& out, float x, float y, float w, float h, float px, float py, float rw,
          float rh) {
    int cols = static_cast<int>(tileCount(rw, w)), rows = static_cast<int>(tileCount(rh, h));
    for (int j = 0; j < rows; ++j) {
        // An extent of 25 with tiles of 10 gives three tiles of 10, 10 and 5. The short one is
        // cropped from the piece's own left or bottom edge, not scaled.
        float th = std::fmin(h, rh - static_cast<float>(j) * h);
        for (int i = 0; i < cols; ++i) {
            float tw = std::fmin(w, rw - static_cast<float>(i) * w);
            out.push_back(piece(x, y, tw, th, px + static_cast<float>(i) * w,
                                py + static_cast<float>(j) * h));
        }
    }
}

// Callers return an empty slot list when this is true, which makes qnApplySlices hide all
// children.
bool tooManyTiles(double tiles) {
    if (tiles <= kQnMaxSliceTiles)
        return false;
    stage::logPrint(stage::LOG_WARN, "QN_SLICE", "slicing refused: %.0f tiles, at most %d", tiles,
                    kQnMaxSliceTiles);
    return true;
}
} // namespace

// Slots run row by row from the bottom left, so slot r * 3 + c is column c of row r. A 30 x 30
// frame on 100 x 40 has 10 x 10 corners, and its centre is scaled by 8 and 2.
QnSlices qnCut9Grid(const Size& original, float width, float height) {
    AxisCut col = threeParts(original.width, width), row = threeParts(original.height, height);
    const float a = col.a, b = row.a, W = original.width, H = original.height;
    const float xs[] = {0, a, W - a}, px[] = {0, a, width - a};
    const float ys[] = {0, b, H - b}, py[] = {0, b, height - b};
    QnSlices out;
    for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < 3; ++c) {
            if ((c == 1 && col.d < 0) || (r == 1 && row.d < 0)) {
                // The empty slot keeps the later ones at their numbers, and so on the same
                // children.
                out.emplace_back();
                continue;
            }
            out.push_back(piece(xs[c], ys[r], a, b, px[c], py[r], c == 1 ? stretch(col) : 1,
                                r == 1 ? stretch(row) : 1));
        }
    }
    return out;
}

// Left, middle, right. The height is ignored: pieces keep the frame's full height unscaled.
QnSlices qnCut3HGrid(const Size& original, float width, float) {
    AxisCut col = threeParts(original.width, width);
    const float a = col.a, H = original.height;
    QnSlices out;
    out.push_back(piece(0, 0, a, H, 0, 0));
    if (col.d >= 0)
        out.push_back(piece(a, 0, a, H, a, 0, stretch(col)));
    else
        out.emplace_back();
    out.push_back(piece(original.width - a, 0, a, H, width - a, 0));
    return out;
}

// The vertical counterpart: bottom, middle, top, with the width ignored.
QnSlices qnCut3VGrid(const Size& original, float, float height) {
    AxisCut row = threeParts(original.height, height);
    const float b = row.a, W = original.width;
    QnSlices out;
    out.push_back(piece(0, 0, W, b, 0, 0));
    if (row.d >= 0)
        out.push_back(piece(0, b, W, b, 0, b, 1, stretch(row)));
    else
        out.emplace_back();
    out.push_back(piece(0, original.height - b, W, b, 0, height - b));
    return out;
}

// The left half keeps its size and the right half stretches over the rest: 30 wide on 100 scales
// it by 85 / 15, about 5.7.
QnSlices qnCut2LGrid(const Size& original, float width, float) {
    AxisCut col = twoParts(original.width, width);
    QnSlices out;
    out.push_back(piece(0, 0, col.a, original.height, 0, 0));
    if (col.d >= 0)
        out.push_back(piece(col.a, 0, col.a, original.height, col.a, 0, stretch(col)));
    else
        out.emplace_back();
    return out;
}

// The bottom half is fixed and the top half stretches.
QnSlices qnCut2DGrid(const Size& original, float, float height) {
    AxisCut row = twoParts(original.height, height);
    QnSlices out;
    out.push_back(piece(0, 0, original.width, row.a, 0, 0));
    if (row.d >= 0)
        out.push_back(piece(0, row.a, original.width, row.a, 0, row.a, 1, stretch(row)));
    else
        out.emplace_back();
    return out;
}

QnSlices qnCutTile1Grid(const Size& original, float width, float height) {
    QnSlices out;
    // The count is checked before any slot is built, so a refused size costs no memory.
    if (tooManyTiles(tileCount(width, original.width) * tileCount(height, original.height)))
        return out;
    tile(out, 0, 0, original.width, original.height, 0, 0, width, height);
    return out;
}

QnSlices qnCutTile9Grid(const Size& original, float width, float height) {
    AxisCut col = threeParts(original.width, width), row = threeParts(original.height, height);
    const float a = col.a, b = row.a, W = original.width, H = original.height;
    // The regions of the target: corners a x b, the middle extents dx and dy.
    const float xs[] = {0, a, W - a}, px[] = {0, a, width - a};
    // A negative middle becomes 0, which yields no tiles. Unlike in qnCut9Grid no empty slot marks
    // it, so slot numbers depend on the target size.
    const float rw[] = {a, std::fmax(col.d, 0.0f), a};
    const float ys[] = {0, b, H - b}, py[] = {0, b, height - b};
    const float rh[] = {b, std::fmax(row.d, 0.0f), b};
    // The total covers all nine regions. A 30 x 30 frame on 45 x 40 has columns of 1, 3 and 1
    // tiles and rows of 1, 2 and 1, so 5 * 4 = 20.
    double tiles = 0;
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            tiles += tileCount(rw[c], a) * tileCount(rh[r], b);
    QnSlices out;
    if (tooManyTiles(tiles))
        return out;
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            tile(out, xs[c], ys[r], a, b, px[c], py[r], rw[c], rh[r]);
    return out;
}

std::vector<Sprite*> qnApplySlices(Sprite* sprite, stage::SpriteFrame* frame,
                                   const QnSlices& slices) {
    std::vector<Sprite*> children;
    // Existing child sprites are reused in child order; children of other node types are skipped
    // here but still hidden below.
    if (stage::Array* nodes = sprite->getChildren()) {
        for (unsigned int i = 0; i < nodes->count(); ++i)
            if (auto* child = dynamic_cast<Sprite*>(nodes->objectAtIndex(i)))
                children.push_back(child);
    }
    // Afterwards there are at least as many children as slots, which the indexing by slot below
    // relies on.
    while (children.size() < slices.size()) {
        Sprite* child = sprite->getTexture() ? Sprite::createWithTexture(sprite->getTexture())
                                             : Sprite::create();
        child->setAnchorPoint(Point(0, 0));
        sprite->addChild(child);
        children.push_back(child);
    }
    // The array is fetched again because there may have been none before the first addChild.
    if (stage::Array* nodes = sprite->getChildren()) {
        for (unsigned int i = 0; i < nodes->count(); ++i)
            static_cast<stage::Node*>(nodes->objectAtIndex(i))->setVisible(false);
    }
    for (size_t i = 0; i < slices.size(); ++i) {
        if (!slices[i])
            continue;
        Sprite* child = children[i];
        // With resize true the copy's original size is the slice's own, so position and scale
        // apply to the slice and not to the whole frame.
        child->setDisplayFrame(QnSpriteFrameIntersect(frame, slices[i]->source, true));
        child->setPosition(slices[i]->position);
        // Scales are set even when 1, to clear the stretch a reused child had from an earlier cut.
        child->setScaleX(slices[i]->scaleX);
        child->setScaleY(slices[i]->scaleY);
        child->setVisible(true);
    }
    // The list can be longer than slices; the surplus sprites stay hidden.
    return children;
}
