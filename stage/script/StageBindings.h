#pragma once
// Entry of the engine's generated script binding module (tolua++ from StageBindings.pkg).
struct lua_State;

int tolua_StageBindings_open(lua_State* L);
