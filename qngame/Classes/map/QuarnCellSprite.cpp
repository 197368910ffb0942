/*
 * Cuts one picture cell out of a shared texture and positions the result on the map. Cell
 * positions count whole cells, so still pictures and loop frames go through the same scaling by
 * the cell size.
 */
#include "map/QuarnCellSprite.h"

#include "stage/actions/RepeatForever.h"
#include "stage/scene/Animate.h"
#include "stage/scene/Animation.h"
#include "stage/scene/Sprite.h"
#include "stage/scene/SpriteFrame.h"

stage::Sprite* QuarnCellSprite(stage::Texture2D* texture, const QuarnCell& cell, int cellWidth,
                               int cellHeight) {
    const float cw = static_cast<float>(cellWidth), ch = static_cast<float>(cellHeight);
    auto rect = [&](int x, int y) { return stage::Rect(x * cw, y * ch, cw, ch); };
    // A cell that is not marked animated still becomes a loop if its position is negative and it
    // has frames.
    if (!cell.animated && cell.x >= 0 && cell.y >= 0)
        return stage::Sprite::createWithTexture(texture, rect(cell.x, cell.y));
    if (cell.frames.empty())
        return nullptr;
    stage::Animation* animation = stage::Animation::create();
    for (const auto& frame : cell.frames)
        animation->addSpriteFrame(
            stage::SpriteFrame::createWithTexture(texture, rect(frame.first, frame.second)));
    // The delay is divided by 60, so a delay of 6 gives 0.1 per frame.
    animation->setDelayPerUnit(cell.delay / 60.0f);
    stage::Sprite* sprite = stage::Sprite::createWithTexture(
        texture, rect(cell.frames[0].first, cell.frames[0].second));
    if (sprite)
        sprite->runAction(stage::RepeatForever::create(stage::Animate::create(animation)));
    return sprite;
}

void QuarnPlaceCellSprite(stage::Sprite* sprite, float startX, float startY, bool diamond,
                          int cellWidth, int cellHeight) {
    // On a diamond grid the start is the cell's top corner, already centred horizontally.
    sprite->setPosition(
        stage::Point(startX + (diamond ? 0 : cellWidth / 2.0f), startY - cellHeight / 2.0f));
}
