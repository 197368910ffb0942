/*
 * Logs script calls instead of running them. Overrides that run a handler pass through record(),
 * which appends a Call and returns the configurable result; removals are kept in removedHandlers,
 * and the remaining overrides do nothing and return 0 or null. A test installs the engine, drives
 * the object under test and then compares the two logs with what it expects.
 */
#pragma once
// A script engine that records the calls the engine layer makes into scripts. The
// engine layer sits below the real script engine, so its own tests observe the
// interface from this side.
#include "stage/script/ScriptEngine.h"

#include <string>
#include <vector>

namespace stage_test {

class RecordingScriptEngine : public stage::ScriptEngine {
public:
    struct Call {
        std::string what;
        int handler;
        // The one numeric argument of the call, widened to double: a bool becomes 0 or 1, touch
        // calls store the event type, and object calls store 0.
        double value;
    };
    std::vector<Call> calls;
    std::vector<int> removedHandlers;
    int result = 0;

    // The release comes after the hand-over, so the manager's reference is the one that keeps the
    // engine alive. The returned pointer is borrowed: callers must not release it.
    static RecordingScriptEngine* install() {
        auto* engine = new RecordingScriptEngine();
        stage::ScriptEngineManager::sharedManager()->setScriptEngine(engine);
        engine->release();
        return engine;
    }

    lua_State* getLuaState() override { return nullptr; }
    int removeObjectByID(int) override { return 0; }
    int removeLuaHandler(int handler) override {
        removedHandlers.push_back(handler);
        return 0;
    }
    int addSearchPath(const char*) override { return 0; }
    int executeString(const char*) override { return 0; }
    int executeScriptFile(const char*) override { return 0; }
    int executeGlobalFunction(const char*) override { return 0; }
    int executeFunctionByHandler(int handler, int nargs) override {
        return record("handler", handler, nargs);
    }
    int executeFunctionWithIntegerData(int handler, int n) override {
        return record("int", handler, n);
    }
    int executeFunctionWithFloatData(int handler, float x) override {
        return record("float", handler, x);
    }
    int executeFunctionWithBooleanData(int handler, bool b) override {
        return record("bool", handler, b);
    }
    int executeFunctionWithObject(int handler, stage::Ref*, const char*) override {
        return record("object", handler, 0);
    }
    int pushIntegerToLuaStack(int) override { return 0; }
    int pushFloatToLuaStack(int) override { return 0; }
    int pushBooleanToLuaStack(int) override { return 0; }
    int pushStringToLuaStack(const char*) override { return 0; }
    int pushObjectToLuaStack(stage::Ref*, const char*) override { return 0; }
    int executeTouchEvent(int handler, int eventType, stage::Touch*) override {
        return record("touch", handler, eventType);
    }
    int executeTouchesEvent(int handler, int eventType,
                            const std::vector<stage::Touch*>& touches) override {
        // Call has no field for the number of touches, so it becomes part of the name: two touches
        // are logged as "touches2".
        return record("touches" + std::to_string(touches.size()), handler, eventType);
    }
    int executeSchedule(int handler, float dt) override { return record("schedule", handler, dt); }
    int executeCustomFunction(CustomFunction, void*) override { return 0; }

private:
    int record(const std::string& what, int handler, double value) {
        calls.push_back(Call{what, handler, value});
        return result;
    }
};

} // namespace stage_test
