#pragma once
// One of the map's twelve ground and object layers. It holds one sprite batch node per
// texture that its cells use, keyed by the texture's "RES_<id>" key.
#include "stage/base/Dictionary.h"
#include "stage/scene/Layer.h"
#include "stage/scene/SpriteBatchNode.h"

#include <string>

class QuarnMapLayer : public stage::Layer {
public:
    static QuarnMapLayer* create();
    ~QuarnMapLayer() override;
    bool init() override;

    stage::SpriteBatchNode* batchNodeForKey(const std::string& key) const;
    void setBatchNode(stage::SpriteBatchNode* node, const std::string& key);

    void start_timer();
    void stop_timer();
    void timerTick(float dt);

    // A touch that starts on a map layer is claimed; the rest do nothing.
    bool touchBegan(stage::Touch* touch) override;

private:
    stage::Dictionary* m_batchNodes = nullptr;
};
