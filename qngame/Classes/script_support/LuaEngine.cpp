/*
 * Runs Lua functions for native code on one state that the collector thread also steps. A handler
 * call takes the script lock, pushes its arguments and lets _executeFunctionByHandler put the
 * function beneath them, run it protected, convert the result and clear the stack. Arguments can
 * also be pushed one at a time and used by a later executeFunctionByHandler. init sets up the
 * lock, the libraries and the collector in that order, and closeState takes them down in reverse.
 */
#include "script_support/LuaEngine.h"

#include "script_support/LuaAutoMutex.h"
#include "script_support/LuaGCAsync.h"
#include "script_support/QnDebug.h"
#include "script_support/ScriptLock.h"
#include "stage/base/Assert.h"
#include "stage/base/Clock.h"
#include "stage/base/Touch.h"
#include "stage/director/Director.h"
#include "stage/platform/Log.h"
#include "stage/script/BindingEvents.h"
#include "stage/script/BindingLibrary.h"
#include "stage/script/ObjectRecords.h"
#include "stage/script/ScriptNumbers.h"
#include "stage/script/ScriptRetains.h"
#include "stage/script/StageBindings.h"

#include <lua.hpp>

extern "C" {
int luaopen_cjson(lua_State* L);
int luaopen_cjson_safe(lua_State* L);
}

namespace {

const char* const kTag = "LuaEngine";
// A lock wait longer than this on the per-frame path means the collector held the lock.
constexpr int64_t kLockWaitLogMillis = 4;

bool s_stateOpen = false;
stage::Clock* s_collectorClock = nullptr;

stage::Clock* engineClock() {
    return s_collectorClock ? s_collectorClock : stage::Clock::system();
}

void refuse() {
    STAGE_ASSERT(false, "script not thread safe!");
}

// Opens a library module and publishes it under package.loaded[name] and, when
// global is given, under that global name.
void openModule(lua_State* L, lua_CFunction open, const char* name, const char* global) {
    // The stack grows to module, package, loaded, then a copy of the module that lua_setfield
    // consumes. Popping two leaves the module, which becomes the global or is dropped, so the
    // stack ends as it began.
    lua_pushcfunction(L, open);
    lua_call(L, 0, 1);
    lua_getglobal(L, "package");
    lua_getfield(L, -1, "loaded");
    lua_pushvalue(L, -3);
    lua_setfield(L, -2, name);
    lua_pop(L, 2);
    if (global)
        lua_setglobal(L, global);
    else
        lua_pop(L, 1);
}

// Design coordinates of a touch: view -> GL -> design window.
stage::Point designLocation(stage::Touch* touch) {
    stage::Director* director = stage::Director::sharedDirector();
    return director->getAbstractPointFromWindowPoint(
        director->convertToGL(touch->getLocationInView()));
}

int customTrampoline(lua_State* L) {
    // The upvalues are the two light userdata that executeCustomFunction bound: first the
    // function, then its data.
    auto function = reinterpret_cast<stage::ScriptEngine::CustomFunction>(
        lua_touserdata(L, lua_upvalueindex(1)));
    function(L, lua_touserdata(L, lua_upvalueindex(2)));
    return 0;
}

void logError(lua_State* L) {
    // Lua errors can be any value. For a table lua_tostring gives null, and the type name "table"
    // is logged instead. The value stays on the stack for the caller to clear.
    const char* message = lua_tostring(L, -1);
    stage::logPrint(stage::LOG_DEBUG, kTag, "[LUA ERROR] %s",
                    message ? message : luaL_typename(L, -1));
}

} // namespace

// The engine is autoreleased, so a caller that keeps it must retain it. If init fails, the engine
// is still returned, but with a null state, and its locked entries return 0.
LuaEngine* LuaEngine::engine() {
    auto* engine = new LuaEngine();
    engine->init();
    engine->autorelease();
    return engine;
}

LuaEngine::~LuaEngine() {
    closeState();
}

void LuaEngine::setCollectorClock(stage::Clock* clock) {
    s_collectorClock = clock;
}

bool LuaEngine::init() {
    STAGE_ASSERT(!s_stateOpen, "lua state must be single instance!");
    m_state = luaL_newstate();
    if (!m_state) {
        stage::logPrint(stage::LOG_ERROR, kTag, "cannot create the Lua state");
        return false;
    }
    s_stateOpen = true;
    // The lock has to exist before openLibraries takes it, and the libraries must be in place
    // before the collector thread starts working on the same state.
    initScriptLock();
    openLibraries();
    m_pLuaGC = LuaGCAsync::create(m_state, s_collectorClock);
    // create returns an autoreleased object; this retain is the one closeState gives back.
    m_pLuaGC->retain();
    m_pLuaGC->start();
    return true;
}

