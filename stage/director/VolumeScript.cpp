/*
 * Sends a new volume to a script function and gives its handler back on destruction; both steps
 * are skipped when the handler is 0 or no script engine is set.
 */
#include "stage/director/VolumeScript.h"

#include "stage/script/ScriptEngine.h"

namespace stage {

VolumeScript::~VolumeScript() {
    if (!m_nHandler)
        return;
    if (ScriptEngine* engine = ScriptEngineManager::sharedManager()->getScriptEngine())
        engine->removeLuaHandler(m_nHandler);
}

void VolumeScript::limitExceed(int volume) {
    if (!m_nHandler)
        return;
    if (ScriptEngine* engine = ScriptEngineManager::sharedManager()->getScriptEngine())
        engine->executeFunctionWithIntegerData(m_nHandler, volume);
}

} // namespace stage
