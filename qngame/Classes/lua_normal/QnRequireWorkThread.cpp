/*
 * Copies the module names out of a Lua table into strings first, so that later steps can load them
 * by index without the table.
 */
#include "lua_normal/QnRequireWorkThread.h"

#include "stage/script/ScriptEngine.h"

#include <lua.hpp>

QnRequireWorkThread* QnRequireWorkThread::create(lua_State* L) {
    auto* job = new QnRequireWorkThread();
    job->init(L);
    job->autorelease();
    return job;
}

bool QnRequireWorkThread::init(lua_State* L) {
    WorkThread::init(0.11f);
    m_state = L;
    return true;
}

void QnRequireWorkThread::doRequires(int handler, int table) {
    lua_State* L = m_state;
    // The pushes below would shift a relative index, so it is made absolute: -1 with 5 values on
    // the stack becomes 5.
    table = table < 0 ? lua_gettop(L) + table + 1 : table;
    m_items.clear();
    lua_pushnil(L);
    while (lua_next(L, table)) {
        // A copy of the key: converting the key itself would confuse the traversal.
        lua_pushvalue(L, -2);
        size_t length = 0;
        const char* name = lua_tolstring(L, -1, &length);
        m_items.emplace_back(name ? std::string(name, length) : std::string());
        // Drops the copy and the value but keeps the original key, which lua_next needs to find
        // the next entry.
        lua_pop(L, 2);
    }
    m_sTotal = static_cast<int>(m_items.size());
    startWithScriptFunc(handler);
}

void QnRequireWorkThread::step(int index) {
    WorkThread::step(index);
    if (stage::ScriptEngine* engine =
            stage::ScriptEngineManager::sharedManager()->getScriptEngine())
        engine->executeScriptFile(m_items[static_cast<size_t>(index)].c_str());
}

void QnRequireWorkThread::cleanup() {
    m_items.clear();
    WorkThread::cleanup();
}
