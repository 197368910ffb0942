/*
 * Sorts sprites into batch nodes keyed by GL texture name; init must come before the first
 * addChild, which reads the dictionary made there.
 */
#include "map/QnMapMultiBatchNode.h"

#include "map/QnMapSpriteCheck.h"

#include "stage/gl/Texture2D.h"
#include "stage/scene/Sprite.h"
#include "stage/scene/SpriteBatchNode.h"

QnMapMultiBatchNode* QnMapMultiBatchNode::create() {
    return stage::createNode<QnMapMultiBatchNode>();
}

QnMapMultiBatchNode::~QnMapMultiBatchNode() {
    if (m_batchNodes)
        m_batchNodes->release();
}

bool QnMapMultiBatchNode::init() {
    if (!stage::Layer::init())
        return false;
    m_batchNodes = stage::Dictionary::create();
    // The destructor gives this reference back; its null test covers an init that failed earlier.
    m_batchNodes->retain();
    return true;
}

void QnMapMultiBatchNode::addChild(stage::Node* child, int zOrder, int tag) {
    stage::Sprite* sprite = QnMapSpriteCheck(child);
    if (!sprite)
        return;
    stage::Texture2D* texture = sprite->getTexture();
    const intptr_t name = texture ? static_cast<intptr_t>(texture->getName()) : 0;
    auto* batch = static_cast<stage::SpriteBatchNode*>(m_batchNodes->objectForKey(name));
    if (!batch) {
        batch = stage::SpriteBatchNode::createWithTexture(texture, kCapacity);
        if (!batch)
            return;
        m_batchNodes->setObject(batch, name);
        // The sprite that opens a batch decides the batch's zOrder and tag; those passed with
        // later sprites are dropped.
        stage::Layer::addChild(batch, zOrder, tag);
    }
    batch->addChild(sprite);
}
