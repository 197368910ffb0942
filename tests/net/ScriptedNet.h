#pragma once
// A real script engine with the thread framework started on it, as start-up leaves it:
// the byte-buffer type, "QnProtocolParse" and "QnThreadCreate" are there, and the
// recorder is "QnMessageHandle". Ending it closes the connection and waits for every
// worker thread.
#include "../script/ScriptTestEngine.h"

#include <string>

class ScriptedNet {
public:
    ScriptedNet();
    ~ScriptedNet();
    ScriptedNet(const ScriptedNet&) = delete;
    ScriptedNet& operator=(const ScriptedNet&) = delete;

    ScriptTestEngine& script() { return m_script; }
    // Runs QnThreadCreate(arguments) and expects no script error.
    void command(const std::string& arguments);

private:
    ScriptTestEngine m_script;
};
