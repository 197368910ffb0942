#pragma once
// Entry of the generated script binding module, which the system builds from the engine's
// .pkg files (StageBindings.pkg lists them) followed by its own.
struct lua_State;

int tolua_StageBindings_open(lua_State* L);
