#pragma once
// Overlays of many textures: one sprite batch node per texture, made when the first
// sprite of that texture arrives, and each sprite routed to its texture's batch node.
#include "stage/base/Dictionary.h"
#include "stage/scene/Layer.h"

class QnMapMultiBatchNode : public stage::Layer {
public:
    static constexpr unsigned int kCapacity = 29;

    static QnMapMultiBatchNode* create();
    ~QnMapMultiBatchNode() override;
    bool init() override;
    void addChild(stage::Node* child, int zOrder, int tag) override;
    using stage::Layer::addChild;

private:
    stage::Dictionary* m_batchNodes = nullptr; // GL texture name -> batch node
};
