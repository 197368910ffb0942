#pragma once
// A sprite batch node for overlays whose texture is known only when the first sprite
// arrives: an empty node adopts the texture of the sprite added to it, and draws nothing
// while it stays empty. Later sprites must share that texture until it is empty again.
#include "stage/scene/SpriteBatchNode.h"

class QnMapBatchNode : public stage::SpriteBatchNode {
public:
    static constexpr unsigned int kCapacity = 29;

    static QnMapBatchNode* create();
    void addChild(stage::Node* child, int zOrder, int tag) override;
    using stage::SpriteBatchNode::addChild;
    void removeAllChildrenWithCleanup(bool cleanup) override;
    void visit() override;
};
