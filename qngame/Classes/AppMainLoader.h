#pragma once
// Stands where the resource-check scene goes: once on screen it loads the scripts'
// main module "lua/QnMain" through the script engine, and the scripts take over.
#include "stage/scene/Node.h"

class AppMainLoader : public stage::Node {
public:
    static AppMainLoader* create();
    void onEnter() override;

private:
    // Runs in the first scheduler step after the scene is on screen, not inside the
    // scene switch, so that the main module may replace the scene at once.
    void loadMain(float dt);
};
