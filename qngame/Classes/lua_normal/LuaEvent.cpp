/*
 * Ties one script handler to the notification centre. listenEvent adds the observer for a type,
 * the two listener methods turn an arriving notification back into its number, and callHandler
 * hands that number to the script engine.
 */
#include "lua_normal/LuaEvent.h"

#include "stage/director/NotificationCenter.h"
#include "stage/script/ScriptEngine.h"

namespace {
const char* const kForeground = "event_come_to_foreground";
const char* const kBackground = "event_come_to_background";

stage::ScriptEngine* scriptEngine() {
    return stage::ScriptEngineManager::sharedManager()->getScriptEngine();
}
} // namespace

LuaEvent::~LuaEvent() {
    stage::NotificationCenter* centre = stage::NotificationCenter::sharedNotificationCenter();
    // Both names are removed whatever listenEvent was called with, as the object keeps no record
    // of what it listens to.
    centre->removeObserver(this, kForeground);
    centre->removeObserver(this, kBackground);
    // A handler number of 0 stands for no handler, so nothing is released.
    if (m_nHandler)
        if (stage::ScriptEngine* engine = scriptEngine())
            engine->removeLuaHandler(m_nHandler);
}

void LuaEvent::listenToForeground(stage::Ref*) {
    callHandler(1);
}

void LuaEvent::listenToBackground(stage::Ref*) {
    callHandler(2);
}

void LuaEvent::listenEvent(int type) {
    stage::NotificationCenter* centre = stage::NotificationCenter::sharedNotificationCenter();
    if (type == 1)
        centre->addObserver(this, callfuncO_selector(LuaEvent::listenToForeground), kForeground,
                            nullptr);
    else if (type == 2)
        centre->addObserver(this, callfuncO_selector(LuaEvent::listenToBackground), kBackground,
                            nullptr);
}

void LuaEvent::callHandler(int value) {
    if (stage::ScriptEngine* engine = scriptEngine())
        engine->executeFunctionWithIntegerData(m_nHandler, value);
}
