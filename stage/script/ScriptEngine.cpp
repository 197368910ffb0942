#include "stage/script/ScriptEngine.h"

#include "stage/base/SharedInstance.h"

namespace stage {

ScriptEngineManager* ScriptEngineManager::sharedManager() {
    return SharedInstance<ScriptEngineManager>::get();
}

void ScriptEngineManager::purgeSharedManager() {
    SharedInstance<ScriptEngineManager>::purge();
}

// The slot still holds the manager while the engine is released: a script object that
// dies with it asks the manager, finds no engine and leaves the records alone.
ScriptEngineManager::~ScriptEngineManager() {
    removeScriptEngine();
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
