#include "map/QnMapBatchNode.h"

#include "map/QnMapSpriteCheck.h"

#include "stage/platform/Log.h"
#include "stage/scene/Sprite.h"

QnMapBatchNode* QnMapBatchNode::create() {
    return stage::createNode<QnMapBatchNode>();
}

void QnMapBatchNode::addChild(stage::Node* child, int zOrder, int tag) {
    if (getChildrenCount() == 0) {
        stage::Sprite* sprite = QnMapSpriteCheck(child);
        if (!sprite)
            return;
        // A sprite without a texture (one a script made empty) gives nothing to adopt.
        if (!initWithTexture(sprite->getTexture(), kCapacity)) {
            stage::logPrint(stage::LOG_ERROR, "QnMapBatchNode", "a sprite without a texture");
            return;
        }
    }
    stage::SpriteBatchNode::addChild(child, zOrder, tag);
}

void QnMapBatchNode::removeAllChildrenWithCleanup(bool cleanup) {
    // Before the first sprite there is no atlas to clear.
    if (getTextureAtlas())
        stage::SpriteBatchNode::removeAllChildrenWithCleanup(cleanup);
}

void QnMapBatchNode::visit() {
    if (getChildrenCount() == 0)
        return;
    stage::SpriteBatchNode::visit();
}
