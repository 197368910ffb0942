#include "QnMainLayer.h"

#include "stage/script/ScriptEngine.h"

QnMainLayer* QnMainLayer::s_pLayer = nullptr;

namespace {
const int kEventBack = 3;
const int kEventMenu = 4;
} // namespace

QnMainLayer* QnMainLayer::sharedLayer() {
    if (!s_pLayer) {
        auto* layer = new QnMainLayer();
        layer->init();
        layer->autorelease();
        // The shared slot holds the layer for the rest of the process.
        layer->retain();
        s_pLayer = layer;
        // Not part of any scene: entering directly registers it with the dispatchers.
        layer->onEnter();
        layer->setKeypadEnabled(true);
        layer->setTouchEnabled(true);
    }
    return s_pLayer;
}

QnMainLayer::~QnMainLayer() {
    if (s_pLayer == this)
        s_pLayer = nullptr;
}

void QnMainLayer::keyBackClicked() {
    callHandler(kEventBack);
}

void QnMainLayer::keyMenuClicked() {
    callHandler(kEventMenu);
}

void QnMainLayer::callHandler(int event) {
    if (!getScriptHandler())
        return;
    if (auto* engine = stage::ScriptEngineManager::sharedManager()->getScriptEngine())
        engine->executeFunctionWithIntegerData(getScriptHandler(), event);
}
