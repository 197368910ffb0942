#pragma once
// The scripts' byte buffer: a read-only copy of some bytes (the frame header, for one)
// with indexed little-endian getters "getInt", "getShort", "getByte" and "getLength".
// Out-of-range indices give nil.
struct lua_State;

// Creates the buffer metatable and stores it in the registry. Once per state, before
// the first buffer is pushed.
void lua_initbuffer(lua_State* L);

// Pushes a new buffer holding a copy of the n bytes at bytes.
void lua_pushbuffer(lua_State* L, const void* bytes, int n);
