#pragma once
// A process-wide layer, active without being part of any scene, that turns the
// hardware back and menu keys into calls of its script handler (3 = back, 4 = menu).
#include "stage/scene/Layer.h"

class QnMainLayer : public stage::Layer {
public:
    // Created on first call and registered for keys and touches at once.
    static QnMainLayer* sharedLayer();
    ~QnMainLayer() override;

    void keyBackClicked() override;
    void keyMenuClicked() override;

private:
    QnMainLayer() = default;
    void callHandler(int event);

    static QnMainLayer* s_pLayer;
};
