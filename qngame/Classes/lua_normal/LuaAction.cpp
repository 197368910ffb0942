/*
 * Keeps each controller in a registry table under its action's number and has the script engine
 * call it every frame. initWithState stores the controller there, step records the frame time and
 * has callController run with the action itself as argument, and the destructor has dropController
 * clear the entry.
 */
#include "lua_normal/LuaAction.h"

#include "lua_normal/QnRegistrySlot.h"
#include "stage/base/Assert.h"
#include "stage/script/ScriptEngine.h"

#include <lua.hpp>

namespace {
// The registry slot of the action table: action id -> controller.
const char s_actionTableSlot = 0;
int s_actionCount = 0;

stage::ScriptEngine* scriptEngine() {
    return stage::ScriptEngineManager::sharedManager()->getScriptEngine();
}
} // namespace

LuaAction* LuaAction::createWithState(lua_State* L) {
    auto* action = new LuaAction();
    if (!action->initWithState(L)) {
        action->release();
        return nullptr;
    }
    action->autorelease();
    return action;
}

LuaAction::LuaAction() : m_nID(++s_actionCount) {}

LuaAction::~LuaAction() {
    // Without a state no controller was stored, so there is no entry to clear.
    if (!m_state)
        return;
    if (stage::ScriptEngine* engine = scriptEngine())
        engine->executeCustomFunction(dropController, this);
}

bool LuaAction::initWithState(lua_State* L) {
    STAGE_ASSERT(L, "L must be non-null!");
    initWithDuration(1.0f);
    m_state = L;
    QnPushSlotTable(L, &s_actionTableSlot, true);
    // The controller now lies just under the slot table. Storing a copy and popping the table
    // leaves the caller's stack as it was.
    lua_pushvalue(L, -2);
    lua_rawseti(L, -2, m_nID);
    lua_pop(L, 1);
    return true;
}

void LuaAction::step(float dt) {
    m_fDelta = dt;
    if (stage::ScriptEngine* engine = scriptEngine())
        engine->executeCustomFunction(callController, this);
}

void LuaAction::callController(lua_State* L, void* self) {
    auto* action = static_cast<LuaAction*>(self);
    int top = lua_gettop(L);
    QnPushSlotTable(L, &s_actionTableSlot, true);
    lua_rawgeti(L, -1, action->m_nID);
    if (!lua_isnil(L, -1)) {
        lua_getfield(L, -1, "QnFrameNext");
        if (lua_isfunction(L, -1)) {
            lua_pushvalue(L, -2);
            lua_pushnumber(L, action->m_fDelta);
            lua_pcall(L, 2, 0, 0); // a failing controller is the script's concern
        }
    }
    // Clears whatever was pushed, on every path, including the message a failed call leaves.
    lua_settop(L, top);
}

void LuaAction::dropController(lua_State* L, void* self) {
    QnPushSlotTable(L, &s_actionTableSlot, true);
    lua_pushnil(L);
    lua_rawseti(L, -2, static_cast<LuaAction*>(self)->m_nID);
    lua_pop(L, 1);
}
