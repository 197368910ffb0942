#pragma once
// The script functions of the core API, one group per source file.
struct lua_State;

// Error reporting (QnScriptRaise.cpp).
int qn_lua_raise(lua_State* L);
// Frame-rate modes tied to the collector (QnScriptSpeed.cpp).
int qn_lua_runHighSpeed(lua_State* L);
int qn_lua_runLowSpeed(lua_State* L);
// Live geometry values (QnScriptGeometry.cpp).
int qn_lua_totalGeometry(lua_State* L);
// Script loading (QnScriptLoader.cpp).
int qn_lua_dofile(lua_State* L);
int qn_lua_require(lua_State* L);
// Logging and checks (QnScriptPrint.cpp, QnScriptAssert.cpp).
int qn_lua_print(lua_State* L);
int qn_lua_assert(lua_State* L);
// Object identity and down-casting (QnScriptCast.cpp).
int qn_lua_addr(lua_State* L);
int qn_lua_cast(lua_State* L);
// Value scramblers (QnScriptScramble.cpp).
int qn_lua_encode_var(lua_State* L);
int qn_lua_decode_var(lua_State* L);
int qn_lua_encode_str(lua_State* L);
int qn_lua_decode_str(lua_State* L);
// The object model (QnObjectModel.cpp).
int qn_lua_getObjectMeta(lua_State* L);
int qn_lua_linkObject(lua_State* L);
int qn_lua_declareClass(lua_State* L);
int qn_lua_findClassFile(lua_State* L);
