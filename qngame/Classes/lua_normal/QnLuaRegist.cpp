/*
 * Writes functions, constants and class tables into the Lua globals, leaving the stack at the
 * height it had. A class must be registered before its methods, because QnLuaRegistMethod looks
 * the table up by name and returns 0 if it finds nil.
 */
#include "lua_normal/QnLuaRegist.h"

#include <lua.hpp>

namespace {

int dataTrampoline(lua_State* L) {
    auto function =
        reinterpret_cast<QnLuaRegist::DataFunction>(lua_touserdata(L, lua_upvalueindex(1)));
    return function(L, lua_touserdata(L, lua_upvalueindex(2)));
}

} // namespace

int QnLuaRegist::QnLuaRegistEnumType(const char* name, int value) {
    lua_pushstring(m_state, name);
    lua_pushinteger(m_state, value);
    lua_rawset(m_state, LUA_GLOBALSINDEX);
    return 1;
}

int QnLuaRegist::QnLuaRsgistClass(const char* name) {
    lua_pushstring(m_state, name);
    lua_newtable(m_state);
    lua_pushstring(m_state, "__index");
    // The table is copied as its own "__index" value, so it can serve directly as the metatable of
    // its instances.
    lua_pushvalue(m_state, -2);
    lua_rawset(m_state, -3);
    lua_rawset(m_state, LUA_GLOBALSINDEX);
    return 1;
}

int QnLuaRegist::QnLuaRegistMethod(const char* className, const char* methodName,
                                   lua_CFunction function) {
    lua_pushstring(m_state, className);
    lua_rawget(m_state, LUA_GLOBALSINDEX);
    if (lua_isnil(m_state, -1)) {
        lua_pop(m_state, 1);
        return 0;
    }
    lua_pushstring(m_state, methodName);
    lua_pushcfunction(m_state, function);
    lua_rawset(m_state, -3);
    lua_pop(m_state, 1);
    return 1;
}

int QnLuaRegist::setGlobalReplacing(const char* name) {
    lua_getglobal(m_state, name);
    // The old value lies above the new one here; popping it brings the new value back to the top
    // for lua_setglobal.
    int wasFree = lua_isnil(m_state, -1) ? 1 : 0;
    lua_pop(m_state, 1);
    lua_setglobal(m_state, name);
    return wasFree;
}

int QnLuaRegist::QnLuaRegistMake(const char* name, lua_CFunction function) {
    lua_pushcfunction(m_state, function);
    return setGlobalReplacing(name);
}

int QnLuaRegist::QnLuaRegistMakeData(const char* name, DataFunction function, void* data) {
    // Upvalue 1 is the function and upvalue 2 its data, the order dataTrampoline reads. Lua does
    // not manage light userdata, so data must stay valid as long as scripts can call the closure.
    lua_pushlightuserdata(m_state, reinterpret_cast<void*>(function));
    lua_pushlightuserdata(m_state, data);
    lua_pushcclosure(m_state, dataTrampoline, 2);
    return setGlobalReplacing(name);
}
