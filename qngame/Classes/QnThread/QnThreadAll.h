#pragma once
// Start and end of the thread framework (worker threads, the main-thread pump and the
// "QnThreadCreate" script command). Start-up calls QnThreadStartAll once the native
// script API is registered; the end of the GL view calls QnThreadFinishAll.
struct lua_State;

void QnThreadStartAll(lua_State* L);
void QnThreadFinishAll();
