#pragma once
// Records of the engine objects pushed to scripts. An object is recorded by its id
// (kept in Ref::m_nLuaID) with its pointer and binding type name on its first push;
// when the object dies, its record is dropped and its user datum is disarmed, so a
// script still holding it gets a script error instead of touching freed memory.
struct lua_State;

namespace stage {

class Ref;

void openObjectRecords(lua_State* L);

// Pushes object as typed user data of the binding under typeName (nil for null).
void pushRefObject(lua_State* L, Ref* object, const char* typeName);

// The push function the generated binding uses for every type derived from Ref.
void pushScriptObject(lua_State* L, void* object, const char* typeName);

// Cuts the bound user datum at index (of typeName) off its native object: its pointer
// becomes null and its metatable goes, so later calls through it fail as script errors,
// and a new object at the same address gets a datum of its own.
void disarmDatum(lua_State* L, int index, const char* typeName);

// Whether the bound user datum at index (of typeName) is the one the binding hands out
// for its native pointer. The interpreter collects a datum only after dropping it from
// that weak table, so a datum still there is reachable: a script, not the collector,
// is calling its collection event.
bool isHandedOutDatum(lua_State* L, int index, const char* typeName);

// The object recorded under this id, or null.
Ref* recordedObject(lua_State* L, int id);

// Drops the record with this id; returns 1 if there was one.
int removeObjectRecord(lua_State* L, int id);

} // namespace stage
