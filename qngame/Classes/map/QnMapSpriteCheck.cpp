/*
 * Narrows a node with dynamic_cast, which also yields null for a null child, so one test covers
 * both refusals.
 */
#include "map/QnMapSpriteCheck.h"

#include "stage/platform/Log.h"
#include "stage/scene/Sprite.h"

stage::Sprite* QnMapSpriteCheck(stage::Node* child) {
    stage::Sprite* sprite = dynamic_cast<stage::Sprite*>(child);
    if (!sprite)
        stage::logPrint(stage::LOG_ERROR, "QnMapBatchNode", "addChild refused: %s",
                        child ? "only sprites join a map batch" : "no child");
    return sprite;
}
