#pragma once
// Hooks of the remote script debugger, which is disconnected in this system: they do
// nothing, and no message handler is installed for handler calls.
struct lua_State;

void QnDebugStart(lua_State* L);
// The stack index of the message handler for protected calls; 0 = none.
int QnDebugExecute();
