/*
 * Collects values through chained calls, then posts a run object whose body makes the script call
 * on the main thread. That body holds its own copies of the values, the slot and the name
 * pointers, so the BridgeCallback may be gone by the time it runs. The names are kept as bare
 * pointers and must stay valid until then, as string literals do.
 */
#include "bridges/BridgeCallback.h"

#include "QnThread/QnMainRunQueue.h"
#include "QnThread/QnNsThread.h"
#include "stage/platform/Log.h"
#include "stage/script/ScriptEngine.h"

#include <functional>
#include <lua.hpp>

namespace {
const char* const kTag = "JNI_BRIDGE";

// Fits a function object to the run queue's interface. It deletes itself in release, so it must be
// made with new.
class CallbackRun : public QnNsThread::QnIRun {
public:
    explicit CallbackRun(std::function<void()> body) : m_body(std::move(body)) {}
    void run() override { m_body(); }
    void release() override { delete this; }

private:
    std::function<void()> m_body;
};
} // namespace

BridgeCallback::BridgeCallback(const char* name, int BridgeHandlers::*slot)
    : m_name(name), m_slot(slot) {
    stage::logPrint(stage::LOG_DEBUG, kTag, "======================%s======================", name);
}

BridgeCallback::BridgeCallback(const char* name, const char* globalFunction)
    : m_name(name), m_globalFunction(globalFunction) {
    stage::logPrint(stage::LOG_DEBUG, kTag, "======================%s======================", name);
}

BridgeCallback& BridgeCallback::number(double value) {
    m_values.push_back({false, value, std::string()});
    return *this;
}

BridgeCallback& BridgeCallback::text(const std::string& value) {
    m_values.push_back({true, 0, value});
    return *this;
}

void BridgeCallback::post() {
    const char* name = m_name;
    int BridgeHandlers::*slot = m_slot;
    const char* global = m_globalFunction;
    // Leaves this object without values; a second post would send none.
    std::vector<Value> values = std::move(m_values);
    QnNsThread::QnMainRunQueue::post(new CallbackRun([name, slot, global, values] {
        // The slot is read here and not in post, because the slots belong to the main thread.
        const int handler = slot ? BridgeHandlers::shared().*slot : 0;
        stage::ScriptEngine* engine =
            stage::ScriptEngineManager::sharedManager()->getScriptEngine();
        if ((!handler && !global) || !engine) {
            stage::logPrint(stage::LOG_DEBUG, kTag, "%s: no script handler", name);
            return;
        }
        // The function given to the engine captures nothing, so its inputs travel through the data
        // pointer. This struct lives on the stack and is valid only until the body returns.
        struct Call {
            stage::ScriptEngine* engine;
            int handler;
            const char* global;
            const std::vector<Value>* values;
        } call{engine, handler, global, &values};
        // The values go on the stack under the script lock, inside the engine's own call.
        engine->executeCustomFunction(
            [](lua_State* L, void* data) {
                const Call& c = *static_cast<const Call*>(data);
                // Each way out restores this height, so leftover values do not pile up on the
                // shared stack.
                const int top = lua_gettop(L);
                // Lua expects the function below its arguments, so the global is pushed before the
                // values. A handler is instead found by its number, after they are pushed.
                if (c.global) {
                    lua_getglobal(L, c.global);
                    if (!lua_isfunction(L, -1)) {
                        stage::logPrint(stage::LOG_DEBUG, kTag, "no script function %s", c.global);
                        lua_settop(L, top);
                        return;
                    }
                }
                for (const Value& value : *c.values) {
                    // The text is pushed with its size, which keeps zero bytes inside it.
                    if (value.isText)
                        lua_pushlstring(L, value.text.data(), value.text.size());
                    else
                        lua_pushnumber(L, value.number);
                }
                const int count = static_cast<int>(c.values->size());
                if (!c.global) {
                    c.engine->executeFunctionByHandler(c.handler, count);
                } else if (lua_pcall(L, count, 0, 0) != 0) {
                    // Null when the error value is neither a string nor a number, such as a table.
                    const char* message = lua_tostring(L, -1);
                    stage::logPrint(stage::LOG_ERROR, kTag, "[LUA ERROR] %s",
                                    message ? message : "error object is not a string");
                }
                lua_settop(L, top);
            },
            &call);
    }));
}
