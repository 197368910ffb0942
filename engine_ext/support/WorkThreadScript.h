#pragma once
// The script side of WorkThread:startWithScriptFunc, in place of the generated one:
// starting a job that is already started or has no steps is the script's mistake, so
// the script hears of it as an error instead of the program stopping on the assertion.
struct lua_State;

#define TOLUA_DISABLE_tolua_StageBindings_WorkThread_startWithScriptFunc00
int tolua_StageBindings_WorkThread_startWithScriptFunc00(lua_State* L);