void LuaEngine::openLibraries() {
    LuaAutoMutex lock(getScriptLock());
    // The standard libraries come first, because openModule needs the package table they create.
    luaL_openlibs(m_state);
    tolua_StageBindings_open(m_state);
    stage::guardBindingEvents(m_state);
    stage::trimBindingLibrary(m_state);
    stage::openScriptRetains(m_state);
    stage::openObjectRecords(m_state);
    openModule(m_state, luaopen_cjson, "cjson", "cjson");
    // Without a global name this module is reached only through require, which finds it in
    // package.loaded.
    openModule(m_state, luaopen_cjson_safe, "cjson.safe", nullptr);
    lua_settop(m_state, 0);
}

void LuaEngine::closeState() {
    if (!m_state)
        return;
    if (m_pLuaGC) {
        // finish joins the collector thread, which may be waiting for the script lock, so it must
        // run before the lock is taken below; joining with the lock held could deadlock.
        m_pLuaGC->finish();
        stage::releaseAndClear(m_pLuaGC);
    }
    {
        LuaAutoMutex lock(getScriptLock());
        // Needs a live state, so it comes before lua_close.
        stage::releaseScriptRetains(m_state);
        lua_close(m_state);
        // A null state makes a second closeState return at once, as when the destructor follows an
        // explicit close.
        m_state = nullptr;
    }
    destroyScriptLock();
    s_stateOpen = false;
}

// Handing out the raw state would let callers use it without the script lock.
lua_State* LuaEngine::getLuaState() {
    refuse();
    return nullptr;
}

int LuaEngine::removeObjectByID(int id) {
    if (!m_state)
        return 0;
    LuaAutoMutex lock(getScriptLock());
    return stage::removeObjectRecord(m_state, id);
}

int LuaEngine::removeLuaHandler(int handler) {
    if (!m_state)
        return 0;
    LuaAutoMutex lock(getScriptLock());
    // The registry may give the freed number to a new function, so a handler must not be called
    // after its removal.
    luaL_unref(m_state, LUA_REGISTRYINDEX, handler);
    return 0;
}

int LuaEngine::addSearchPath(const char*) {
    refuse();
    return 0;
}

int LuaEngine::executeString(const char*) {
    refuse();
    return 0;
}

int LuaEngine::executeScriptFile(const char* name) {
    if (!m_state)
        return 0;
    LuaAutoMutex lock(getScriptLock());
    // Because require runs a module once, calling this again with a name that already loaded does
    // not run the script again. An error is only logged; the return value is 0 either way.
    lua_getglobal(m_state, "require");
    lua_pushstring(m_state, name);
    if (lua_pcall(m_state, 1, 0, 0) != 0)
        logError(m_state);
    lua_settop(m_state, 0);
    return 0;
}

int LuaEngine::executeGlobalFunction(const char*) {
    refuse();
    return 0;
}

// The caller must have pushed nargs values beforehand: pushIntegerToLuaStack(7), then
// pushStringToLuaStack("a"), then this with nargs 2 calls the function with (7, "a").
int LuaEngine::executeFunctionByHandler(int handler, int nargs) {
    if (!m_state)
        return 0;
    LuaAutoMutex lock(getScriptLock());
    return _executeFunctionByHandler(handler, nargs);
}

int LuaEngine::executeFunctionWithIntegerData(int handler, int n) {
    if (!m_state)
        return 0;
    LuaAutoMutex lock(getScriptLock());
    lua_pushinteger(m_state, n);
    return _executeFunctionByHandler(handler, 1);
}

int LuaEngine::executeFunctionWithFloatData(int handler, float x) {
    if (!m_state)
        return 0;
    int64_t waited = 0;
    LuaAutoMutex lock(getScriptLock(), engineClock(), waited);
    // waited stays 0 when the lock was free or this thread already held it. A wait of 4 ms passes
    // silently; 5 ms is logged.
    if (waited > kLockWaitLogMillis)
        stage::logPrint(stage::LOG_DEBUG, kTag,
                        "LUA GC LuaEngine::executeFunctionWithFloatData (%d)",
                        static_cast<int>(waited));
    lua_pushnumber(m_state, x);
    return _executeFunctionByHandler(handler, 1);
}

int LuaEngine::executeFunctionWithBooleanData(int handler, bool b) {
    if (!m_state)
        return 0;
    LuaAutoMutex lock(getScriptLock());
    lua_pushboolean(m_state, b);
    return _executeFunctionByHandler(handler, 1);
}

int LuaEngine::executeFunctionWithObject(int handler, stage::Ref* object, const char* typeName) {
    if (!m_state)
        return 0;
    LuaAutoMutex lock(getScriptLock());
    stage::pushRefObject(m_state, object, typeName);
    return _executeFunctionByHandler(handler, 1);
}

