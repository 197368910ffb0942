#include "QnThread/QnThread.h"

#include "QnThread/QnNotifyObject.h"
#include "QnThread/QnThreadRun.h"
#include "QnThread/QnThreadUse.h"
#include "lua_normal/QnLuaRegist.h"
#include "script_support/LuaAutoMutex.h"
#include "script_support/ScriptLock.h"

#include <lua.hpp>

namespace QnNsThread {

QnThread* QnThread::sThread = nullptr;

QnThread::QnThread() = default;

QnThread::~QnThread() {
    if (sThread == this)
        sThread = nullptr;
}

void QnThread::QnStartAll(void* state) {
    m_pState = static_cast<lua_State*>(state);
    QnNotifyObject::startPump();
    LuaAutoMutex lock(getScriptLock());
    QnLuaRegist(m_pState).QnLuaRegistMakeData("QnThreadCreate", &QnThread::luaThreadCreate, this);
    QnThreadUse::QnThreadInitAll(this);
}

int QnThread::luaThreadCreate(lua_State* L, void* self) {
    auto* thread = static_cast<QnThread*>(self);
    // After QnRelease the closure outlives its object: it then does nothing.
    if (thread != sThread)
        return 0;
    lua_State* outer = thread->m_pCallState;
    thread->m_pCallState = L;
    QnThreadUse::QnThreadLuaRequest(thread, thread);
    thread->m_pCallState = outer;
    return 0;
}

int QnThread::QnScriptGetInt(int index) {
    return static_cast<int>(lua_tointeger(m_pCallState, index));
}

const char* QnThread::QnScriptGetStr(int index) {
    return lua_isstring(m_pCallState, index) ? lua_tostring(m_pCallState, index) : nullptr;
}

void QnThread::QnThreadCreate(IQnThreadInst* inst) {
    QnPlatCreateOne(new QnThreadRun(inst, m_pState, this));
}

void QnThread::QnThreadQuestRun(QnIRun* run) {
    QnPlatCreateOne(run);
}

void QnThread::QnThreadNotifyRun(QnIRun* run) {
    QnPlatNotifyMain(run);
}

void QnThread::QnReply(QnIRun* run) {
    run->run();
    run->release();
}

void QnThread::QnRespond(QnIRun* run) {
    QnReply(run);
}

void QnThread::QnRelease() {
    QnThreadUse::QnThreadCancelAll();
    if (sThread == this)
        sThread = nullptr;
    dropForWorker();
}

void QnThread::dropForWorker() {
    if (m_nHolds.fetch_sub(1, std::memory_order_acq_rel) == 1)
        delete this;
}

} // namespace QnNsThread
