#include "lua_normal/QnThreadScript.h"

#include "QnThread/QnThread.h"
#include "lua_normal/QnLuaRegist.h"
#include "lua_normal/QnNotifyRun.h"
#include "script_support/LuaAutoMutex.h"
#include "script_support/ScriptLock.h"
#include "stage/script/ScriptNumbers.h"

#include <lua.hpp>

using QnNsThread::QnThread;

namespace {

// The arguments of one "QnThreadCreate" call, on the stack of the state that made it (a
// coroutine has its own).
class QnScriptCallArgs : public QnNsThread::IQnScriptGet {
public:
    explicit QnScriptCallArgs(lua_State* L) : m_state(L) {}

    int QnScriptGetInt(int index) override { return stage::scriptInteger<int>(m_state, index); }
    const char* QnScriptGetStr(int index) override {
        return lua_isstring(m_state, index) ? lua_tostring(m_state, index) : nullptr;
    }

private:
    lua_State* m_state;
};

int luaThreadCreate(lua_State* L, void* framework) {
    auto* thread = static_cast<QnThread*>(framework);
    // After the framework's end the closure outlives its object: it then does nothing.
    if (thread != QnThread::QnSharedThread())
        return 0;
    QnScriptCallArgs args(L);
    thread->QnThreadCommand(&args);
    return 0;
}

QnNsThread::QnIRun* deliverToScripts(QnNsThread::QnThreadDict* dict, void* state) {
    return new QnNsThread::QnNotifyRun(dict, static_cast<lua_State*>(state));
}

} // namespace

void QnThreadStartAll(lua_State* L) {
    QnThread* thread = QnThread::QnSharedThread();
    if (!thread)
        return;
    thread->QnStartAll(L, &deliverToScripts);
    LuaAutoMutex lock(getScriptLock());
    QnLuaRegist(L).QnLuaRegistMakeData("QnThreadCreate", &luaThreadCreate, thread);
}
