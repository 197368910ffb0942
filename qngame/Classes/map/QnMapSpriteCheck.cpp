#include "map/QnMapSpriteCheck.h"

#include "stage/base/Assert.h"
#include "stage/scene/Sprite.h"

stage::Sprite* QnMapSpriteCheck(stage::Node* child) {
    STAGE_ASSERT(child, "child should not be null");
    stage::Sprite* sprite = dynamic_cast<stage::Sprite*>(child);
    STAGE_ASSERT(sprite, "QnMapBatchNode only supports Sprites as children");
    return sprite;
}
