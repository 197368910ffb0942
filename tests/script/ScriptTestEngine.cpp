/*
 * Runs Lua code for tests on the shared engine and captures log messages. Work on the Lua state
 * goes through the engine's plain callback interface, with withState passing a std::function
 * through its data pointer; run, eval and handler build on that and turn Lua failures into return
 * values. Setup installs the engine before registering the API, and teardown removes it before
 * closing the state.
 */
#include "ScriptTestEngine.h"

#include "QnMainLayer.h"
#include "lua_normal/LuaNormal.h"
#include "lua_normal/QnLuaRegist.h"
#include "lua_normal/QnMainBoard.h"
#include "lua_normal/QnValueText.h"
#include "script_support/LuaEngine.h"
#include "stage/base/AutoreleasePool.h"
#include "stage/platform/Log.h"
#include "stage/script/ScriptEngine.h"

namespace {

void registerApi(lua_State* L, void*) {
    QnSetMainBoardSource([]() -> stage::Layer* { return QnMainLayer::sharedLayer(); });
    QnLuaRegist regist(L);
    QnLuaRegistCallbackAll(&regist);
}

struct Call {
    // Borrowed from the caller of withState, so the callback has to finish before that call
    // returns.
    const std::function<void(lua_State*)>* fn;
};

void callWith(lua_State* L, void* data) {
    (*static_cast<Call*>(data)->fn)(L);
}

} // namespace

ScriptTestEngine::ScriptTestEngine(stage::Clock* collectorClock) {
    // Set just around the engine() call and then cleared, so an engine created later does not pick
    // up this test's clock.
    LuaEngine::setCollectorClock(collectorClock);
    m_engine = LuaEngine::engine();
    // This reference keeps m_engine valid in the destructor after the manager has let go of it.
    m_engine->retain();
    LuaEngine::setCollectorClock(nullptr);
    stage::ScriptEngineManager::sharedManager()->setScriptEngine(m_engine);
    m_engine->executeCustomFunction(registerApi, nullptr);
}

ScriptTestEngine::~ScriptTestEngine() {
    stage::ScriptEngineManager::sharedManager()->removeScriptEngine();
    m_engine->closeState();
    m_engine->release();
    stage::PoolManager::sharedPoolManager()->drain();
}

void ScriptTestEngine::withState(const std::function<void(lua_State*)>& fn) {
    Call call{&fn};
    m_engine->executeCustomFunction(callWith, &call);
}

std::string ScriptTestEngine::run(const std::string& code) {
    std::string error;
    withState([&](lua_State* L) {
        // Loading and running both leave their error message on top of the stack, so one pop
        // serves either failure.
        if (luaL_loadstring(L, code.c_str()) != 0 || lua_pcall(L, 0, 0, 0) != 0) {
            error = QnValueText(L, -1);
            lua_pop(L, 1);
        }
    });
    return error;
}

std::string ScriptTestEngine::eval(const std::string& expression) {
    std::string text;
    withState([&](lua_State* L) {
        // The number of results is unknown beforehand, so they are found as everything above this
        // mark.
        int top = lua_gettop(L);
        std::string code = "return " + expression;
        if (luaL_loadstring(L, code.c_str()) != 0 || lua_pcall(L, 0, LUA_MULTRET, 0) != 0) {
            text = "error: " + QnValueText(L, -1);
        } else {
            for (int i = top + 1; i <= lua_gettop(L); ++i) {
                if (i > top + 1)
                    text += ", ";
                text += QnValueText(L, i);
            }
        }
        lua_settop(L, top);
    });
    return text;
}

int ScriptTestEngine::handler(const std::string& expression) {
    // Stays 0 when the expression fails to load or run.
    int ref = 0;
    withState([&](lua_State* L) {
        std::string code = "return " + expression;
        if (luaL_loadstring(L, code.c_str()) == 0 && lua_pcall(L, 0, 1, 0) == 0)
            ref = luaL_ref(L, LUA_REGISTRYINDEX);
    });
    return ref;
}

LogCapture::LogCapture() {
    stage::setLogSink([this](int, const std::string&, const std::string& message) {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_lines.push_back(message);
    });
}

LogCapture::~LogCapture() {
    // The sink captures this object, so it is removed before the members go.
    stage::setLogSink(nullptr);
}

std::vector<std::string> LogCapture::lines() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_lines;
}

std::vector<std::string> LogCapture::matching(const std::string& text) const {
    std::vector<std::string> out;
    // Works on a copy, so the search does not hold the mutex.
    for (const std::string& line : lines())
        if (line.find(text) != std::string::npos)
            out.push_back(line);
    return out;
}