// The value stays on the stack after the lock is released, until a handler call uses it. The
// result is the new stack height, or 0 without a state.
int LuaEngine::pushIntegerToLuaStack(int n) {
    if (!m_state)
        return 0;
    LuaAutoMutex lock(getScriptLock());
    lua_pushinteger(m_state, n);
    return lua_gettop(m_state);
}

int LuaEngine::pushFloatToLuaStack(int n) {
    if (!m_state)
        return 0;
    // Under the lock like every other push: the collector thread steps the same state.
    LuaAutoMutex lock(getScriptLock());
    lua_pushnumber(m_state, n);
    return lua_gettop(m_state);
}

int LuaEngine::pushBooleanToLuaStack(int) {
    refuse();
    return 0;
}

int LuaEngine::pushStringToLuaStack(const char* s) {
    if (!m_state)
        return 0;
    LuaAutoMutex lock(getScriptLock());
    lua_pushstring(m_state, s);
    return lua_gettop(m_state);
}

int LuaEngine::pushObjectToLuaStack(stage::Ref*, const char*) {
    refuse();
    return 0;
}

int LuaEngine::executeTouchEvent(int handler, int eventType, stage::Touch* touch) {
    if (!m_state)
        return 0;
    LuaAutoMutex lock(getScriptLock());
    stage::Point p = designLocation(touch);
    lua_pushinteger(m_state, eventType);
    lua_pushnumber(m_state, p.x);
    lua_pushnumber(m_state, p.y);
    return _executeFunctionByHandler(handler, 3);
}

int LuaEngine::executeTouchesEvent(int handler, int eventType,
                                   const std::vector<stage::Touch*>& touches) {
    if (!m_state)
        return 0;
    LuaAutoMutex lock(getScriptLock());
    lua_pushinteger(m_state, eventType);
    lua_newtable(m_state);
    int key = 1;
    // Fills one flat array with three slots per touch: two touches give {id1, x1, y1, id2, x2,
    // y2}. lua_rawseti pops the value it stores, so the table is on top again after it. Without
    // touches the handler still runs, with an empty table.
    for (stage::Touch* touch : touches) {
        stage::Point p = designLocation(touch);
        lua_pushinteger(m_state, touch->getID());
        lua_rawseti(m_state, -2, key++);
        lua_pushnumber(m_state, p.x);
        lua_rawseti(m_state, -2, key++);
        lua_pushnumber(m_state, p.y);
        lua_rawseti(m_state, -2, key++);
    }
    return _executeFunctionByHandler(handler, 2);
}

int LuaEngine::executeSchedule(int handler, float dt) {
    return executeFunctionWithFloatData(handler, dt);
}

int LuaEngine::executeCustomFunction(CustomFunction function, void* data) {
    if (!m_state)
        return 0;
    LuaAutoMutex lock(getScriptLock());
    lua_pushlightuserdata(m_state, reinterpret_cast<void*>(function));
    lua_pushlightuserdata(m_state, data);
    // The closure lets native code run inside lua_pcall, so a Lua error it raises is caught and
    // logged here instead of reaching the panic function.
    lua_pushcclosure(m_state, customTrampoline, 2);
    if (lua_pcall(m_state, 0, 0, 0) != 0)
        logError(m_state);
    lua_settop(m_state, 0);
    return 0;
}

int LuaEngine::_pushFunctionByHandler(int handler) {
    lua_rawgeti(m_state, LUA_REGISTRYINDEX, handler);
    if (lua_isfunction(m_state, -1))
        return 1;
    stage::logPrint(stage::LOG_DEBUG, kTag,
                    "[LUA ERROR] function refid '%d' does not reference a Lua function", handler);
    // Removes the non-function value, so on failure the stack is as it was before the call.
    lua_pop(m_state, 1);
    return 0;
}

int LuaEngine::_executeFunctionByHandler(int handler, int nargs) {
    if (!_pushFunctionByHandler(handler)) {
        // Drops the arguments already pushed for this call; otherwise they would stay beneath
        // those of the next one.
        lua_settop(m_state, 0);
        return -1;
    }
    if (nargs > 0)
        lua_insert(m_state, -(nargs + 1));
    if (lua_pcall(m_state, nargs, 1, QnDebugExecute()) != 0) {
        logError(m_state);
        lua_settop(m_state, 0);
        return -1;
    }
    int result = 0;
    // The exact type is tested, so a string such as "5" is not converted: strings, nil and tables
    // give 0, and true gives 1. A script that returns -1 itself cannot be told from an error.
    int type = lua_type(m_state, -1);
    if (type == LUA_TNUMBER)
        result = stage::scriptInteger<int>(m_state, -1);
    else if (type == LUA_TBOOLEAN)
        result = lua_toboolean(m_state, -1);
    // Clears the whole frame, not just the result, so values pushed beyond nargs are lost too.
    lua_settop(m_state, 0);
    return result;
}
