/*
 * Swaps handler numbers in the shared slots and gives replaced ones back to the engine.
 */
#include "bridges/BridgeHandlers.h"

#include "stage/script/ScriptEngine.h"

BridgeHandlers& BridgeHandlers::shared() {
    static BridgeHandlers s_handlers;
    return s_handlers;
}

void BridgeHandlers::store(int BridgeHandlers::*slot, int handler) {
    int& stored = shared().*slot;
    const int replaced = stored;
    stored = handler;
    // An empty slot has nothing to give back, and storing 7 over 7 must not remove the handler
    // still in use.
    if (!replaced || replaced == handler)
        return;
    if (stage::ScriptEngine* engine =
            stage::ScriptEngineManager::sharedManager()->getScriptEngine())
        engine->removeLuaHandler(replaced);
}
