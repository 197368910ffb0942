/*
 * Keeps two registry tables, id to pointer and id to type name, written together when an object is
 * first pushed and cleared together when its record is removed. Removal uses the stored type name
 * to find the binding's box of user data, where it disarms the object's datum and forgets the
 * entry. openObjectRecords must run before a push, lookup or removal, since those index the tables
 * without testing that they exist.
 */
#include "stage/script/ObjectRecords.h"

#include "stage/base/Ref.h"

#include <lua.hpp>
#include <tolua++.h>

namespace stage {
namespace {

// Registry keys: addresses of private objects cannot collide with luaL_ref's integers.
char s_pointerTableKey;
char s_typeTableKey;

void pushTable(lua_State* L, char* key) {
    lua_pushlightuserdata(L, key);
    lua_rawget(L, LUA_REGISTRYINDEX);
}

void createTable(lua_State* L, char* key) {
    lua_pushlightuserdata(L, key);
    lua_newtable(L);
    lua_rawset(L, LUA_REGISTRYINDEX);
}

bool isRecorded(lua_State* L, int id) {
    pushTable(L, &s_pointerTableKey);
    lua_rawgeti(L, -1, id);
    bool recorded = !lua_isnil(L, -1);
    lua_pop(L, 2);
    return recorded;
}

void record(lua_State* L, int id, Ref* object, const char* typeName) {
    pushTable(L, &s_pointerTableKey);
    lua_pushlightuserdata(L, object);
    lua_rawseti(L, -2, id);
    pushTable(L, &s_typeTableKey);
    lua_pushstring(L, typeName);
    lua_rawseti(L, -2, id);
    lua_pop(L, 2);
}

// Pushes the box table in which the binding keeps one user datum per native pointer.
void pushUserdataBox(lua_State* L, const char* typeName) {
    // A type's metatable may carry a box of its own; otherwise the one in the registry is used.
    // Exactly one value is left on the stack, nil if neither box exists, so callers test for a
    // table before indexing it.
    luaL_getmetatable(L, typeName);
    if (lua_istable(L, -1)) {
        lua_pushstring(L, "tolua_ubox");
        lua_rawget(L, -2);
        lua_remove(L, -2);
    } else {
        lua_pop(L, 1);
        lua_pushnil(L);
    }
    if (lua_isnil(L, -1)) {
        lua_pop(L, 1);
        lua_pushstring(L, "tolua_ubox");
        lua_rawget(L, LUA_REGISTRYINDEX);
    }
}

// Reaches the datum through the box, from the native pointer alone, whereas disarmDatum starts
// from a datum on the stack.
void disarmUserdata(lua_State* L, void* pointer, const char* typeName) {
    pushUserdataBox(L, typeName);
    if (!lua_istable(L, -1)) {
        lua_pop(L, 1);
        return;
    }
    lua_pushlightuserdata(L, pointer);
    lua_rawget(L, -2);
    if (lua_isuserdata(L, -1)) {
        *static_cast<void**>(lua_touserdata(L, -1)) = nullptr;
        lua_pushnil(L);
        lua_setmetatable(L, -2);
    }
    lua_pop(L, 1);
    // A new object at the same address must get a user datum of its own.
    lua_pushlightuserdata(L, pointer);
    lua_pushnil(L);
    lua_rawset(L, -3);
    lua_pop(L, 1);
}

} // namespace

void disarmDatum(lua_State* L, int index, const char* typeName) {
    // Made absolute because the pushes below would shift what a negative index means: with five
    // values on the stack, -1 becomes 5 - 1 + 1 = 5.
    index = index < 0 ? lua_gettop(L) + index + 1 : index;
    auto** slot = static_cast<void**>(lua_touserdata(L, index));
    // Read before the slot is cleared, since the pointer is the key into the box.
    void* pointer = *slot;
    *slot = nullptr;
    lua_pushnil(L);
    lua_setmetatable(L, index);
    if (!pointer)
        return;
    // The box may already hold a newer datum for the same address: that one stays.
    pushUserdataBox(L, typeName);
    if (lua_istable(L, -1)) {
        lua_pushlightuserdata(L, pointer);
        lua_rawget(L, -2);
        bool same = lua_rawequal(L, -1, index);
        lua_pop(L, 1);
        if (same) {
            lua_pushlightuserdata(L, pointer);
            lua_pushnil(L);
            lua_rawset(L, -3);
        }
    }
    lua_pop(L, 1);
}

bool isHandedOutDatum(lua_State* L, int index, const char* typeName) {
    index = index < 0 ? lua_gettop(L) + index + 1 : index;
    void* pointer = *static_cast<void**>(lua_touserdata(L, index));
    // A disarmed datum has a null pointer and so no entry to compare with.
    if (!pointer)
        return false;
    pushUserdataBox(L, typeName);
    bool handedOut = false;
    if (lua_istable(L, -1)) {
        lua_pushlightuserdata(L, pointer);
        lua_rawget(L, -2);
        // Compares the identity of the two data, not their pointers: an older datum for the same
        // address gives false once the box holds a newer one.
        handedOut = lua_rawequal(L, -1, index) != 0;
        lua_pop(L, 1);
    }
    lua_pop(L, 1);
    return handedOut;
}

void openObjectRecords(lua_State* L) {
    createTable(L, &s_pointerTableKey);
    createTable(L, &s_typeTableKey);
}

void pushRefObject(lua_State* L, Ref* object, const char* typeName) {
    if (!object) {
        lua_pushnil(L);
        return;
    }
    // Zero means that the object has no script id yet. Once set, the id is kept, so later pushes
    // find the same record.
    if (object->m_nLuaID == 0)
        object->m_nLuaID = static_cast<int>(object->getID());
    // An id kept from an earlier, closed state is recorded again in this one.
    if (!isRecorded(L, object->m_nLuaID))
        record(L, object->m_nLuaID, object, typeName);
    tolua_pushusertype(L, object, typeName);
}

void pushScriptObject(lua_State* L, void* object, const char* typeName) {
    // A cast from void* adjusts no address, so object must already point at the Ref part of the
    // native object.
    pushRefObject(L, static_cast<Ref*>(object), typeName);
}

Ref* recordedObject(lua_State* L, int id) {
    pushTable(L, &s_pointerTableKey);
    lua_rawgeti(L, -1, id);
    // An unknown id reads as nil, for which lua_touserdata gives null.
    auto* object = static_cast<Ref*>(lua_touserdata(L, -1));
    lua_pop(L, 2);
    return object;
}

int removeObjectRecord(lua_State* L, int id) {
    pushTable(L, &s_pointerTableKey);
    lua_rawgeti(L, -1, id);
    void* pointer = lua_touserdata(L, -1);
    lua_pop(L, 1);
    if (!pointer) {
        lua_pop(L, 1);
        return 0;
    }
    lua_pushnil(L);
    lua_rawseti(L, -2, id);
    lua_pop(L, 1);

    pushTable(L, &s_typeTableKey);
    lua_rawgeti(L, -1, id);
    lua_pushnil(L);
    lua_rawseti(L, -3, id);
    // The name's table entry is already cleared, but the string stays on the stack until the final
    // pop, which keeps typeName valid during the disarming.
    const char* typeName = lua_tostring(L, -1);
    if (typeName)
        disarmUserdata(L, pointer, typeName);
    lua_pop(L, 2);
    return 1;
}

} // namespace stage
