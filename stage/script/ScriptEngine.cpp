#include "stage/script/ScriptEngine.h"

namespace stage {

static ScriptEngineManager* s_manager = nullptr;

ScriptEngineManager* ScriptEngineManager::sharedManager() {
    if (!s_manager)
        s_manager = new ScriptEngineManager();
    return s_manager;
}

void ScriptEngineManager::purgeSharedManager() {
    if (s_manager)
        s_manager->removeScriptEngine();
    delete s_manager;
    s_manager = nullptr;
}

void ScriptEngineManager::setScriptEngine(ScriptEngine* engine) {
    Ref::setScriptRecordDropper([](int luaID) {
        if (ScriptEngine* current = ScriptEngineManager::sharedManager()->getScriptEngine())
            current->removeObjectByID(luaID);
    });
    assignRetained(m_pScriptEngine, engine);
}

void ScriptEngineManager::removeScriptEngine() {
    // Cleared before the release so that objects dying with the engine do not call back.
    ScriptEngine* engine = m_pScriptEngine;
    m_pScriptEngine = nullptr;
    if (engine)
        engine->release();
}

} // namespace stage
