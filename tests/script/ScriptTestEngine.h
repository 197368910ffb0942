#pragma once
// A real script engine for the tests: opened with the core API registered, installed
// as the engine's script engine, and closed at the end. Code runs under the lock.
#include <functional>
#include <lua.hpp>
#include <mutex>
#include <string>
#include <vector>

class LuaEngine;

namespace stage {
class Clock;
}

class ScriptTestEngine {
public:
    // collectorClock: the collector's time source (null = wall clock).
    explicit ScriptTestEngine(stage::Clock* collectorClock = nullptr);
    ~ScriptTestEngine();
    ScriptTestEngine(const ScriptTestEngine&) = delete;
    ScriptTestEngine& operator=(const ScriptTestEngine&) = delete;

    LuaEngine* engine() const { return m_engine; }
    // Calls fn with the state, under the script lock.
    void withState(const std::function<void(lua_State*)>& fn);
    // Runs code; returns "" or the error message.
    std::string run(const std::string& code);
    // The results of `return <expression>` as text joined by ", " ("error: ..." on error).
    std::string eval(const std::string& expression);
    // A handler (registry reference) for the value of the expression.
    int handler(const std::string& expression);

private:
    LuaEngine* m_engine;
};

// Collects the log lines written while it lives.
class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    std::vector<std::string> lines() const;
    // Lines that contain the text.
    std::vector<std::string> matching(const std::string& text) const;

private:
    mutable std::mutex m_mutex;
    std::vector<std::string> m_lines;
};
