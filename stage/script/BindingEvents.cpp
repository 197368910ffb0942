#include "stage/script/BindingEvents.h"

#include "stage/script/ObjectRecords.h"

#include <cstring>
#include <lua.hpp>
#include <string>
#include <tolua++.h>
#include <vector>

namespace stage {
namespace {

struct Event {
    const char* name;
    int arguments;  // as the interpreter passes them; -1: any number
    bool fieldName; // the second argument names a field
};

const Event kEvents[] = {
    {"__index", 2, true}, {"__newindex", 3, true}, {"__call", -1, false}, {"__add", 2, false},
    {"__sub", 2, false},  {"__mul", 2, false},     {"__div", 2, false},   {"__lt", 2, false},
    {"__le", 2, false},   {"__eq", 2, false},      {"__gc", 1, false},    {".collector", 1, false},
};

// The binding's type name of a user datum: the registry maps each of its metatables to
// the name.
const char* boundTypeName(lua_State* L, int index) {
    if (lua_type(L, index) != LUA_TUSERDATA || !lua_getmetatable(L, index))
        return nullptr;
    lua_rawget(L, LUA_REGISTRYINDEX);
    const char* name = lua_tostring(L, -1);
    lua_pop(L, 1); // the registry keeps the name alive
    return name;
}

// The binding's collector of a type frees the native value of an owned datum; the
// binding lists owned values in its registry table "tolua_gc" until they are collected.
bool isOwned(lua_State* L, void* pointer) {
    lua_getfield(L, LUA_REGISTRYINDEX, "tolua_gc");
    bool owned = false;
    if (lua_istable(L, -1)) {
        lua_pushlightuserdata(L, pointer);
        lua_rawget(L, -2);
        owned = !lua_isnil(L, -1);
        lua_pop(L, 1);
    }
    lua_pop(L, 1);
    return owned;
}

void forgetOwned(lua_State* L, void* pointer) {
    lua_getfield(L, LUA_REGISTRYINDEX, "tolua_gc");
    if (lua_istable(L, -1)) {
        lua_pushlightuserdata(L, pointer);
        lua_pushnil(L);
        lua_rawset(L, -3);
    }
    lua_pop(L, 1);
}

// Frees the native value of an owned datum once; anything else is a script error.
int guardedCollector(lua_State* L) {
    const char* typeName = boundTypeName(L, 1);
    void* pointer = typeName ? *static_cast<void**>(lua_touserdata(L, 1)) : nullptr;
    if (!pointer || !isOwned(L, pointer))
        return luaL_error(L, ".collector: argument #1 is not a value owned by the script");
    lua_settop(L, 1);
    lua_pushvalue(L, lua_upvalueindex(1));
    lua_pushvalue(L, 1);
    lua_call(L, 1, 0);
    forgetOwned(L, pointer);
    disarmDatum(L, 1, typeName);
    return 0;
}

// The binding's operators look for their function up the metatable chain of the first
// operand; a chain that comes back on itself would keep them walking for ever.
bool metatableChainLoops(lua_State* L, int index) {
    if (!lua_isuserdata(L, index))
        return false;
    std::vector<const void*> seen;
    lua_pushvalue(L, index);
    bool loops = false;
    while (!loops && lua_getmetatable(L, -1)) {
        lua_remove(L, -2);
        const void* table = lua_topointer(L, -1);
        for (const void* earlier : seen)
            loops = loops || earlier == table;
        seen.push_back(table);
    }
    lua_pop(L, 1);
    return loops;
}

// Up-values: the binding's event function and the event's entry.
int guardedEvent(lua_State* L) {
    const auto* event = static_cast<const Event*>(lua_touserdata(L, lua_upvalueindex(2)));
    const char* typeName = boundTypeName(L, 1);
    bool collect = std::strcmp(event->name, "__gc") == 0;
    // An operator is called on either operand: the first may be anything then.
    bool anyFirst = event->arguments == 2 && !event->fieldName;
    if (!typeName && (collect || (!anyFirst && !isBindingClassTable(L, 1))))
        return luaL_error(L, "%s: argument #1 is not an object of a bound type", event->name);
    if (anyFirst && metatableChainLoops(L, 1))
        return luaL_error(L, "%s: argument #1 has a metatable chain that loops", event->name);
    // Fields of bound objects and classes have names.
    if (event->fieldName && lua_type(L, 2) != LUA_TSTRING)
        return luaL_error(L, "%s: argument #2 is not a field name", event->name);
    if (event->arguments >= 0)
        lua_settop(L, event->arguments);
    if (collect && !isOwned(L, *static_cast<void**>(lua_touserdata(L, 1))) &&
        isHandedOutDatum(L, 1, typeName))
        return 0;
    lua_pushvalue(L, lua_upvalueindex(1));
    if (collect) {
        lua_pushvalue(L, 1);
        lua_call(L, 1, 0);
        disarmDatum(L, 1, typeName);
        return 0;
    }
    lua_insert(L, 1);
    lua_call(L, lua_gettop(L) - 1, LUA_MULTRET);
    return lua_gettop(L);
}

// A field accessor reads or writes the object at argument 1 without checking it.
// Up-values: the accessor and the name of its type.
int guardedAccessor(lua_State* L) {
    const char* typeName = lua_tostring(L, lua_upvalueindex(2));
    tolua_Error error;
    if (lua_type(L, 1) != LUA_TUSERDATA || !tolua_isusertype(L, 1, typeName, 0, &error))
        return luaL_error(L, "field of %s: argument #1 is not a %s", typeName, typeName);
    lua_pushvalue(L, lua_upvalueindex(1));
    lua_insert(L, 1);
    lua_call(L, lua_gettop(L) - 1, LUA_MULTRET);
    return lua_gettop(L);
}

// Guards the accessors in the metatable's field table (".get" or ".set") on the top.
void guardAccessors(lua_State* L, const char* table, const std::string& type) {
    lua_pushstring(L, table);
    lua_rawget(L, -2);
    if (!lua_istable(L, -1)) {
        lua_pop(L, 1);
        return;
    }
    std::vector<std::string> fields;
    lua_pushnil(L);
    while (lua_next(L, -2)) {
        lua_CFunction f = lua_tocfunction(L, -1);
        if (f && f != guardedAccessor && lua_type(L, -2) == LUA_TSTRING)
            fields.push_back(lua_tostring(L, -2));
        lua_pop(L, 1);
    }
    for (const std::string& field : fields) {
        lua_pushstring(L, field.c_str());
        lua_pushstring(L, field.c_str());
        lua_rawget(L, -3);
        lua_pushstring(L, type.c_str());
        lua_pushcclosure(L, guardedAccessor, 2);
        lua_rawset(L, -3);
    }
    lua_pop(L, 1);
}

} // namespace

bool isBindingClassTable(lua_State* L, int index) {
    if (!lua_istable(L, index))
        return false;
    lua_pushvalue(L, index);
    lua_rawget(L, LUA_REGISTRYINDEX);
    bool bound = lua_isstring(L, -1);
    lua_pop(L, 1);
    return bound;
}

void guardBindingEvents(lua_State* L) {
    // The binding keeps registry[typeName] = metatable and registry[metatable] = typeName.
    std::vector<std::string> types;
    lua_pushnil(L);
    while (lua_next(L, LUA_REGISTRYINDEX)) {
        if (lua_type(L, -2) == LUA_TSTRING && lua_istable(L, -1)) {
            lua_pushvalue(L, -1);
            lua_rawget(L, LUA_REGISTRYINDEX);
            if (lua_isstring(L, -1) && lua_rawequal(L, -1, -3))
                types.push_back(lua_tostring(L, -1));
            lua_pop(L, 1);
        }
        lua_pop(L, 1);
    }
    for (const std::string& type : types) {
        lua_getfield(L, LUA_REGISTRYINDEX, type.c_str());
        for (const Event& event : kEvents) {
            lua_pushstring(L, event.name);
            lua_rawget(L, -2);
            lua_CFunction original = lua_tocfunction(L, -1);
            if (original && original != guardedEvent && original != guardedCollector) {
                bool collector = std::strcmp(event.name, ".collector") == 0;
                lua_pushlightuserdata(L, const_cast<Event*>(&event));
                lua_pushcclosure(L, collector ? guardedCollector : guardedEvent, 2);
                lua_pushstring(L, event.name);
                lua_insert(L, -2);
                lua_rawset(L, -3);
            } else {
                lua_pop(L, 1);
            }
        }
        guardAccessors(L, ".get", type);
        guardAccessors(L, ".set", type);
        lua_pop(L, 1);
    }
}

} // namespace stage
