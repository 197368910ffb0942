#pragma once
// The script engine: the single owner of the Lua state and the only door through
// which native code runs script code. Every entry takes the script lock; the engine's
// unlocked entries are refused. Handler calls never let a script error escape: they
// log it and return -1, and they leave the stack empty.
#include "stage/script/ScriptEngine.h"

class LuaGCAsync;

namespace stage {
class Clock;
}

class LuaEngine : public stage::ScriptEngine {
public:
    // Opens the state, the libraries and the bindings and starts the collector.
    static LuaEngine* engine();
    ~LuaEngine() override;

    lua_State* getLuaState() override;
    int removeObjectByID(int id) override;
    int removeLuaHandler(int handler) override;
    int addSearchPath(const char* path) override;
    int executeString(const char* code) override;
    int executeScriptFile(const char* name) override;
    int executeGlobalFunction(const char* name) override;
    int executeFunctionByHandler(int handler, int nargs) override;
    int executeFunctionWithIntegerData(int handler, int n) override;
    int executeFunctionWithFloatData(int handler, float x) override;
    int executeFunctionWithBooleanData(int handler, bool b) override;
    int executeFunctionWithObject(int handler, stage::Ref* object, const char* typeName) override;
    int pushIntegerToLuaStack(int n) override;
    int pushFloatToLuaStack(int n) override;
    int pushBooleanToLuaStack(int b) override;
    int pushStringToLuaStack(const char* s) override;
    int pushObjectToLuaStack(stage::Ref* object, const char* typeName) override;
    int executeTouchEvent(int handler, int eventType, stage::Touch* touch) override;
    int executeTouchesEvent(int handler, int eventType,
                            const std::vector<stage::Touch*>& touches) override;
    int executeSchedule(int handler, float dt) override;
    int executeCustomFunction(CustomFunction function, void* data) override;
    // The unlocked core of the handler calls: the caller holds the lock and has pushed
    // nargs arguments. Returns the result as an integer, or -1 on error.
    virtual int _executeFunctionByHandler(int handler, int nargs);
    // Pushes the handler's function and returns 1, or logs and returns 0.
    virtual int _pushFunctionByHandler(int handler);

    // Finishes the collector and closes the state; every locked entry then returns 0.
    void closeState();
    LuaGCAsync* getLuaGC() const { return m_pLuaGC; }

    // The time source of the collector and of the lock-wait check for engines created
    // from now on; null (the default) is the wall clock.
    static void setCollectorClock(stage::Clock* clock);

private:
    LuaEngine() = default;
    bool init();
    void openLibraries();

    lua_State* m_state = nullptr;
    LuaGCAsync* m_pLuaGC = nullptr;
};
