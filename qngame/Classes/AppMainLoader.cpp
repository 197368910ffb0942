/*
 * Starts the script side of the game: entering the scene schedules one call of loadMain(), which
 * runs the main module through the script engine. Without an engine it logs an error and the scene
 * stays as it is.
 */
#include "AppMainLoader.h"

#include "stage/platform/Log.h"
#include "stage/script/ScriptEngine.h"

namespace {
const char* const kMainModule = "lua/QnMain";
}

AppMainLoader* AppMainLoader::create() {
    return stage::createNode<AppMainLoader>();
}

void AppMainLoader::onEnter() {
    stage::Node::onEnter();
    scheduleOnce(schedule_selector(AppMainLoader::loadMain), 0);
}

void AppMainLoader::loadMain(float dt) {
    (void)dt;
    stage::ScriptEngine* engine = stage::ScriptEngineManager::sharedManager()->getScriptEngine();
    if (!engine) {
        stage::logPrint(stage::LOG_ERROR, "AppMainLoader", "no script engine to run %s",
                        kMainModule);
        return;
    }
    stage::logPrint(stage::LOG_DEBUG, "AppMainLoader", "loading %s", kMainModule);
    engine->executeScriptFile(kMainModule);
}
