/*
 * Keeps a retained dictionary of batch nodes by key for one map layer, and claims touches that
 * begin on it. The dictionary is made in init(), so the key lookups need init() to have succeeded.
 */
#include "map/QuarnMapLayer.h"

QuarnMapLayer* QuarnMapLayer::create() {
    return stage::createNode<QuarnMapLayer>();
}

// The pointer is still null when the base init() failed, hence the test before the release that
// pairs with the retain in init().
QuarnMapLayer::~QuarnMapLayer() {
    if (m_batchNodes)
        m_batchNodes->release();
}

bool QuarnMapLayer::init() {
    if (!stage::Layer::init())
        return false;
    m_batchNodes = stage::Dictionary::create();
    m_batchNodes->retain();
    return true;
}

stage::SpriteBatchNode* QuarnMapLayer::batchNodeForKey(const std::string& key) const {
    return static_cast<stage::SpriteBatchNode*>(m_batchNodes->objectForKey(key));
}

void QuarnMapLayer::setBatchNode(stage::SpriteBatchNode* node, const std::string& key) {
    m_batchNodes->setObject(node, key);
}

void QuarnMapLayer::start_timer() {
    schedule(schedule_selector(QuarnMapLayer::timerTick));
}

void QuarnMapLayer::stop_timer() {
    unschedule(schedule_selector(QuarnMapLayer::timerTick));
}

void QuarnMapLayer::timerTick(float) {}

bool QuarnMapLayer::touchBegan(stage::Touch*) {
    return true;
}
