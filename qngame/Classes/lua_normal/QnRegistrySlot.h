#pragma once
// Private registry slots of the system: keyed by the address of a private static
// object, so they cannot collide with the integer references luaL_ref hands out.
struct lua_State;

// Pushes the table in the slot. A missing table is created and stored when create is
// true; otherwise nil is pushed. Returns whether a table was pushed.
bool QnPushSlotTable(lua_State* L, const void* slot, bool create);
