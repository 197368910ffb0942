#pragma once
// Script functions passed to bound methods that keep a handler: the binding turns the
// argument into a registry reference (0 when it is not a function). The receiver owns
// the handler and releases it through the script engine.
struct lua_State;
struct tolua_Error;

namespace stage {

using LUA_FUNCTION = int;

int toScriptHandler(lua_State* L, int index);
// The binding's argument check: any value is accepted (a non-function is no handler).
int isScriptHandler(lua_State* L, int index, const char* type, int def, tolua_Error* error);

} // namespace stage
