/*
 * Declares the abstract calls through which native code drives a script state, and the manager
 * that holds the engine in use. Native code asks the shared manager for the engine and must expect
 * null when none is set. Setting an engine also connects Ref to it, so that an object's script
 * record can be dropped by id.
 */
#pragma once
// The script-engine interface the engine calls for schedules, touches and node
// handlers. A script handler is an integer reference into the script state (0 = none).
#include "stage/base/Ref.h"

#include <vector>

struct lua_State;

namespace stage {

class Touch;
// Declared only so that the manager can name it as a friend.
template <typename T> class SharedInstance;

enum TouchEventType {
    TOUCH_BEGAN = 0,
    TOUCH_MOVED = 1,
    TOUCH_ENDED = 2,
    TOUCH_CANCELLED = 3,
};

class ScriptEngine : public Ref {
public:
    using CustomFunction = void (*)(lua_State* L, void* data);

    virtual lua_State* getLuaState() = 0;
    // Called with an object's script id by the dropper that setScriptEngine installs in Ref.
    virtual int removeObjectByID(int id) = 0;
    virtual int removeLuaHandler(int handler) = 0;
    virtual int addSearchPath(const char* path) = 0;
    virtual int executeString(const char* code) = 0;
    virtual int executeScriptFile(const char* name) = 0;
    virtual int executeGlobalFunction(const char* name) = 0;
    virtual int executeFunctionByHandler(int handler, int nargs) = 0;
    virtual int executeFunctionWithIntegerData(int handler, int n) = 0;
    virtual int executeFunctionWithFloatData(int handler, float x) = 0;
    virtual int executeFunctionWithBooleanData(int handler, bool b) = 0;
    virtual int executeFunctionWithObject(int handler, Ref* object, const char* typeName) = 0;
    virtual int pushIntegerToLuaStack(int n) = 0;
    virtual int pushFloatToLuaStack(int n) = 0;
    virtual int pushBooleanToLuaStack(int b) = 0;
    virtual int pushStringToLuaStack(const char* s) = 0;
    virtual int pushObjectToLuaStack(Ref* object, const char* typeName) = 0;
    virtual int executeTouchEvent(int handler, int eventType, Touch* touch) = 0;
    virtual int executeTouchesEvent(int handler, int eventType,
                                    const std::vector<Touch*>& touches) = 0;
    virtual int executeSchedule(int handler, float dt) = 0;
    // The function is a plain pointer and cannot capture, so its context travels through data;
    // caller and function must agree on the type behind it.
    virtual int executeCustomFunction(CustomFunction function, void* data) = 0;
};

// Holds the current script engine (retained).
class ScriptEngineManager {
public:
    static ScriptEngineManager* sharedManager();
    static void purgeSharedManager();

    // Returned without an extra retain, and null before an engine is set or after it is removed.
    ScriptEngine* getScriptEngine() const { return m_pScriptEngine; }
    void setScriptEngine(ScriptEngine* engine);
    void removeScriptEngine();

private:
    // Constructor and destructor are private, so SharedInstance controls the manager's lifetime.
    friend class SharedInstance<ScriptEngineManager>;
    ScriptEngineManager() = default;
    ~ScriptEngineManager();

    ScriptEngine* m_pScriptEngine = nullptr;
};

} // namespace stage
