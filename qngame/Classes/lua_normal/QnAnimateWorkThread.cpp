/*
 * Spreads the handling of a table of animation records over the steps of a work thread. doAnimates
 * stores the table in the registry under the job's id and lists its keys; each step then fetches
 * one record and passes it to the script function QnAnimate.QnManagerFrames. Cleanup and
 * destruction both remove the registry entry, which would otherwise keep the records alive.
 */
#include "lua_normal/QnAnimateWorkThread.h"

#include "lua_normal/QnRegistrySlot.h"
#include "stage/script/ScriptEngine.h"
#include "stage/script/ScriptNumbers.h"

#include <lua.hpp>

namespace {
// The registry slot of the job table: job object id -> the records table.
const char s_jobTableSlot = 0;

// Without a script engine the call is skipped, so a job may be destroyed after the engine is gone.
void withState(stage::ScriptEngine::CustomFunction function, void* job) {
    if (stage::ScriptEngine* engine =
            stage::ScriptEngineManager::sharedManager()->getScriptEngine())
        engine->executeCustomFunction(function, job);
}
} // namespace

QnAnimateWorkThread* QnAnimateWorkThread::create(lua_State* L) {
    auto* job = new QnAnimateWorkThread();
    job->init(L);
    job->autorelease();
    return job;
}

QnAnimateWorkThread::~QnAnimateWorkThread() {
    withState(dropRecords, this);
}

bool QnAnimateWorkThread::init(lua_State* L) {
    WorkThread::init(0.07f);
    m_state = L;
    QnPushSlotTable(L, &s_jobTableSlot, true);
    lua_pop(L, 1);
    return true;
}

void QnAnimateWorkThread::doAnimates(int handler, int table) {
    lua_State* L = m_state;
    // A relative index would shift with the pushes below, so it is made absolute first: with 5
    // values on the stack, -1 becomes 5.
    table = table < 0 ? lua_gettop(L) + table + 1 : table;
    QnPushSlotTable(L, &s_jobTableSlot, true);
    lua_pushvalue(L, table);
    lua_rawseti(L, -2, static_cast<int>(getID()));
    lua_pop(L, 1);
    m_items.clear();
    lua_pushnil(L);
    while (lua_next(L, table)) {
        // Only the key at -2 is kept; the pop removes the value and leaves the key for lua_next.
        m_items.push_back(stage::scriptInteger<int>(L, -2));
        lua_pop(L, 1);
    }
    // The count has to be set before the start, and the keys gathered before it.
    m_sTotal = static_cast<int>(m_items.size());
    startWithScriptFunc(handler);
}

void QnAnimateWorkThread::step(int index) {
    WorkThread::step(index);
    // The static callback receives just the job, so the step number reaches it through this field.
    m_nStep = index;
    withState(animate, this);
}

void QnAnimateWorkThread::cleanup() {
    withState(dropRecords, this);
    m_items.clear();
    WorkThread::cleanup();
}

void QnAnimateWorkThread::animate(lua_State* L, void* self) {
    auto* job = static_cast<QnAnimateWorkThread*>(self);
    int top = lua_gettop(L);
    QnPushSlotTable(L, &s_jobTableSlot, true);
    lua_rawgeti(L, -1, static_cast<int>(job->getID()));
    if (lua_istable(L, -1)) {
        lua_rawgeti(L, -1, job->m_items[static_cast<size_t>(job->m_nStep)]);
        lua_getfield(L, LUA_GLOBALSINDEX, "QnAnimate");
        if (lua_istable(L, -1)) {
            lua_getfield(L, -1, "QnManagerFrames");
            // The record lies below the QnAnimate table and the function, hence -3.
            lua_pushvalue(L, -3);
            lua_pcall(L, 1, 0, 0); // the manager's errors are the scripts' concern
        }
    }
    // Restores the stack on every path, including an error message left by a failed call.
    lua_settop(L, top);
}

// Storing nil removes the entry; doing so again, as when cleanup is followed by destruction,
// changes nothing.
void QnAnimateWorkThread::dropRecords(lua_State* L, void* self) {
    QnPushSlotTable(L, &s_jobTableSlot, true);
    lua_pushnil(L);
    lua_rawseti(L, -2, static_cast<int>(static_cast<QnAnimateWorkThread*>(self)->getID()));
    lua_pop(L, 1);
}
