#pragma once
// Hooks of the remote script debugger. The debugger is disconnected in this build:
// the hooks keep their call sites and do nothing.
struct lua_State;

void QnDebugStart(lua_State* L);
// The message-handler index for protected calls; 0 = none.
int QnDebugExecute();
void QnDebugCreate();
void QnDebugDestroy();
