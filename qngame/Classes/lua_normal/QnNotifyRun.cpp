/*
 * Delivers a record through the script engine, which calls back into QnLuaNotify with the Lua
 * state to use. The arguments are pushed through the QnScriptPut methods, which write to m_pState,
 * so that field is set first. A record is delivered once, as its pointer is null afterwards.
 */
#include "lua_normal/QnNotifyRun.h"

#include "QnThread/QnThread.h"
#include "QnThread/QnThreadDict.h"
#include "lua_normal/LuaBuffer.h"
#include "stage/script/ScriptEngine.h"

#include <cstring>
#include <lua.hpp>

namespace QnNsThread {

QnNotifyRun::QnNotifyRun(QnThreadDict* dict, lua_State* state) : m_pDict(dict), m_pState(state) {}

QnNotifyRun::~QnNotifyRun() {
    if (m_pDict)
        m_pDict->release();
}

void QnNotifyRun::run() {
    stage::ScriptEngine* engine = stage::ScriptEngineManager::sharedManager()->getScriptEngine();
    if (!engine)
        return;
    engine->executeCustomFunction(
        [](lua_State* L, void* self) { QnLuaNotify(L, static_cast<QnNotifyRun*>(self)); }, this);
}

void QnNotifyRun::release() {
    // The object deletes itself, so it must have been created with new.
    delete this;
}

int QnNotifyRun::QnLuaNotify(lua_State* L, QnNotifyRun* run) {
    // The state in hand is the one to push on.
    run->m_pState = L;
    lua_pushstring(L, "QnMessageHandle");
    lua_rawget(L, LUA_GLOBALSINDEX);
    if (lua_isnil(L, -1)) {
        lua_pop(L, 1);
    } else {
        // Taken with the handler already on the stack, so the growth above it is the argument
        // count.
        const int top = lua_gettop(L);
        QnThread::QnPushRecordArgs(run, run->m_pDict);
        if (lua_pcall(L, lua_gettop(L) - top, 0, 0) != 0)
            lua_pop(L, 1);
    }
    run->m_pDict->release();
    // Cleared so that the destructor does not release the record a second time.
    run->m_pDict = nullptr;
    return 0;
}

void QnNotifyRun::QnScriptPutInt(int value) {
    lua_pushinteger(m_pState, value);
}

void QnNotifyRun::QnScriptPutStr(const char* text) {
    lua_pushstring(m_pState, text);
}

void QnNotifyRun::QnScriptPutBuf(void* data, int size) {
    lua_pushbuffer(m_pState, data, size);
}

void QnNotifyRun::QnScriptPutRawBuf(void* data, int size) {
    void* block = lua_newuserdata(m_pState, size);
    std::memcpy(block, data, size);
}

} // namespace QnNsThread
