#pragma once
// Configuration keys: script globals that the scripts set and native code reads, each
// read with a default that applies while the global is missing or of the wrong type.
// Call them with the script lock held.
struct lua_State;

bool getConfigBoolean(lua_State* L, const char* name, bool def);
// A number or numeric string, truncated to int (clamped to the int range).
int getConfigInteger(lua_State* L, const char* name, int def);
// A string, or a number in its string form. The text stays valid while the global
// keeps its value (a number's text until the next read of the same key).
const char* getConfigString(lua_State* L, const char* name, const char* def);
