/*
 * Brings the engine up with its bindings and the recorder, and takes it down by ending the workers
 * before the script.
 */
#include "ScriptedNet.h"

#include "MainThread.h"
#include "MessageRecorder.h"
#include "QnThread/QnThreadPlat.h"
#include "lua_normal/LuaBuffer.h"
#include "lua_normal/LuaProtocol.h"
#include "lua_normal/QnThreadScript.h"

#include <gtest/gtest.h>

ScriptedNet::ScriptedNet() {
    m_script.withState([](lua_State* L) {
        lua_initbuffer(L);
        lua_getglobal(L, "QnProtocolParse");
        const bool missing = lua_isnil(L, -1);
        lua_pop(L, 1);
        if (missing)
            lua_register(L, "QnProtocolParse", QnLuaProtocolParse);
        QnThreadStartAll(L);
        MessageRecorder::install(L);
    });
    MessageRecorder::messages().clear();
}

// The order matters: the command goes first, then the wait for the threads, then a frame for what
// they queued while the script still lives.
ScriptedNet::~ScriptedNet() {
    command("4");
    QnNsThread::QnThreadPlat::QnReapThreads(true);
    runFrame();
    MessageRecorder::messages().clear();
}

void ScriptedNet::command(const std::string& arguments) {
    EXPECT_EQ(m_script.run("QnThreadCreate(" + arguments + ")"), "") << arguments;
}
